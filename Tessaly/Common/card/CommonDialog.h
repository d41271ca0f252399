#pragma once

#include "widgets/TessalyDialog.h"

class BusyButton;
class CardPushButton;
class QLabel;
class QProgressBar;
class QScrollArea;

// The plug-ins' one dialog shape, laid over the main window: an optional
// title bar, a message (a heading with a wrapped text, or one line) and below
// it two choice buttons, a single Close button, a progress bar with its
// percentage, or a busy indicator. Derived dialogs pick a message form and a
// button form before they show the dialog.
//
// The titled layout places and sizes its parts by the message and button
// form. The fixed layout (the mini and video-over-IP plug-ins' dialogs) has
// no title bar and a 480 × 180 panel in every form.
//
// In both layouts the places and sizes are those of texts that fit: a text
// that needs more room (a long reason, a folder's path, a larger font) wraps,
// within words where it must, and its label grows; what lies below it moves
// down and the panel grows with it, so no text is cut or covered. The panel
// grows as far as the window leaves room for it; a message longer than that
// scrolls in its place (the title and buttons stay). A message label given
// another text while the dialog is shown is laid out the same way.
class CommonDialog : public TessalyDialog
{
    Q_OBJECT

public:
    enum class Layout { Titled, Fixed };

    explicit CommonDialog(QWidget *parent, Layout layout = Layout::Titled);

    // Shows the title (the fixed layout has no title bar and ignores it).
    void setTitle(const QString &title);
    // The two-part message: a heading over a wrapped text.
    void setMessage(const QString &heading, const QString &text);
    // The one-line message.
    void setMessage(const QString &text);

    void showChoiceButtons(const QString &noText, const QString &yesText);
    void showCloseButton(const QString &text);
    void showProgress();
    void showBusy();

    Layout layout() const { return m_layout; }
    bool isIndeterminate() const { return m_indeterminate; }

    QFrame *titleBar() const { return m_titleBar; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *headingLabel() const { return m_heading; }
    QLabel *textLabel() const { return m_text; }
    QLabel *messageLabel() const { return m_message; }
    // The area the message labels lie in, which scrolls a message higher
    // than the window leaves room for.
    QScrollArea *messageArea() const { return m_messageArea; }
    QLabel *progressCaption() const { return m_caption; }
    CardPushButton *noButton() const { return m_no; }
    CardPushButton *yesButton() const { return m_yes; }
    CardPushButton *closeButton() const { return m_close; }
    QProgressBar *progressBar() const { return m_progress; }
    BusyButton *busyIndicator() const { return m_busy; }

signals:
    void yesClicked();
    void noClicked();
    void closeClicked();

public slots:
    // A negative percent runs the bar as a busy bar with the caption "...";
    // zero or more shows that percentage.
    void setProgress(int percent);

protected:
    // Places every part for the message form, the button form and the texts.
    void relayout() override;

private:
    enum class MessageForm { TwoPart, Single };
    enum class ButtonForm { Unchosen, Choice, Close, Progress, Busy };
    // Places the message's labels in the message area at a label width,
    // the area's top at `top` of the panel; the height they take.
    int placeMessage(int top, int width);
    // Places the buttons, the progress bar and its caption and the busy
    // indicator under a message that ends at `bottom`; the panel's height.
    int placeBelow(int bottom);

    Layout m_layout;
    MessageForm m_messageForm = MessageForm::TwoPart;
    ButtonForm m_buttonForm = ButtonForm::Unchosen;
    QFrame *m_titleBar;
    QLabel *m_title;
    QScrollArea *m_messageArea;
    QWidget *m_messageBody;
    QLabel *m_heading;
    QLabel *m_text;
    QLabel *m_message;
    QLabel *m_caption;
    CardPushButton *m_no;
    CardPushButton *m_yes;
    CardPushButton *m_close;
    QProgressBar *m_progress;
    BusyButton *m_busy;
    bool m_indeterminate = false;
};
