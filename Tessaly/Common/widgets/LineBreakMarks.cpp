#include "widgets/LineBreakMarks.h"

#include "style/LineBreaks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

namespace {

const QString guardName = QStringLiteral("lineBreakMarksGuard");

// Takes the marks out of what was just copied from the label's selection.
void cleanCopy(const QLabel *label, QClipboard::Mode mode)
{
    if (!label->hasSelectedText())
        return;
    // A copy holds the selection as plain text: its paragraph and line
    // separators as line breaks, its no-break spaces as spaces.
    QString selected = label->selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
    selected.replace(QChar::Nbsp, QLatin1Char(' '));
    // Only a copy of this selection is changed; putting the clean text there
    // signals again, and then there is nothing left to clean.
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString copied = clipboard->text(mode);
    if (copied == selected && copied != withoutLineBreakMarks(copied))
        clipboard->setText(withoutLineBreakMarks(copied), mode);
}

} // namespace

void keepLineBreakMarksInside(QLabel *label, const QString &text)
{
    label->setAccessibleName(text);
    // One guard per label, which goes with it.
    if (label->findChild<QObject *>(guardName, Qt::FindDirectChildrenOnly))
        return;
    auto *guard = new QObject(label);
    guard->setObjectName(guardName);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, guard,
                     [label](QClipboard::Mode mode) { cleanCopy(label, mode); });
}

void setTextKeepingNamesWhole(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(keepNamesWhole(text));
    keepLineBreakMarksInside(label, text);
}
