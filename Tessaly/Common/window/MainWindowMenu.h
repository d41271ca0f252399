#pragma once

#include "contract/IMainWindowMenu.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>

class MainWindowDialog;
class MainWindowDialogWidget;
class QSignalMapper;

// The popup menu of the main window's footer menu button: one entry per
// dialog, each mapped to its index.
class MainWindowMenu : public QMenu
{
    Q_OBJECT

public:
    explicit MainWindowMenu(QWidget *anchor);

    // Adds an entry whose choice emits menuOptionPressed(index).
    QAction *addOption(const QString &title, int index);

signals:
    void menuOptionPressed(int index);

private:
    QSignalMapper *m_mapper;
};

// The main-window menu: the dialogs that the families (and the host) add,
// shown as a popup above the footer's menu button, or directly when there is
// only one. One dialog is open at a time; a closed dialog's overlay is
// deleted and its content kept for the next opening.
class MainWindowMenuController : public QObject, public IMainWindowMenu
{
    Q_OBJECT

public:
    explicit MainWindowMenuController(QObject *window);
    ~MainWindowMenuController() override;

    void addDialog(QString title, MainWindowDialogWidget *content) override;

    // Shows the menu above the anchor (or the only entry's dialog).
    void showMenu(QWidget *anchor);
    // Empties the entry list and deletes the popup menu.
    void clearEntries();

    int entryCount() const { return m_entries.size(); }
    MainWindowMenu *menu() const { return m_menu; }
    MainWindowDialog *openDialog() const { return m_dialog; }

public slots:
    void showDialog(int index);
    void closeDialog();

private:
    struct Entry
    {
        QString title;
        QPointer<MainWindowDialogWidget> content;
    };

    QWidget *mainWindow() const;

    QList<Entry> m_entries;
    QPointer<QWidget> m_anchor;
    QPointer<MainWindowDialog> m_dialog;
    QPointer<MainWindowDialogWidget> m_content;
    QPointer<MainWindowMenu> m_menu;
};
