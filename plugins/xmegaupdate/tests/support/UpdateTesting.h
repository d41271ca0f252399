#pragma once

// What the firmware update tests of the plug-ins that share this library
// use: an updater that a test scripts (its check's answer, the end of its
// update), what a network worker reported, the texts an update dialog
// shows, and the software row of a card's About tab.

#include "BlockAboutTab.h"
#include "FirmwareUpdateDialog.h"
#include "NetworkUpdateWorker.h"

#include "contract/DeviceFirmwareUpdater.h"
#include "widgets/CardPushButton.h"

#include <QLabel>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace UpdateTesting {

class ScriptedUpdater : public DeviceFirmwareUpdater
{
public:
    bool current = false;
    // Why the package holds no firmware; empty: it is in place.
    QString problem;
    int checks = 0, updates = 0;

    QString packageProblem() const override { return problem; }
    bool checkFirmwareCurrent() override
    {
        ++checks;
        return current;
    }
    void startUpdate() override { ++updates; }
    void finish(int status, const QString &reason = QString())
    {
        setFailureReason(reason);
        emit firmwareUpdated(status);
    }
    void progress(int percent) { emit firmwareUpdateProgress(percent); }
};

// The texts the dialog shows now, "|" after each.
inline QString shownText(FirmwareUpdateDialog *d)
{
    QString text;
    for (QLabel *label : {d->headingLabel(), d->textLabel(), d->messageLabel()})
        if (label->isVisible())
            text += label->text() + "|";
    return text;
}

// The dialog says at once, under `heading`, that the package `fileName`
// is missing, and offers nothing to accept.
inline void expectPackageMissing(FirmwareUpdateDialog *d, const QString &heading, const QString &fileName)
{
    EXPECT_EQ(d->state(), FirmwareUpdateDialog::PackageMissing);
    const QString shown = shownText(d);
    EXPECT_TRUE(shown.startsWith(heading + "|")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"" + fileName + "\"")) << shown.toStdString();
    EXPECT_FALSE(d->yesButton()->isVisible());
}

// The software row of a card's About tab as it reads: its caption, then
// the text beside it ("Software Version:|6.1").
inline QString softwareRow(BlockAboutTab *about)
{
    QLabel *version = about->versionLabel();
    QString caption;
    for (QLabel *label :
         version->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (label != version)
            caption = label->text();
    return caption + "|" + version->text();
}

// The About tab offers no update that cannot run: it says that the package
// is missing, names the file `fileName` on its tip, and has no button.
inline void expectAboutTabPackageMissing(BlockAboutTab *about, const QString &fileName)
{
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(softwareRow(about).toStdString(),
              "Available Update:|Version 6.1: its firmware package is missing");
    EXPECT_TRUE(about->versionLabel()->toolTip().contains("\"" + fileName + "\""))
        << about->versionLabel()->toolTip().toStdString();
    EXPECT_EQ(about->updateButton(), nullptr);
}

// What a worker reported, received on the GUI thread (queued, as the
// updater receives it).
struct Outcome
{
    explicit Outcome(NetworkUpdateWorker &w)
    {
        QObject::connect(&w, &NetworkUpdateWorker::firmwareUpdateProgressSig, receiver.get(),
                         [this](int p) { progress.push_back(p); });
        QObject::connect(&w, &NetworkUpdateWorker::firmwaresUpdateCompleteSig, receiver.get(),
                         [this](int r, const QString &v, const QString &rv, const QString &f) {
                             ++completions;
                             result = r;
                             versions = v;
                             release = rv;
                             failure = f;
                         });
    }
    Outcome(const Outcome &) = delete;
    Outcome &operator=(const Outcome &) = delete;

    // Pumps the event loop until the end arrived, for at most about `ms` ms,
    // then a little longer for anything that should not come.
    bool waitForEnd(int ms)
    {
        for (int i = 0; i < ms / 10 && completions == 0; ++i)
            QTest::qWait(10);
        QTest::qWait(30);
        return completions > 0;
    }

    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
    int result = -1;
    QString versions, release, failure;
    std::vector<int> progress;
    int completions = 0;
};

} // namespace UpdateTesting
