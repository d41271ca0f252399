#pragma once

#include <QMessageBox>

// A message box for a message that can hold a file's path or a name that
// came from a device. The message is plain text (a device's text is never
// markup), and it wraps as the wrapping label wraps (keepNamesWhole): a
// hyphenated name such as "studio-monitor-calibration-look-up-table.cube" or
// "data-bd6c.bin" stays whole, and a path breaks at its separators after the
// first, never after its leading "/".
//
// message() is the message as given; text() is the text the box lays out,
// the message with keepNamesWhole's marks (they have no width and draw
// nothing). The marks stay inside the program (keepLineBreakMarksInside):
// screen readers are given the message, and what the user selects in the
// box and copies or drags out comes without them.
class MessageBox : public QMessageBox
{
    Q_OBJECT

public:
    MessageBox(Icon icon, const QString &title, const QString &message, StandardButtons buttons = NoButton,
               QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};
