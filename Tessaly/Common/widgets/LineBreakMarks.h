#pragma once

#include <QString>

class QLabel;

// For a label of Qt's own that the user may select text in (a message box's
// text, a report), whose text holds keepNamesWhole's marks
// (style/LineBreaks.h) so that its wrapped lines keep names whole: keeps the
// marks inside the program. A screen reader is given `text`, the text
// without them; what the user selects in the label and copies (to the
// clipboard or, on X11, the selection) is put there without them, and a
// selection dragged out of the label carries it without them, so a copied
// or dropped path is the path.
void keepLineBreakMarksInside(QLabel *label, const QString &text);

// Shows the plain `text` in the label with its names kept whole
// (keepNamesWhole) and keeps the marks inside the program, as above.
void setTextKeepingNamesWhole(QLabel *label, const QString &text);
