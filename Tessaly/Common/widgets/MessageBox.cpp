/*
 * Keeps a message box's text plain and its names whole. The message is stored as given, and the
 * box's own label gets it as the text without marks for screen readers and copies.
 */
#include "widgets/MessageBox.h"

#include "style/LineBreaks.h"
#include "widgets/LineBreakMarks.h"

#include <QLabel>

MessageBox::MessageBox(Icon icon, const QString &title, const QString &message, StandardButtons buttons,
                       QWidget *parent)
    : QMessageBox(icon, title, QString(), buttons, parent)
{
    setTextFormat(Qt::PlainText);
    setMessage(message);
}

void MessageBox::setMessage(const QString &message)
{
    m_message = message;
    // QMessageBox::setText also sizes the box and its label for the text.
    setText(keepNamesWhole(message));
    if (auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        keepLineBreakMarksInside(label, message);
}
