#pragma once

#include <QFrame>
#include <QPointer>

// A dialog shown inside the main window: a translucent overlay that covers
// the whole window, darkens it and holds a white rounded panel in its centre.
// The overlay follows every resize of the window.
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

public slots:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QFrame *m_panel;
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
