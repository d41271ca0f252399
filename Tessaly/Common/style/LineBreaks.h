#pragma once

#include <QString>
#include <Qt>

// Qt ends a line after any hyphen and after any slash, so a name such as
// "(avahi-daemon)" or "data-bd6c.bin" can be split in two, and a path such
// as "/home/user/..." can leave its leading "/" alone at a line's end.
// keepNamesWhole marks where a laid-out text must not break: after a hyphen
// that something follows, and after the "/" that a path starts with. A line then
// breaks between words, or inside a path after one of its later separators;
// only a piece wider than the whole line still breaks inside it, where the
// layout allows that.
//
// The marks are word joiners (U+2060), which have no width and draw
// nothing. They are for display only: a text that a user can copy keeps its
// own characters. With Qt::RichText, markup tags (from "<" to ">") are left
// as they are.
QString keepNamesWhole(const QString &text, Qt::TextFormat format = Qt::PlainText);

// The text without the marks that keepNamesWhole added.
QString withoutLineBreakMarks(const QString &text);
