/*
 * Wraps the button groups and combo boxes that a settings tab builds, so the tab can read and set
 * choices by id or value. It also collects the entries those controls are built from. The list
 * classes hand their entries to SettingsTab's add methods, and the group or box returned is then
 * held in a ChoiceGroup or ComboChoice.
 */
#include "settings/SettingsChoices.h"

#include "settings/SettingsControls.h"
#include "settings/SettingsTab.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QSignalBlocker>

bool ChoiceGroup::checkedId(int &id) const
{
    // QButtonGroup reports -1 when no button is checked.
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
    // Each button is enabled on its own; the group itself has no enabled state.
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
    // The value is read from Qt::UserRole, the role in which addItem stores its user data, and
    // that is how ComboChoiceList::addToTab fills it.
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
    // findData returns the first match, so with duplicate values the earlier item wins.
    const int index = m_box->findData(value, Qt::UserRole);
    if (index < 0)
        return false;
    const QSignalBlocker blocker(m_box);
    m_box->setCurrentIndex(index);
    return true;
}

void ComboChoiceList::add(const QString &text, int value)
{
    m_entries.push_back({text, value});
}

QComboBox *ComboChoiceList::addToTab(SettingsTab *tab, const QString &caption, int width) const
{
    if (!tab)
        return nullptr;
    QComboBox *box = tab->addComboBox(caption, width);
    for (const Entry &entry : m_entries)
        box->addItem(entry.text, entry.value);
    return box;
}

void ImageChoiceList::add(const QPixmap &picture, int id, const QString &caption)
{
    // The three lists grow together, so index i of each describes the same picture.
    m_pictures.append(picture);
    m_ids.append(id);
    m_captions.append(caption);
}

QButtonGroup *ImageChoiceList::addToTab(SettingsTab *tab, const QString &caption) const
{
    if (!tab)
        return nullptr;
    const GridMetrics metrics{24, 14, int(Qt::AlignLeft | Qt::AlignTop), 0, 15, 7, 15};
    return tab->addImageGroup(caption, m_pictures, m_ids, m_captions, nullptr, metrics);
}

void RadioChoiceList::add(const QString &text, int id)
{
    m_entries.push_back({text, id, nullptr});
}

QButtonGroup *RadioChoiceList::addToTab(SettingsTab *tab, const QString &caption, int columns)
{
    // The column count is kept, so a later call without columns uses it too.
    m_columns = columns;
    return addToTab(tab, caption);
}

QButtonGroup *RadioChoiceList::addToTab(SettingsTab *tab, const QString &caption)
{
    if (!tab)
        return nullptr;
    QList<SettingsRadioButton **> places;
    QStringList texts;
    QList<int> ids;
    // The entries are not added to while the tab fills their places, so the
    // places stay valid.
    for (Entry &entry : m_entries) {
        places.append(&entry.button);
        texts.append(entry.text);
        ids.append(entry.id);
    }
    return tab->addRadioGrid(caption, places, texts, ids, m_columns);
}

SettingsRadioButton *RadioChoiceList::button(int index) const
{
    // Null before addToTab has filled the entry, or when the index is out of range.
    return index >= 0 && index < size() ? m_entries[size_t(index)].button : nullptr;
}
