/*
 * VorlantOverlayDialog covers its parent with a translucent backdrop and centres on it a
 * fixed-width white frame with a title bar. An event filter on the parent refits both whenever the
 * parent is resized. Subclasses make message labels and buttons through makeMessage and
 * makeButton, which record where each part was first placed. Each setKind fills in the texts and
 * calls fitTexts, which works out heights afresh from those recorded places, so growth from
 * earlier texts never adds up. The preset dialog always shows two buttons; the still-frame dialog
 * swaps them for a single Close when there is nothing to confirm.
 */
#include "card/VorlantConfirmDialogs.h"

#include "style/LookAndFeel.h"
#include "widgets/CardPushButton.h"

#include <QEvent>
#include <QLabel>

namespace {

// Width of both the frame and its title bar; the 342-pixel title and message labels start at x 69,
// so (480 - 342) / 2 leaves equal margins on each side.
constexpr int dialogWidth = 480;

} // namespace

VorlantOverlayDialog::VorlantOverlayDialog(const Names &names, int frameHeight, QWidget *parent)
    : QFrame(parent), m_parent(parent), m_frame(new QFrame(this)), m_frameHeight(frameHeight)
{
    setObjectName(QLatin1String(names.background));
    // Alpha 150 of 255 makes the backdrop translucent, so the page stays faintly visible.
    setStyleSheet(QStringLiteral("#%1 { background: %2; }")
                      .arg(QLatin1String(names.background), rgbaColourName(paletteGrey23, 150)));

    m_frame->setObjectName(QLatin1String(names.frame));
    m_frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: none; border-radius: 10; background-color: %2; }")
            .arg(QLatin1String(names.frame), QStringLiteral("white")));
    // The subclass's frame height stays fixed until fitTexts adds what the messages grew.
    m_frame->setFixedSize(dialogWidth, frameHeight);

    auto *titleBar = new QFrame(m_frame);
    titleBar->setObjectName(QLatin1String(names.titleBar));
    titleBar->setStyleSheet(QStringLiteral("#%1 {\tbackground: %2; border-width: 10; border-top-left-radius: 10; "
                                           "border-top-right-radius: 10; \tborder-bottom-color: %3; "
                                           "border-bottom-width:1px; border-bottom-style:solid; }")
                                .arg(QLatin1String(names.titleBar), panelColourName(), separatorColourName()));
    // A 40-pixel bar along the frame's top, with top corners rounded to the frame's radius of 10.
    titleBar->setGeometry(0, 0, dialogWidth, 40);

    m_title = makeLabel(1, paletteGrey71, m_frame);
    m_title->setObjectName(QLatin1String(names.titleText));
    m_title->setStyleSheet(
        QStringLiteral("#%1 { background-color: transparent; }").arg(QLatin1String(names.titleText)));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(69, 0, 342, 40);

    // m_parent is a QPointer, so after the parent is destroyed it reads null and fitToParent does
    // nothing.
    if (parent)
        parent->installEventFilter(this);
    fitToParent();
}

void VorlantOverlayDialog::fitToParent()
{
    if (!m_parent)
        return;
    setGeometry(0, 0, m_parent->width(), m_parent->height());
    // E.g. a parent of 800 x 600 and a frame of 480 x 176 place the frame at (160, 212).
    m_frame->move((width() - m_frame->width()) / 2, (height() - m_frame->height()) / 2);
}

bool VorlantOverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parent && event->type() == QEvent::Resize)
        fitToParent();
    // Resize events are only watched; they always go on to the base filter.
    return QFrame::eventFilter(watched, event);
}

CardPushButton *VorlantOverlayDialog::makeButton(const QString &text, int x, int y)
{
    auto *button = new CardPushButton(text, m_frame);
    button->applyStyleSheet();
    button->move(x, y);
    // The first position is kept so that fitTexts can always shift from it.
    m_buttons.append({button, QPoint(x, y)});
    return button;
}

QLabel *VorlantOverlayDialog::makeMessage(int fontRole, const QColor &colour, int x, int y, int height)
{
    QLabel *label = makeLabel(fontRole, colour, m_frame);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The first geometry is kept as the baseline for fitTexts.
    label->setGeometry(x, y, 342, height);
    m_messages.append({label, label->geometry()});
    return label;
}

void VorlantOverlayDialog::fitTexts()
{
    // The messages lie one under the other, the buttons under them all.
    int grown = 0;
    for (const auto &message : m_messages) {
        const QRect place = message.second;
        // An empty text keeps its first height; otherwise the wrapped text's height at the label's
        // width is used, never below that first height.
        const int height = message.first->text().isEmpty()
                               ? place.height()
                               : qMax(place.height(), message.first->heightForWidth(place.width()));
        message.first->setGeometry(place.x(), place.y() + grown, place.width(), height);
        // E.g. a 20-pixel message at y 70 whose text needs 40 grows by 20, so a button first at y
        // 120 moves to 140 and a 176-pixel frame becomes 196.
        grown += height - place.height();
    }
    for (const auto &button : m_buttons)
        button.first->move(button.second.x(), button.second.y() + grown);
    m_frame->setFixedSize(dialogWidth, m_frameHeight + grown);
    // The taller frame is centred again.
    fitToParent();
}

