#include "card/CommonDialog.h"

#include "style/LookAndFeel.h"
#include "widgets/BusyButton.h"
#include "widgets/CardPushButton.h"
#include "widgets/CardScrollArea.h"
#include "widgets/WrappingLabel.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int panelWidth = 480;

// The places of a layout's parts for texts that fit; relayout() grows them
// for texts that need more.
struct Places
{
    int x, width;                   // of every message label
    int headingY, headingHeight;    // the two-part message's heading...
    int headingRoom;                // ...with this room under its text...
    int textY, textHeight, textGap; // ...its text, the least room between them
    int messageY, messageHeight;    // the one-line message
    int buttonGap;                  // from the message to the buttons
    int minimumPanelHeight;
};

// The titled layout: heading 342 × 25 at (30, 70), text 342 × 40 at
// (30, 107), one-line message 342 × 20 at (30, 70); buttons 30 below the
// message (y 177, or 120 under a one-line message); panel 56 below them.
constexpr Places titledPlaces = {30, 342, 70, 25, 0, 107, 40, 12, 70, 20, 30, 0};
// The fixed layout: heading at (20, 35) and text at (20, 62), 440 wide;
// buttons at y 116 and a panel of 180 while the texts fit above them.
constexpr Places fixedPlaces = {20, 440, 35, 27, 6, 62, 44, 0, 62, 44, 10, 180};

// A message that scrolls: the width of its scroll bar, the room between the
// text and the bar, and the least height it is shown in.
constexpr int scrollBarWidth = 7;
constexpr int scrollBarGap = 8;
constexpr int leastShownMessage = 60;

// The area of the message. A scroll area places its viewport once it is
// shown; this one can be told to place it at once, so that the message's
// places are known while the dialog is still hidden.
class MessageArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    void placeViewport() { setViewportMargins(0, 0, 0, 0); }
};

WrappingLabel *placedLabel(int role, const QColor &colour, Qt::Alignment alignment, QWidget *parent)
{
    WrappingLabel *label = makeWrappingLabel(role, colour, parent);
    label->setAlignment(alignment);
    return label;
}

} // namespace

CommonDialog::CommonDialog(QWidget *parent, Layout layout) : TessalyDialog(parent), m_layout(layout)
{
    const bool titled = layout == Layout::Titled;
    QFrame *frame = panel();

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

    m_title = makeLabel(1, paletteGrey71, frame);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(0, 0, panelWidth, 40);
    m_title->hide();

    // The message lies in an area of its own, clear on the white panel,
    // which scrolls only a message higher than the window leaves room for.
    m_messageArea = new MessageArea(frame);
    m_messageArea->setObjectName(QStringLiteral("dialogMessageArea"));
    m_messageArea->setFrameShape(QFrame::NoFrame);
    m_messageArea->setWidgetResizable(false);
    m_messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageArea->setFocusPolicy(Qt::NoFocus);
    m_messageArea->verticalScrollBar()->setStyleSheet(thinScrollBarStyleSheet());
    m_messageArea->verticalScrollBar()->setFixedWidth(scrollBarWidth);
    m_messageArea->viewport()->setAutoFillBackground(false);
    m_messageBody = new QWidget;
    m_messageArea->setWidget(m_messageBody);
    m_messageBody->setAutoFillBackground(false);
    followPartsOf(m_messageBody);
    QWidget *body = m_messageBody;
    if (titled) {
        m_heading = placedLabel(2, paletteGrey71, Qt::AlignLeft | Qt::AlignVCenter, body);
        m_text = placedLabel(3, paletteGrey94, Qt::AlignLeft | Qt::AlignVCenter, body);
        m_message = placedLabel(1, paletteGrey26, Qt::AlignLeft | Qt::AlignVCenter, body);
    } else {
        m_heading = placedLabel(1, paletteGrey26, Qt::AlignHCenter | Qt::AlignTop, body);
        m_text = placedLabel(3, paletteGrey94, Qt::AlignHCenter | Qt::AlignTop, body);
        m_message = placedLabel(1, paletteGrey26, Qt::AlignCenter, body);
    }
    m_caption = makeLabel(3, paletteGrey94, frame);
    m_caption->setAlignment(Qt::AlignCenter);

    m_no = new CardPushButton(tr("Cancel"), frame, 114, 29);
    connect(m_no, &QAbstractButton::clicked, this, &CommonDialog::noClicked);
    m_yes = new CardPushButton(tr("Accept"), frame, 114, 29);
    connect(m_yes, &QAbstractButton::clicked, this, &CommonDialog::yesClicked);
    m_close = new CardPushButton(tr("Close"), frame, 114, 29);
    connect(m_close, &QAbstractButton::clicked, this, &CommonDialog::closeClicked);

    m_progress = new QProgressBar(frame);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(360, 3);
    m_progress->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; background: %1 } QProgressBar::chunk { "
                       "background-color: %2; }")
            .arg(panelColourName(), accentColourName()));

    m_busy = new BusyButton(frame);
    m_busy->setAnimating(false);
    m_busy->hide();
    connect(m_busy, &QAbstractButton::clicked, this, &CommonDialog::closeClicked);

    relayout();
}

