#include "BoxTestDialog.h"

#include <QCheckBox>
#include <QGridLayout>

namespace XmegaBox {

BoxTestDialog::BoxTestDialog(QWidget *parent) : QDialog(parent), m_grid(new QGridLayout(this))
{
    setWindowTitle(tr("USB Device Test"));
}

BoxTestDialog::~BoxTestDialog() = default;

QCheckBox *BoxTestDialog::presentSwitch(int row) const
{
    return m_rows.value(row).present;
}

QCheckBox *BoxTestDialog::readySwitch(int row) const
{
    return m_rows.value(row).ready;
}

QCheckBox *BoxTestDialog::panelSwitch(int row) const
{
    return m_rows.value(row).panel;
}

std::string BoxTestDialog::rowUniqueId(uint16_t productId, int row)
{
    return (QStringLiteral("e0") + QStringLiteral("%1").arg(productId, 4, 16, QLatin1Char('0')) +
            QStringLiteral("0000") + QStringLiteral("%1").arg(row & 0xFF, 2, 16, QLatin1Char('0')))
        .toStdString();
}

BoxTestDialog::Switches BoxTestDialog::addSwitches(const QString &caption)
{
    Switches s;
    s.present = new QCheckBox(caption, this);
    s.ready = new QCheckBox(tr("Ready"), this);
    s.ready->setChecked(true);
    s.panel = new QCheckBox(tr("Smart panel"), this);
    const int row = m_rows.size();
    m_grid->addWidget(s.present, row, 0);
    m_grid->addWidget(s.ready, row, 1);
    m_grid->addWidget(s.panel, row, 2);
    m_rows.append(s);
    return s;
}

void BoxTestDialog::switchAllOff()
{
    for (const auto &off : qAsConst(m_switchOff))
        off();
}

} // namespace XmegaBox
