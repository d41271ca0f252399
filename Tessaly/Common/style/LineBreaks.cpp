#include "style/LineBreaks.h"

namespace {

constexpr QChar wordJoiner(0x2060);

// A "/" after one of these starts a path (its root), rather than
// separating two of its names.
bool startsWord(QChar previous)
{
    return previous.isSpace() || QStringLiteral("([{\"'\u201c\u2018").contains(previous);
}

} // namespace

QString keepNamesWhole(const QString &text, Qt::TextFormat format)
{
    const bool markup = format == Qt::RichText;
    QString marked;
    marked.reserve(text.size() + 8);
    bool inTag = false;
    // The last character shown before this one; a text begins as after a space.
    QChar previous = QLatin1Char(' ');
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        marked.append(c);
        if (markup && (inTag || c == QLatin1Char('<'))) {
            inTag = c != QLatin1Char('>');
            continue;
        }
        const bool beforeMore = i + 1 < text.size() && !text.at(i + 1).isSpace();
        const bool joined = c == QLatin1Char('-') || (c == QLatin1Char('/') && startsWord(previous));
        if (joined && beforeMore)
            marked.append(wordJoiner);
        previous = c;
    }
    return marked;
}

QString withoutLineBreakMarks(const QString &text)
{
    QString plain = text;
    plain.remove(wordJoiner);
    return plain;
}
