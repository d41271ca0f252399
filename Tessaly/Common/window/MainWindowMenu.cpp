/*
 * Builds the footer's popup menu and the controller that fills it with dialog entries and keeps
 * one dialog open at a time. MainWindowMenu sends each action's triggered signal through a
 * QSignalMapper, so a choice arrives as menuOptionPressed carrying the entry's index, and the
 * controller connects that signal to showDialog. The controller keeps its entries, each a title
 * and a guarded content pointer, in the order they were added. showMenu builds a new popup on
 * every call, or opens the dialog at once when there is only one entry. Opening a dialog first
 * closes the open one, and closing takes the content out before the overlay is deleted.
 */
#include "window/MainWindowMenu.h"

#include "style/LookAndFeel.h"
#include "window/MainWindowDialogWidget.h"
#include "widgets/TessalyDialog.h"

#include <QSignalMapper>

MainWindowMenu::MainWindowMenu(QWidget *anchor) : QMenu(anchor), m_mapper(new QSignalMapper(this))
{
    setFont(scaledFont(1));
    // The mapper emits mappedInt with the index that addOption set for the triggering action, so
    // receivers get an index rather than a QAction.
    connect(m_mapper, &QSignalMapper::mappedInt, this, &MainWindowMenu::menuOptionPressed);
    // %1 is filled with the text colour and %2 with the highlight of the selected item; the
    // checked indicator uses the :/Tick resource.
    setStyleSheet(QStringLiteral("QMenu {\tbackground-color: white;\tborder: 0px transparent; border-radius: "
                                 "8px;\tpadding-top: 6px; padding-bottom: 6px;\tmargin-top, margin-bottom: "
                                 "0px; margin-left, margin-right: 0px;}QMenu:item {\tbackground-color: "
                                 "white;\tcolor: %1;\tpadding-left: 15px; padding-right: 15px; padding-top: "
                                 "3px; padding-bottom: 2px;}QMenu:item:selected {\tbackground-color: "
                                 "%2;}QMenu::indicator:checked {\timage: url(\":/Tick\");}")
                      .arg(textColourName(), separatorColourName()));
}

QAction *MainWindowMenu::addOption(const QString &title, int index)
{
    QAction *action = addAction(title);
    // qOverload<> selects the map() slot that takes no argument; it looks up the mapping of the
    // sending action, and triggered's checked flag is dropped.
    connect(action, &QAction::triggered, m_mapper, qOverload<>(&QSignalMapper::map));
    // Indices are not checked for uniqueness: two actions mapped to the same index open the same
    // dialog.
    m_mapper->setMapping(action, index);
    return action;
}

MainWindowMenuController::MainWindowMenuController(QObject *window) : QObject(window) {}

MainWindowMenuController::~MainWindowMenuController()
{
    // A content widget belongs to whoever added it: take it out of an open
    // dialog so that it survives the controller.
    closeDialog();
    delete m_menu;
}

QWidget *MainWindowMenuController::mainWindow() const
{
    return qobject_cast<QWidget *>(parent());
}

void MainWindowMenuController::addDialog(QString title, MainWindowDialogWidget *content)
{
    if (!content)
        return;
    m_entries.append(Entry{title, content});
    // Connected by name: the content may come from a plug-in, whose copy of
    // the class has its own meta-object. Adding the same content again does
    // not connect it twice.
    connect(content, SIGNAL(closePressed()), this, SLOT(closeDialog()), Qt::UniqueConnection);
}

void MainWindowMenuController::showMenu(QWidget *anchor)
{
    // Kept in a QPointer, so it reads null once the anchor widget is destroyed.
    m_anchor = anchor;
    if (m_entries.isEmpty())
        return;
    // A single entry skips the popup. For example, when the add-by-address dialog is the only
    // entry, a click opens it at once.
    if (m_entries.size() == 1) {
        showDialog(0);
        return;
    }
    // A new popup is built on every call, so entries added since the last showing appear. Because
    // m_menu is a QPointer, it is already null if the old menu died with its anchor, and the
    // delete then does nothing.
    delete m_menu;
    m_menu = new MainWindowMenu(anchor);
    for (int i = 0; i < m_entries.size(); ++i)
        m_menu->addOption(m_entries[i].title, i);
    connect(m_menu, &MainWindowMenu::menuOptionPressed, this, &MainWindowMenuController::showDialog);
    // Puts the popup's bottom edge 10 pixels above the anchor's top-left corner. For a size hint
    // height of 120, the popup's top lands 130 pixels above it. Without an anchor the menu is
    // built but never shown.
    if (anchor)
        m_menu->popup(anchor->mapToGlobal(QPoint(0, -10 - m_menu->sizeHint().height())));
}

void MainWindowMenuController::showDialog(int index)
{
    // Rejects indices from an older list and entries whose content has been destroyed, where the
    // QPointer reads null.
    if (index < 0 || index >= m_entries.size() || !m_entries[index].content)
        return;
    closeDialog();
    m_content = m_entries[index].content;
    m_content->busyWaitCancelled();
    m_dialog = new MainWindowDialog(m_entries[index].title, m_content, mainWindow());
}

void MainWindowMenuController::closeDialog()
{
    // Hiding and unparenting the content before the overlay goes means the overlay's deletion
    // cannot destroy it, so the same entry can be opened again later.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
    }
    m_content = nullptr;
    if (m_dialog) {
        m_dialog->hide();
        // deleteLater defers the deletion to the event loop, because this slot can run from the
        // content's closePressed signal while that content still sits inside the overlay.
        m_dialog->deleteLater();
    }
    m_dialog = nullptr;
}

void MainWindowMenuController::clearEntries()
{
    // Only the list and the popup go. The content widgets stay with their owners, and an open
    // dialog stays open.
    m_entries.clear();
    delete m_menu;
}
