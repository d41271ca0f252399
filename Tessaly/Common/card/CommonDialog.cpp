#include "card/CommonDialog.h"

#include "widgets/BusyButton.h"
#include "widgets/CardPushButton.h"
#include "style/LookAndFeel.h"

#include <QLabel>
#include <QProgressBar>

namespace {

constexpr int panelWidth = 480;

QLabel *placedLabel(int role, const QColor &colour, Qt::Alignment alignment, const QRect &geometry,
                    QWidget *parent)
{
    QLabel *label = makeLabel(role, colour, parent);
    label->setAlignment(alignment);
    label->setFixedSize(geometry.size());
    label->move(geometry.topLeft());
    return label;
}

} // namespace

CommonDialog::CommonDialog(QWidget *parent, Layout layout) : TessalyDialog(parent), m_layout(layout)
{
    const bool titled = layout == Layout::Titled;
    QFrame *frame = panel();
    frame->setFixedSize(panelWidth, titled ? 233 : 180);

    m_titleBar = new QFrame(frame);
    m_titleBar->setObjectName(QStringLiteral("dialogTitle"));
    m_titleBar->setFixedSize(panelWidth, 40);
    m_titleBar->move(0, 0);
    m_titleBar->setStyleSheet(QStringLiteral("#dialogTitle {\tbackground: %1; border-width: 10; "
                                             "border-top-left-radius: 10; border-top-right-radius: 10; "
                                             "\tborder-bottom-color: %2; border-bottom-width:1px; "
                                             "border-bottom-style:solid; }")
                                  .arg(panelColourName(), separatorColourName()));
    m_titleBar->setVisible(titled);

    m_title = placedLabel(1, paletteGrey71, Qt::AlignCenter, QRect(0, 0, panelWidth, 40), frame);
    m_title->hide();

    if (titled) {
        m_heading =
            placedLabel(2, paletteGrey71, Qt::AlignLeft | Qt::AlignVCenter, QRect(30, 70, 342, 25), frame);
        m_text =
            placedLabel(3, paletteGrey94, Qt::AlignLeft | Qt::AlignVCenter, QRect(30, 107, 342, 40), frame);
        m_message =
            placedLabel(1, paletteGrey26, Qt::AlignLeft | Qt::AlignVCenter, QRect(30, 70, 342, 20), frame);
        m_caption = placedLabel(3, paletteGrey94, Qt::AlignCenter, QRect(69, 202, 342, 20), frame);
    } else {
        m_heading =
            placedLabel(1, paletteGrey26, Qt::AlignHCenter | Qt::AlignTop, QRect(20, 35, 440, 33), frame);
        m_text =
            placedLabel(3, paletteGrey94, Qt::AlignHCenter | Qt::AlignTop, QRect(20, 62, 440, 64), frame);
        m_message = placedLabel(1, paletteGrey26, Qt::AlignCenter, QRect(20, 62, 440, 53), frame);
        m_caption = placedLabel(3, paletteGrey94, Qt::AlignCenter, QRect(20, 124, 440, 33), frame);
    }
    m_text->setWordWrap(true);

    m_no = new CardPushButton(tr("Cancel"), frame, 114, 29);
    connect(m_no, &QAbstractButton::clicked, this, &CommonDialog::noClicked);
    m_yes = new CardPushButton(tr("Accept"), frame, 114, 29);
    connect(m_yes, &QAbstractButton::clicked, this, &CommonDialog::yesClicked);
    m_close = new CardPushButton(tr("Close"), frame, 114, 29);
    connect(m_close, &QAbstractButton::clicked, this, &CommonDialog::closeClicked);
    if (titled) {
        placeButtons(177);
    } else {
        m_no->move(116, 116);
        m_yes->move(250, 116);
        m_close->move(183, 116);
    }

    m_progress = new QProgressBar(frame);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(360, 3);
    m_progress->move(60, titled ? 177 : 114);
    m_progress->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; background: %1 } QProgressBar::chunk { "
                       "background-color: %2; }")
            .arg(panelColourName(), accentColourName()));

    m_busy = new BusyButton(frame);
    m_busy->setAnimating(false);
    m_busy->move((panelWidth - m_busy->width()) / 2, titled ? 125 : 116);
    m_busy->hide();
    connect(m_busy, &QAbstractButton::clicked, this, &CommonDialog::closeClicked);

    fitToWindow();
}

void CommonDialog::placeButtons(int y)
{
    if (m_layout != Layout::Titled)
        return;
    m_no->move(202, y);
    m_yes->move(336, y);
    m_close->move(336, y);
}

void CommonDialog::setPanelHeight(int height)
{
    if (m_layout != Layout::Titled)
        return;
    panel()->setFixedSize(panelWidth, height);
    fitToWindow();
}

void CommonDialog::setTitle(const QString &title)
{
    if (m_layout != Layout::Titled)
        return;
    m_title->setText(title);
    m_title->show();
}

void CommonDialog::setMessage(const QString &heading, const QString &text)
{
    placeButtons(177);
    setPanelHeight(233);
    m_heading->setText(heading);
    m_text->setText(text);
    m_heading->show();
    m_text->show();
    m_message->hide();
}

void CommonDialog::setMessage(const QString &text)
{
    placeButtons(120);
    setPanelHeight(176);
    m_heading->hide();
    m_text->hide();
    m_message->setText(text);
    m_message->show();
}

void CommonDialog::showChoiceButtons(const QString &noText, const QString &yesText)
{
    m_no->setText(noText);
    m_yes->setText(yesText);
    m_no->show();
    m_yes->show();
    m_close->hide();
    m_progress->hide();
    m_caption->hide();
    m_busy->hide();
    m_busy->setAnimating(false);
}

void CommonDialog::showCloseButton(const QString &text)
{
    m_no->hide();
    m_yes->hide();
    m_close->setText(text);
    m_close->show();
    m_progress->hide();
    m_caption->hide();
    m_busy->hide();
    m_busy->setAnimating(false);
}

void CommonDialog::showProgress()
{
    placeButtons(177);
    setPanelHeight(248);
    m_no->hide();
    m_yes->hide();
    m_close->hide();
    m_progress->show();
    m_caption->show();
    m_busy->hide();
    m_busy->setAnimating(false);
}

void CommonDialog::showBusy()
{
    m_no->hide();
    m_yes->hide();
    m_close->hide();
    m_progress->hide();
    m_caption->hide();
    m_busy->show();
    m_busy->setAnimating(true);
}

void CommonDialog::setProgress(int percent)
{
    if (percent < 0) {
        if (!m_indeterminate) {
            m_indeterminate = true;
            m_progress->setRange(0, 0);
            m_caption->setText(QStringLiteral("..."));
        }
        return;
    }
    if (m_indeterminate) {
        m_indeterminate = false;
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
    }
    m_caption->setText(QStringLiteral("%1%").arg(percent));
    m_progress->setValue(percent);
}