void CommonDialog::relayout()
{
    const Places &at = m_layout == Layout::Titled ? titledPlaces : fixedPlaces;
    const int top = m_messageForm == MessageForm::TwoPart ? at.headingY : at.messageY;
    const int areaWidth = panelWidth - 2 * at.x;
    int content = placeMessage(top, at.width);
    int shown = content;
    int panelHeight = placeBelow(top + shown);
    // A panel higher than the window leaves room for shows the message in
    // what remains of that room and scrolls it there, at a width that keeps
    // the text off the scroll bar.
    const bool scrolls = panelHeight > panelRoom();
    if (scrolls) {
        const int below = panelHeight - (top + shown);
        content = placeMessage(top, qMin(at.width, areaWidth - scrollBarWidth - scrollBarGap));
        shown = qMax(leastShownMessage, panelRoom() - top - below);
        panelHeight = placeBelow(top + shown);
    }
    m_messageArea->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_messageArea->setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::NoFocus);
    m_messageArea->setGeometry(at.x, top, areaWidth, shown);
    static_cast<MessageArea *>(m_messageArea)->placeViewport();
    // Resized, not moved: the area keeps where the user scrolled to.
    m_messageBody->resize(scrolls ? areaWidth - scrollBarWidth : areaWidth, content);
    panel()->setFixedSize(panelWidth, panelHeight);
    fitToWindow();
}

int CommonDialog::placeMessage(int top, int width)
{
    const Places &at = m_layout == Layout::Titled ? titledPlaces : fixedPlaces;
    // The labels' places in the area, from its top down.
    const auto place = [top, width](QLabel *label, int y, int least, int room = 0) {
        const int height = qMax(least, label->heightForWidth(width) + room);
        label->setGeometry(0, y - top, width, height);
        return y + height;
    };
    int bottom = 0;
    if (m_messageForm == MessageForm::TwoPart) {
        const int headingEnd = place(m_heading, at.headingY, at.headingHeight, at.headingRoom);
        bottom = place(m_text, qMax(at.textY, headingEnd + at.textGap), at.textHeight);
        m_message->setGeometry(0, at.messageY - top, width, at.messageHeight);
    } else {
        bottom = place(m_message, at.messageY, at.messageHeight);
    }
    return bottom - top;
}

