// Every dialog of the mini family shows its whole text: each state of the
// update dialog (the failure with a reason that names a long folder) and of
// the connection-lost dialog, at the normal and at a larger font.
#include "DialogFit.h"

#include "ConnectionLostDialog.h"
#include "FirmwareUpdateDialog.h"

#include <gtest/gtest.h>

namespace {

using DialogFit::everyStateFits;
using DialogFit::numbers;

using MiniDialogFit = DialogFit::Fixture;

TEST_F(MiniDialogFit, EveryUpdateDialogStateHoldsItsTextAndALongReason)
{
    const QString reason = QStringLiteral("The firmware package \"data-bdb4.bin\" is missing from %1.")
                               .arg(DialogFit::longPath());
    for (const QString &detail : {QString(), reason}) {
        EXPECT_EQ(everyStateFits<FirmwareUpdateDialog>(
                      &window, detail.isEmpty() ? "mini-update" : "mini-update-reason",
                      [](QWidget *w) { return new FirmwareUpdateDialog(w); },
                      [](FirmwareUpdateDialog *d) { return d->panel(); },
                      numbers(0, FirmwareUpdateDialog::StateCount - 1),
                      [&detail](FirmwareUpdateDialog *d, int state) {
                          d->setDetail(detail);
                          d->setState(state);
                      }),
                  QStringList());
    }
}

TEST_F(MiniDialogFit, EveryConnectionLostStateHoldsItsText)
{
    EXPECT_EQ(everyStateFits<ConnectionLostDialog>(
                  &window, "mini-lost", [](QWidget *w) { return new ConnectionLostDialog(w); },
                  [](ConnectionLostDialog *d) { return d->panel(); }, numbers(0, 1),
                  [](ConnectionLostDialog *d, int state) { d->setState(state); }),
              QStringList());
}

} // namespace
