/*
 * Builds the pages a product card shows besides its settings. Every page shares an object name
 * that the card's style sheet rounds. The connecting page emits connectionCancelled from two
 * controls. The firmware page shows a fixed label.
 */
#include "card/StatusPages.h"

#include "widgets/BusyButton.h"
#include "widgets/CardPushButton.h"
#include "style/LookAndFeel.h"
#include "style/TightLayouts.h"

#include <QLabel>

StatusPage::StatusPage(QWidget *parent) : QWidget(parent)
{
    // This name matches the card's productCardBottom rule for rounded bottom corners.
    setObjectName(QStringLiteral("productCardBottom"));
}

ConnectingStatusPage::ConnectingStatusPage(QWidget *parent) : StatusPage(parent)
{
    m_busy = new BusyButton;
    m_busy->setAnimating(true);
    // The busy indicator cancels too, so both it and Cancel emit connectionCancelled.
    connect(m_busy, &QAbstractButton::clicked, this, &ConnectingStatusPage::connectionCancelled);

    m_message = makeLabel(3, paletteGrey71, nullptr);
    m_message->setAlignment(Qt::AlignHCenter);
    // Starts the label on the default text.
    setMessage(QString());

    auto *first = new TightHBoxLayout;
    first->addStretch();
    first->addWidget(m_busy);
    first->addSpacing(20);
    first->addWidget(m_message);
    first->addStretch();

    m_cancel = new CardPushButton(tr("Cancel"), this);
    connect(m_cancel, &QAbstractButton::clicked, this, &ConnectingStatusPage::connectionCancelled);
    auto *second = new TightHBoxLayout;
    second->addStretch();
    second->addWidget(m_cancel);
    second->addStretch();

    auto *layout = new TightVBoxLayout;
    layout->addStretch();
    layout->addLayout(first);
    layout->addSpacing(20);
    layout->addLayout(second);
    layout->addStretch();
    setLayout(layout);
}

void ConnectingStatusPage::setMessage(const QString &text)
{
    // setMessage("") and setMessage(QString()) both show "Connecting...".
    m_message->setText(text.isEmpty() ? tr("Connecting...") : text);
}

NeedingFirmwareUpdateStatusPage::NeedingFirmwareUpdateStatusPage(QWidget *parent) : StatusPage(parent)
{
    QLabel *label = makeLabel(3, paletteGrey71, nullptr);
    label->setText(tr("This device needs updating"));
    label->setAlignment(Qt::AlignHCenter);
    auto *layout = new TightVBoxLayout;
    layout->addStretch();
    layout->addWidget(label);
    layout->addStretch();
    setLayout(layout);
}
