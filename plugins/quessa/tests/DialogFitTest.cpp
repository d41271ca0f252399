// Every state of the video-over-IP family's update dialog shows its whole
// text (the failure with a reason that names a long folder), at the normal
// and at a larger font. Its connection-lost dialog is the mini family's.
#include "DialogFit.h"

#include "update/QuessaFirmwareUpdateController.h"

#include <gtest/gtest.h>

namespace {

using QuessaDialogFit = DialogFit::Fixture;

TEST_F(QuessaDialogFit, EveryUpdateDialogStateHoldsItsTextAndALongReason)
{
    const QString reason = QStringLiteral("The firmware package \"data-bdd6.bin\" is missing from %1.")
                               .arg(DialogFit::longPath());
    for (const QString &detail : {QString(), reason}) {
        EXPECT_EQ(DialogFit::everyStateFits<FirmwareUpdateDialog>(
                      &window, detail.isEmpty() ? "quessa-update" : "quessa-update-reason",
                      [](QWidget *w) {
                          return new FirmwareUpdateDialog(w, QuessaFirmwareUpdateController::quessaTexts());
                      },
                      [](FirmwareUpdateDialog *d) { return d->panel(); },
                      DialogFit::numbers(0, FirmwareUpdateDialog::StateCount - 1),
                      [&detail](FirmwareUpdateDialog *d, int state) {
                          d->setDetail(detail);
                          d->setState(state);
                      }),
                  QStringList());
    }
}

} // namespace
