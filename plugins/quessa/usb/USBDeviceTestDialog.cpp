/*
 * Fills the hardware-free test dialog with three emulated box rows.
 */
#include "USBDeviceTestDialog.h"

#include "QuessaModel.h"

using namespace Quessa;

USBDeviceTestDialog::USBDeviceTestDialog(QWidget *parent) : TestDialogTemplate(parent)
{
    const uint16_t quessa = modelProductId(0);
    // Two rows share the family's id and the third uses 0xBDAC; rows are numbered from 1, e.g.
    // "Other box (0xbdac) #3".
    const uint16_t ids[] = {quessa, quessa, 0xBDAC};
    int number = 0;
    for (uint16_t productId : ids) {
        const QString name = productId == quessa ? QString::fromUtf8(modelName(0)) : tr("Other box");
        addDeviceRow(QStringLiteral("%1 (0x%2) #%3").arg(name).arg(productId, 4, 16, QLatin1Char('0')).arg(++number),
                     productId);
    }
}

USBDeviceTestDialog::~USBDeviceTestDialog()
{
    switchAllOff();
}
