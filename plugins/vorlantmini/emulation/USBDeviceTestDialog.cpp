/*
 * Fills the test dialog with one row per model index, labelled with the model's name and its
 * product id as four lowercase hex digits, for example "(0xbdac)".
 */
#include "USBDeviceTestDialog.h"

#include "ModelTable.h"

using namespace VorlantMini;

USBDeviceTestDialog::USBDeviceTestDialog(QWidget *parent) : TestDialogTemplate(parent)
{
    for (int index = 0; index < modelCount; ++index) {
        const uint16_t productId = modelProductId(index);
        addDeviceRow(QStringLiteral("%1 (0x%2)")
                         .arg(QString::fromUtf8(modelName(index)))
                         .arg(productId, 4, 16, QLatin1Char('0')),
                     productId);
    }
}

USBDeviceTestDialog::~USBDeviceTestDialog()
{
    // Every row is switched off, so its emulated box leaves before the dialog goes.
    switchAllOff();
}
