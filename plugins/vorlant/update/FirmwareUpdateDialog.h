#pragma once

#include "card/CommonDialog.h"

// The large family's firmware update dialog: one numbered state per step of
// an update or a still-frame transfer, each with its title, message and
// buttons.
//   0 optional update offered      1 required update offered
//   2 updating (progress)          3 update complete
//   4 update failed                5 up to date
//   6 connection error             7 checking (busy)
//   8 loading a still (progress)   9 saving a still (progress)
//  10 still loaded                11 still saved
//  12 still load failed           13 still save failed
//  14 update only over USB        15 firmware package missing
class FirmwareUpdateDialog : public CommonDialog
{
    Q_OBJECT

public:
    enum State {
        OptionalUpdate = 0,
        RequiredUpdate = 1,
        Updating = 2,
        UpdateComplete = 3,
        UpdateFailed = 4,
        UpToDate = 5,
        ConnectionError = 6,
        Checking = 7,
        LoadingStill = 8,
        SavingStill = 9,
        StillLoaded = 10,
        StillSaved = 11,
        StillLoadFailed = 12,
        StillSaveFailed = 13,
        UpdateOverUsbOnly = 14,
        PackageMissing = 15,
    };

    explicit FirmwareUpdateDialog(QWidget *parent);

    // Sets the state's title, message and buttons; any other number changes
    // nothing.
    void setState(int state);
    int state() const { return m_state; }

    // A text that the failure states (4, 12, 13) show under their message,
    // and the text of state 15. Empty shows the plain message.
    void setDetail(const QString &detail) { m_detail = detail; }
    QString detail() const { return m_detail; }

private:
    void failure(const QString &title, const QString &message, const QString &button);

    int m_state = -1;
    QString m_detail;
};