// ------------------------------------------------------------- presets

PresetConfirmDialog::PresetConfirmDialog(QWidget *parent)
    : VorlantOverlayDialog({"presetConfirmDialogBackground", "presetConfirmDialogFrame", "presetDialogTitle",
                            "presetDialogTitleText"},
                           176, parent)
{
    // One message of 20 pixels at y 70, with both buttons at y 120 inside a 176-pixel frame.
    m_message = makeMessage(3, paletteGrey94, 30, 70, 20);
    m_cancel = makeButton(tr("Cancel"), 202, 120);
    m_accept = makeButton(tr("Load"), 336, 120);
    connect(m_cancel, &QAbstractButton::clicked, this, &VorlantOverlayDialog::cancelClicked);
    connect(m_accept, &QAbstractButton::clicked, this, &VorlantOverlayDialog::acceptClicked);
}

void PresetConfirmDialog::setKind(int preset, int kind)
{
    QString title;
    QString message;
    QString accept;
    switch (kind) {
    case 0:
        title = tr("Recall Preset");
        message = tr("Would you like to recall Preset %1?").arg(preset);
        accept = tr("Recall");
        break;
    case 1:
        title = tr("Save Preset");
        message = tr("Would you like to save Preset %1?").arg(preset);
        accept = tr("Save");
        break;
    case 2:
        title = tr("Recall Factory Settings");
        message = tr("Reset all settings to factory defaults?");
        accept = tr("Reset");
        break;
    // Any other kind returns before anything on screen changes.
    default:
        return;
    }
    titleLabel()->setText(title);
    m_message->setText(message);
    // Both buttons are shown and their texts are set again on each call; kind 2 ignores the preset
    // number.
    m_cancel->setText(tr("Cancel"));
    m_accept->setText(accept);
    m_cancel->show();
    m_accept->show();
    fitTexts();
}

// --------------------------------------------------------- still frames

StillFrameConfirmDialog::StillFrameConfirmDialog(QWidget *parent)
    : VorlantOverlayDialog({"StillFrameConfirmDialogBackground", "stillFrameConfirmDialogFrame",
                            "stillFrameDialogTitle", "stillFrameDialogTitleText"},
                           246, parent)
{
    // Two 40-pixel messages stacked at y 70 and 120, the warning in red; the three buttons share
    // the row at y 190.
    m_message = makeMessage(3, paletteGrey94, 30, 70, 40);
    m_warning = makeMessage(4, paletteRed, 30, 120, 40);
    m_cancel = makeButton(tr("Cancel"), 202, 190);
    m_close = makeButton(tr("Close"), 183, 190);
    m_accept = makeButton(tr("Accept"), 336, 190);
    connect(m_cancel, &QAbstractButton::clicked, this, &VorlantOverlayDialog::cancelClicked);
    // Close reports the same cancel as Cancel.
    connect(m_close, &QAbstractButton::clicked, this, &VorlantOverlayDialog::cancelClicked);
    connect(m_accept, &QAbstractButton::clicked, this, &VorlantOverlayDialog::acceptClicked);
}

void StillFrameConfirmDialog::setKind(int kind)
{
    // Both failure kinds show this list under their message.
    const QString formats = tr("Supported Formats: PNG, BMP, PBM, PGM, PPM, XBM, XPM");
    QString message;
    QString warning;
    QString accept;
    switch (kind) {
    case Capture:
        message = tr("You are about to capture and store a new still frame at the current resolution.");
        warning = tr("This action will overwrite any existing still at this resolution.");
        accept = tr("Capture");
        break;
    case Delete:
        message = tr("You are about to delete the stored still frame at the current resolution.");
        warning = tr("This action cannot be undone.");
        accept = tr("Delete");
        break;
    case SaveFailed:
        message = tr("Image failed to save!");
        warning = formats;
        break;
    case LoadFailed:
        message = tr("Image failed to load!");
        warning = formats;
        break;
    default:
        return;
    }
    titleLabel()->setText(tr("Still Frame"));
    m_message->setText(message);
    m_warning->setText(warning);
    // The failure kinds leave accept empty, so for SaveFailed Cancel and Accept are hidden and
    // only Close shows.
    const bool choice = !accept.isEmpty();
    m_cancel->setVisible(choice);
    m_accept->setVisible(choice);
    m_close->setVisible(!choice);
    // A hidden Accept keeps the text of the last kind that showed it.
    if (choice)
        m_accept->setText(accept);
    fitTexts();
}
