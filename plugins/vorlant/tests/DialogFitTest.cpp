// Every dialog of the large family shows its whole text: each state of the
// update dialog (its failure states and the missing package with a reason
// that names a long folder), each kind of the connection-lost dialog, the
// preset and still-frame confirmations, at the normal and at a larger font.
#include "DialogFit.h"

#include "card/VorlantConfirmDialogs.h"
#include "card/VorlantProductCard.h"
#include "update/FirmwareUpdateDialog.h"

#include <gtest/gtest.h>

namespace {

using DialogFit::everyStateFits;
using DialogFit::numbers;

using LargeFamilyDialogFit = DialogFit::Fixture;

TEST_F(LargeFamilyDialogFit, EveryUpdateDialogStateHoldsItsTextAndALongReason)
{
    // The long folder name makes the reason wrap over several lines, which the panel must still
    // hold.
    const QString reason = QStringLiteral("The firmware package \"data-bd6c.bin\" is missing from %1.")
                               .arg(DialogFit::longPath());
    for (const QString &detail : {QString(), reason}) {
        // Runs every state once without detail and once with the long reason, each under its own
        // name; an empty list of failures means every state fit.
        EXPECT_EQ(everyStateFits<FirmwareUpdateDialog>(
                      &window, detail.isEmpty() ? "vorlant-update" : "vorlant-update-reason",
                      [](QWidget *w) { return new FirmwareUpdateDialog(w); },
                      [](FirmwareUpdateDialog *d) { return d->panel(); },
                      numbers(0, FirmwareUpdateDialog::PackageMissing),
                      [&detail](FirmwareUpdateDialog *d, int state) {
                          // Both are set for every state, so states whose text does not use the
                          // detail are checked with it present too.
                          d->setDetail(detail);
                          d->setState(state);
                          // The updating state is given a progress value so that it is checked as
                          // it shows during an update.
                          if (state == FirmwareUpdateDialog::Updating)
                              d->setProgress(40);
                      }),
                  QStringList());
    }
}

TEST_F(LargeFamilyDialogFit, EveryConnectionLostKindHoldsItsText)
{
    EXPECT_EQ(everyStateFits<ConnectionLostDialog>(
                  &window, "vorlant-lost", [](QWidget *w) { return new ConnectionLostDialog(w); },
                  [](ConnectionLostDialog *d) { return d->panel(); }, numbers(0, 4),
                  [](ConnectionLostDialog *d, int kind) { d->setKind(kind); }),
              QStringList());
}

TEST_F(LargeFamilyDialogFit, EveryConfirmationHoldsItsText)
{
    // A one-digit and a two-digit preset number are tried, so the longer text is checked too.
    for (int preset : {1, 64}) {
        EXPECT_EQ(everyStateFits<PresetConfirmDialog>(
                      &window, QStringLiteral("vorlant-preset%1").arg(preset),
                      [](QWidget *w) { return new PresetConfirmDialog(w); },
                      [](PresetConfirmDialog *d) { return d->frame(); }, numbers(0, 2),
                      [preset](PresetConfirmDialog *d, int kind) { d->setKind(preset, kind); }),
                  QStringList());
    }
    EXPECT_EQ(everyStateFits<StillFrameConfirmDialog>(
                  &window, "vorlant-still", [](QWidget *w) { return new StillFrameConfirmDialog(w); },
                  [](StillFrameConfirmDialog *d) { return d->frame(); }, numbers(0, 3),
                  [](StillFrameConfirmDialog *d, int kind) { d->setKind(kind); }),
              QStringList());
}

} // namespace
