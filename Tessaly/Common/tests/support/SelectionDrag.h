#pragma once

// What a user drags out of a label whose text can be selected: the
// selection is pressed on, a character inside it, and the mouse moved with
// the button held until a drag starts, as Qt starts one from selected text.
// The platform runs the drag (offscreen it ends at once); what it carries is
// what a drop target would be given.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace SelectionDrag {

struct Dragged
{
    bool started = false;
    QStringList formats;
    QString text, html;
};

// Where, in the label, the character at `position` of its text is drawn:
// the middle of its line, half-way across it.
inline QPoint characterPoint(const QLabel *label, const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const int inBlock = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    const QPointF blockTopLeft = document->documentLayout()->blockBoundingRect(block).topLeft();
    const QPointF inDocument(blockTopLeft.x() + (line.cursorToX(inBlock) + line.cursorToX(inBlock + 1)) / 2,
                             blockTopLeft.y() + line.y() + line.height() / 2);
    // The label lays its document out in its contents less its margin,
    // indented, and placed vertically by its alignment.
    QRectF area = QRectF(label->contentsRect())
                      .adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (label->indent() > 0 && (align & Qt::AlignLeft))
        area.setLeft(area.left() + label->indent());
    const qreal height = document->documentLayout()->documentSize().height();
    qreal top = area.top();
    if (align & Qt::AlignVCenter)
        top += qMax((area.height() - height) / 2, qreal(0));
    else if (align & Qt::AlignBottom)
        top += qMax(area.height() - height, qreal(0));
    return QPointF(area.left() + inDocument.x(), top + inDocument.y()).toPoint();
}

// Presses the left button at `from`, moves the mouse with it held to `to`
// and releases it there; what a drag started meanwhile carried.
inline Dragged pressMoveRelease(QLabel *label, const QPoint &from, const QPoint &to)
{
    Dragged dragged;
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, label->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    // A drag is the label's child until the event loop deletes it.
    const QList<QDrag *> drags = label->findChildren<QDrag *>();
    EXPECT_LE(drags.size(), 1) << "more than one drag started";
    if (!drags.isEmpty() && drags.first()->mimeData()) {
        const QMimeData *data = drags.first()->mimeData();
        dragged.started = true;
        dragged.formats = data->formats();
        dragged.text = data->text();
        dragged.html = data->html();
    }
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, to);
    qDeleteAll(drags);
    return dragged;
}

// The label's document, where its text can be selected.
inline const QTextDocument *selectableDocument(const QLabel *label)
{
    const auto *document = label->findChild<QTextDocument *>();
    if (!document)
        ADD_FAILURE() << "the label's text cannot be selected";
    return document;
}

// Selects `length` characters of the label's text from `start` and drags
// them out of the label.
inline Dragged drag(QLabel *label, int start, int length)
{
    const QTextDocument *document = selectableDocument(label);
    if (!document)
        return Dragged();
    label->setSelection(start, length);
    const QPoint from = characterPoint(label, document, start + length / 2);
    const QPoint to = from + QPoint(0, 2 * QApplication::startDragDistance() + 2);
    const Dragged dragged = pressMoveRelease(label, from, to);
    label->setSelection(0, 0);
    return dragged;
}

} // namespace SelectionDrag
