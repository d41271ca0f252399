// Every state of the video-over-IP family's update dialog shows its whole
// text (the failure with a reason that names a long folder), at the normal
// and at a larger font. Its connection-lost dialog is the mini family's.
#include "DialogFit.h"

#include "style/FrameworkResources.h"
#include "update/QuessaFirmwareUpdateController.h"

#include <gtest/gtest.h>

namespace {

TEST(QuessaDialogFit, EveryUpdateDialogStateHoldsItsTextAndALongReason)
{
    registerFrameworkResources();
    registerApplicationFonts();
    QWidget window;
    window.resize(780, 680);
    window.show();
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
