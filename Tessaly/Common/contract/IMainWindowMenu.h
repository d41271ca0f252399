#pragma once

#include <QString>

class MainWindowDialogWidget;

// The host's main-window menu as a family sees it: a family may add entries
// that open one of its own dialogs.
class IMainWindowMenu
{
public:
    virtual ~IMainWindowMenu() = default;

    // Adds a menu entry with the title that shows the dialog.
    virtual void addDialog(QString title, MainWindowDialogWidget *dialog) = 0;
};
