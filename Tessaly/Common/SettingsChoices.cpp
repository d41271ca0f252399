#include "SettingsChoices.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QSignalBlocker>

bool ChoiceGroup::checkedId(int &id) const
{
    id = m_group ? m_group->checkedId() : -1;
    return id >= 0;
}

void ChoiceGroup::setChecked(int id)
{
    if (!m_group)
        return;
    // setChecked on the button emits no click, so the tab's status is left
    // alone.
    if (QAbstractButton *button = m_group->button(id))
        button->setChecked(true);
}

void ChoiceGroup::setEnabled(bool enabled)
{
    if (!m_group)
        return;
    const auto buttons = m_group->buttons();
    for (QAbstractButton *button : buttons)
        button->setEnabled(enabled);
}

bool ComboChoice::currentValue(int &value) const
{
    value = -1;
    // An empty box has no current item; its invalid data would otherwise
    // read as the value 0 and pass for a choice.
    if (!m_box || m_box->currentIndex() < 0)
        return false;
    bool ok = false;
    const int data = m_box->currentData(Qt::UserRole).toInt(&ok);
    if (!ok)
        return false;
    value = data;
    return value >= 0;
}

bool ComboChoice::setCurrentValue(int value)
{
    if (!m_box)
        return false;
    const int index = m_box->findData(value, Qt::UserRole);
    if (index < 0)
        return false;
    const QSignalBlocker blocker(m_box);
    m_box->setCurrentIndex(index);
    return true;
}
