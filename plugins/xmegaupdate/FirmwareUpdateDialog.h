#pragma once

// The update dialog of a box's firmware update: a common dialog in the fixed
// layout whose texts and buttons follow a numbered state. The texts are the
// product's own (the mini converters' by default); every plug-in that links
// this library gives its own.

#include "card/CommonDialog.h"

#include <QString>

class FirmwareUpdateDialog : public CommonDialog
{
    Q_OBJECT

public:
    enum State {
        OptionalUpdate = 0, // the offer that can be declined: Cancel, Update
        RequiredUpdate = 1, // the offer: Cancel, Update
        Updating = 2,       // progress, no buttons
        Complete = 3,       // Done
        Failed = 4,         // Done; with the reason when one is known
        Restarting = 5,     // busy, no buttons (a box that restarts after its update)
        UpToDate = 6,       // Done: the update asked for is not needed
        // A box that restarts after its update and does not answer ready in
        // time, or goes away meanwhile: Close.
        RestartTimedOut = 7,
        RestartDisconnected = 8,
        // The firmware package is missing (or holds nothing): the heading
        // over the reason (the detail), Close. No update is offered.
        PackageMissing = 9,
        StateCount
    };

    // A heading and a message per state; an empty heading gives the
    // one-text message.
    struct Texts
    {
        QString heading[StateCount];
        QString message[StateCount];
    };
    static Texts miniTexts();

    explicit FirmwareUpdateDialog(QWidget *parent);
    FirmwareUpdateDialog(QWidget *parent, const Texts &texts);

    void setState(int state);
    int state() const { return m_state; }
    // A reason shown with the failed state (for example the firmware
    // package that is missing); empty for none.
    void setDetail(const QString &detail) { m_detail = detail; }
    QString detail() const { return m_detail; }

private:
    Texts m_texts;
    QString m_detail;
    int m_state = -1;
};
