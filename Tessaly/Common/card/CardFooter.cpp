/*
 * Builds the footer strip of a settings page at fixed pixel places and passes its controls on as
 * signals. The menu button opens a popup whose picks come out as menuOptionPressed with the
 * option's tag, and Cancel and Save emit cancelPressed and savePressed. The page feeds its
 * gathered change status to setSettingsStatus, which enables or disables Save.
 */
#include "card/CardFooter.h"

#include "widgets/CardPopupMenu.h"
#include "widgets/CardPushButton.h"
#include "widgets/FlatImageButton.h"
#include "style/LookAndFeel.h"

CardFooter::CardFooter(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(66);
    setObjectName(QStringLiteral("cardFooter"));
    setStyleSheet(QStringLiteral("#cardFooter {\tbackground: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
                                 "%1, stop:1 %2);\tborder-width: 10; border-bottom-left-radius: 10; "
                                 "border-bottom-right-radius: 10;}")
                      .arg(panelColourName(), separatorColourName()));

    // The buttons are named for tests that drive a whole program's window.
    m_menuButton = new FlatImageButton(QStringLiteral(":/Settings"), this);
    m_menuButton->setObjectName(QStringLiteral("cardMenuButton"));
    m_menuButton->setPressedPixmap(QStringLiteral(":/Settings_Push"));
    // Centres the button in the 66-pixel strip; for example, a 30-pixel-high button lands at y 18.
    m_menuButton->move(36, (66 - m_menuButton->height()) / 2);
    connect(m_menuButton, &QAbstractButton::clicked, this, &CardFooter::onSettingsPressed);

    m_popup = new CardPopupMenu(this);
    connect(m_popup, &CardPopupMenu::menuOptionPressed, this, &CardFooter::menuOptionPressed);

    m_cancel = new CardPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cardCancelButton"));
    connect(m_cancel, &QAbstractButton::clicked, this, &CardFooter::cancelPressed);
    // Cancel's right edge sits at x 460, 18 pixels left of Save at 478, whatever width its text
    // gives it.
    m_cancel->move(460 - m_cancel->width(), 20);

    m_save = new CardPushButton(tr("Save"), this);
    m_save->setObjectName(QStringLiteral("cardSaveButton"));
    connect(m_save, &QAbstractButton::clicked, this, &CardFooter::savePressed);
    m_save->move(478, 20);
    m_save->setEnabled(true);
}

void CardFooter::onSettingsPressed()
{
    // Subtracting the popup's hinted height makes the menu end 5 pixels above the button; for
    // example, a 120-high menu opens at y -125 relative to the button.
    m_popup->popup(m_menuButton->mapToGlobal(QPoint(0, -5 - m_popup->sizeHint().height())));
}

void CardFooter::setSettingsStatus(int status)
{
    if (status == 0 || status == 1)
        m_save->setEnabled(true);
    else if (status == 2)
        m_save->setEnabled(false);
}

void CardFooter::addMenuOption(const QString &text, int tag)
{
    m_popup->addOption(text, tag, false);
}

void CardFooter::addMenuSeparator()
{
    m_popup->addSeparator();
}

void CardFooter::addSubMenu(QMenu *menu)
{
    // A null menu is skipped, not handed to the popup.
    if (menu)
        m_popup->addMenu(menu);
}

void CardFooter::clearMenu()
{
    m_popup->clear();
}

void CardFooter::setMenuButtonVisible(bool visible)
{
    m_menuButton->setVisible(visible);
}
