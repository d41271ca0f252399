/*
 * Builds the shared test-dialog window, in which each added row puts three check boxes on one grid
 * line, connects their toggled signals to the row's slots and keeps them so that callers can reach
 * a switch by row index. Rows are only appended, so a row's index is also its grid line.
 */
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
    // QVector::value gives a default Switches for an index out of range, so an unknown row yields
    // null rather than failing.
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
    // For product id 0x1234 and row 3 this gives "e0123400000" followed by "3", that is
    // "e0123400000" + "3" = "e01234000003"; the mask keeps the row to two digits, so row 256 gives
    // "00".
    return (QStringLiteral("e0") + QStringLiteral("%1").arg(productId, 4, 16, QLatin1Char('0')) +
            QStringLiteral("0000") + QStringLiteral("%1").arg(row & 0xFF, 2, 16, QLatin1Char('0')))
        .toStdString();
}

void BoxTestDialog::addRow(const QString &caption, DeviceRowSlots *row)
{
    Switches s;
    s.present = new QCheckBox(caption, this);
    s.ready = new QCheckBox(tr("Ready"), this);
    // Checked before it is connected, so no signal reaches the row; this matches the row's own
    // ready default of true.
    s.ready->setChecked(true);
    s.panel = new QCheckBox(tr("Smart panel"), this);
    s.row = row;
    // Taken before the append, so the new row's grid line is the number of rows already added.
    const int index = m_rows.size();
    m_grid->addWidget(s.present, index, 0);
    m_grid->addWidget(s.ready, index, 1);
    m_grid->addWidget(s.panel, index, 2);
    connect(s.present, &QCheckBox::toggled, row, &DeviceRowSlots::onMainToggled);
    connect(s.ready, &QCheckBox::toggled, row, &DeviceRowSlots::onReadyToggled);
    connect(s.panel, &QCheckBox::toggled, row, &DeviceRowSlots::onPanelToggled);
    m_rows.append(s);
}

void BoxTestDialog::switchAllOff()
{
    // Calls the slot directly, so the check boxes keep their state; a row already off does
    // nothing.
    for (const Switches &s : qAsConst(m_rows))
        s.row->onMainToggled(false);
}

} // namespace XmegaBox