int CommonDialog::placeBelow(int bottom)
{
    const bool titled = m_layout == Layout::Titled;
    const Places &at = titled ? titledPlaces : fixedPlaces;
    // A button is as wide as its text needs, at least 114; the titled
    // layout keeps its buttons' right side at 450, the fixed one centres
    // them, 20 apart.
    const auto fitWidth = [](QPushButton *button) {
        button->setFixedWidth(qMax(114, button->fontMetrics().horizontalAdvance(button->text()) + 16));
        return button->width();
    };
    const int noWidth = fitWidth(m_no), yesWidth = fitWidth(m_yes), closeWidth = fitWidth(m_close);
    // The caption's room for its longest text, whatever it shows now.
    const int captionHeight =
        qMax(titled ? 20 : 33, m_caption->fontMetrics()
                                   .boundingRect(0, 0, 2000, 2000, Qt::AlignCenter, QStringLiteral("100%"))
                                   .height());

    // The buttons' row below the message: the titled layout keeps a
    // progress bar at least at 177 and the busy indicator at least at 125,
    // the fixed layout everything at least at 116.
    int row = bottom + at.buttonGap;
    int panelHeight = 0;
    if (titled) {
        if (m_buttonForm == ButtonForm::Progress)
            row = qMax(row, 177);
        const int busyY = qMax(125, row);
        m_busy->move((panelWidth - m_busy->width()) / 2, busyY);
        m_progress->move(60, row);
        m_caption->setGeometry(69, row + 25, 342, captionHeight);
        panelHeight = m_buttonForm == ButtonForm::Progress ? row + 71 : row + 56;
        if (m_buttonForm == ButtonForm::Busy)
            panelHeight = qMax(panelHeight, busyY + m_busy->height() + 19);
        m_yes->move(450 - yesWidth, row);
        m_no->move(450 - yesWidth - 20 - noWidth, row);
        m_close->move(450 - closeWidth, row);
    } else {
        row = qMax(row, 116);
        m_busy->move((panelWidth - m_busy->width()) / 2, row);
        m_progress->move(60, row - 2);
        m_caption->setGeometry(20, row + 8, 440, captionHeight);
        m_no->move(panelWidth / 2 - (noWidth + 20 + yesWidth) / 2, row);
        m_yes->move(m_no->x() + noWidth + 20, row);
        m_close->move((panelWidth - closeWidth) / 2, row);
        panelHeight = qMax(at.minimumPanelHeight, row + 64);
    }
    return panelHeight;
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
    m_messageForm = MessageForm::TwoPart;
    m_heading->setText(heading);
    m_text->setText(text);
    m_heading->show();
    m_text->show();
    m_message->hide();
    relayout();
}

void CommonDialog::setMessage(const QString &text)
{
    m_messageForm = MessageForm::Single;
    m_heading->hide();
    m_text->hide();
    m_message->setText(text);
    m_message->show();
    relayout();
}

void CommonDialog::showChoiceButtons(const QString &noText, const QString &yesText)
{
    m_buttonForm = ButtonForm::Choice;
    m_no->setText(noText);
    m_yes->setText(yesText);
    m_no->show();
    m_yes->show();
    m_close->hide();
    m_progress->hide();
    m_caption->hide();
    m_busy->hide();
    m_busy->setAnimating(false);
    relayout();
}

void CommonDialog::showCloseButton(const QString &text)
{
    m_buttonForm = ButtonForm::Close;
    m_no->hide();
    m_yes->hide();
    m_close->setText(text);
    m_close->show();
    m_progress->hide();
    m_caption->hide();
    m_busy->hide();
    m_busy->setAnimating(false);
    relayout();
}

void CommonDialog::showProgress()
{
    m_buttonForm = ButtonForm::Progress;
    m_no->hide();
    m_yes->hide();
    m_close->hide();
    m_progress->show();
    m_caption->show();
    m_busy->hide();
    m_busy->setAnimating(false);
    relayout();
}

void CommonDialog::showBusy()
{
    m_buttonForm = ButtonForm::Busy;
    m_no->hide();
    m_yes->hide();
    m_close->hide();
    m_progress->hide();
    m_caption->hide();
    m_busy->show();
    m_busy->setAnimating(true);
    relayout();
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
