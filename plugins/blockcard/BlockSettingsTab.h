#pragma once

// The base of every tab of a block-protocol device's settings page. A tab
// edits a part of the device's settings record through the connection; what
// it holds back until Save it writes in apply, what Cancel takes back it
// sends in revert. When the device reports a part the tab that shows it
// reads it again; showing never sends.

#include "settings/SettingsTab.h"

#include <QString>

class QCheckBox;
class QLabel;

class BlockSettingsTab : public SettingsTab
{
    Q_OBJECT
public:
    // The links a connection warning asks for.
    enum WarningFlag { UseUsb = 1, UseFrontPanel = 2, UseNetwork = 4 };

    // The tab counts as changed from the start, so the page's Save is
    // enabled before any edit.
    explicit BlockSettingsTab(QWidget *parent = nullptr);
    ~BlockSettingsTab() override;

    // Save: writes what the tab holds back until then.
    virtual void apply() = 0;
    // Cancel: takes back what the tab sent (nothing by default).
    virtual void revert() {}

    // A row telling the user which link changes the controls this link
    // cannot: the sentence for the flags followed by the tail, under the
    // pictures of the links asked for.
    QLabel *addConnectionWarning(int flags, const QString &tail);

protected:
    // Shows a state from code, without the box's signals (nothing is sent).
    static void showChecked(QCheckBox *box, bool checked);
};
