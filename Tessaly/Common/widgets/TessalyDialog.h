#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

// A dialog shown inside the main window: a translucent overlay that covers
// the whole window, darkens it and holds a white rounded panel in its centre.
// The overlay follows every resize of the window.
//
// The dialog lays itself out again whenever what it shows may need another
// size: when it is shown, when the window changes size, and when a part of
// its panel asks for another size while shown (a label given a longer text,
// a larger font). A text that changes while the dialog is open is so laid
// out as the same text given before it opened.
class TessalyDialog : public QFrame
{
    Q_OBJECT

public:
    explicit TessalyDialog(QWidget *window);

    // The white panel that subclasses put their content into.
    QFrame *panel() const { return m_panel; }

    // Sizes the overlay to the window and centres the panel (the panel first
    // takes its size hint).
    void fitToWindow();
    // The most height the panel may take: the window's, less a margin above
    // and below; unbounded without a window.
    int panelRoom() const;

public slots:
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    // Lays the panel out for what it shows now; the dialog calls it in the
    // cases above. Here the panel takes its content's size (fitToWindow).
    virtual void relayout();
    // A widget inside the panel whose own parts (its labels) are placed by
    // relayout rather than by a layout: a part of it that asks for another
    // size lays the dialog out again, as a part of the panel does.
    void followPartsOf(QWidget *container);
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QFrame *m_panel;
    QList<QObject *> m_followed;
};

// The titled panel of a main-window menu entry: the title over a separator
// over the entry's content. It fits and shows itself when made.
class MainWindowDialog : public TessalyDialog
{
public:
    MainWindowDialog(const QString &title, QWidget *content, QWidget *window);

    QWidget *content() const { return m_content; }

private:
    QPointer<QWidget> m_content;
};
