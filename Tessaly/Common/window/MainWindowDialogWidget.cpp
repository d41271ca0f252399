/*
 * Lays out a dialog's content frame: a top gap, the derived contents, then a fixed 278 × 25 row
 * with Close at its left and Add at x 134, pushed right by a stretch. Both buttons report through
 * virtual slots, which the derived content can override.
 */
#include "window/MainWindowDialogWidget.h"

#include "widgets/CardPushButton.h"
#include "style/TightLayouts.h"

MainWindowDialogWidget::MainWindowDialogWidget(QWidget *parent) : QFrame(parent) {}

void MainWindowDialogWidget::build(const QString &addText, const QString &closeText)
{
    auto *row = new QWidget;
    row->setFixedSize(278, 25);
    m_addButton = new CardPushButton(addText, row, 114, 25);
    // Two 114 px buttons at x 0 and x 134 leave a 20 px gap between them and end 30 px short of
    // the row's 278 px.
    m_addButton->move(134, 0);
    connect(m_addButton, &QPushButton::clicked, this, &MainWindowDialogWidget::onAddPressed);
    m_closeButton = new CardPushButton(closeText, row, 114, 25);
    m_closeButton->move(0, 0);
    connect(m_closeButton, &QPushButton::clicked, this, &MainWindowDialogWidget::onClosePressed);

    auto *buttons = new TightHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(row);

    auto *layout = new TightVBoxLayout;
    setLayout(layout);
    layout->addSpacing(24);
    // buildContents is virtual, so it must be reached through build() from the derived
    // constructor, where the derived object exists, not from the base constructor.
    buildContents(layout);
    layout->addSpacing(30);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->addSpacing(12);
}

void MainWindowDialogWidget::setAddEnabled(bool enabled)
{
    // Before build() there is no Add button, and the call does nothing.
    if (m_addButton)
        m_addButton->setEnabled(enabled);
}

void MainWindowDialogWidget::busyWaitCancelled() {}

void MainWindowDialogWidget::onAddPressed()
{
    // By default Add closes the dialog just as Close does.
    emit closePressed();
}

void MainWindowDialogWidget::onClosePressed()
{
    emit closePressed();
}
