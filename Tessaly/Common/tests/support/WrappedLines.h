#pragma once

// Where the lines of a text shown by a Qt label end, for tests of texts that
// hold a file's path or a device's name (a message box's text, for one): a
// name such as "studio-monitor-calibration-look-up-table.cube" must stay
// whole, and a path must not leave its leading "/" at a line's end.

#include "style/LineBreaks.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <map>
#include <string>
#include <vector>

namespace WrappedLines {

// The lines the label shows at its width, as it has laid them out: each
// with the characters of the text it shows, without keepNamesWhole's marks;
// a line that a line break of the text ends keeps its "\n". Call it once
// the label has painted (grab() it).
inline QStringList lines(const QLabel *label)
{
    QStringList found;
    const auto add = [&found](const QString &piece) {
        found.append(withoutLineBreakMarks(piece).replace(QChar::LineSeparator, QLatin1Char('\n')));
    };
    // A label whose text can be selected lays it out in a document of its own.
    if (const auto *document = label->findChild<QTextDocument *>()) {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i)
                add(block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength()));
            if (block.next().isValid() && !found.isEmpty())
                found.last() += QLatin1Char('\n');
        }
        return found;
    }
    // Otherwise it draws the text as QPainter::drawText does: with word
    // wrap, lines as a QTextLayout of its font breaks them between words.
    QString shown = label->text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, label->font());
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        add(shown.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return found;
}

// Whether a text's line may end after its first `end` characters: after a
// space, a tab or a line break, or after a path's "/" that is not its first
// (the first follows a space, an opening bracket or quote, or starts the
// text).
inline bool mayEndLine(const QString &text, int end)
{
    const QChar last = text.at(end - 1);
    if (last.isSpace())
        return true;
    if (last != QLatin1Char('/') || end < 2)
        return false;
    const QChar before = text.at(end - 2);
    return !before.isSpace() && !QStringLiteral("([{\"'\u201c\u2018").contains(before);
}

// The last word of each line but the last that ends elsewhere; a line set
// that does not add up to the text is one wrong end of its own.
inline std::vector<std::string> wrongEnds(const QString &text, const QStringList &lines)
{
    if (lines.join(QString()) != text)
        return {"(lines that are not the text: " + lines.join(QLatin1Char('|')).toStdString() + ")"};
    std::vector<std::string> found;
    int end = 0;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        end += lines.at(i).size();
        if (!mayEndLine(text, end))
            found.push_back(lines.at(i).split(QLatin1Char(' ')).last().toStdString());
    }
    return found;
}

// The narrowest width at which every piece of `text` between two places
// where a line may end fits on a line.
inline int narrowestWidth(const QString &text, const QFontMetrics &metrics)
{
    int widest = 0;
    for (int start = 0, end = 1; end <= text.size(); ++end) {
        if (end == text.size() || mayEndLine(text, end)) {
            widest = qMax(widest, metrics.horizontalAdvance(text.mid(start, end - start).trimmed()));
            start = end;
        }
    }
    return widest;
}

// The wrong line ends of the label's text, laid out by the label at every
// width from the narrowest that holds its pieces to that of its widest
// line, each word with the first width at which it ends a line. The label
// keeps the last width.
inline std::map<std::string, int> wrongEndsAtEveryWidth(QLabel *label)
{
    const QString text = withoutLineBreakMarks(label->text());
    const QFontMetrics metrics(label->font());
    int full = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        full = qMax(full, metrics.horizontalAdvance(line));
    const int margins = label->width() - label->contentsRect().width() + 4;
    std::map<std::string, int> found;
    for (int width = narrowestWidth(text, metrics) + margins; width <= full + margins; ++width) {
        label->setFixedWidth(width);
        label->grab(); // lays the text out at that width
        for (const std::string &word : wrongEnds(text, lines(label)))
            found.emplace(word, width);
    }
    return found;
}

} // namespace WrappedLines
