#include "widgets/LineBreakMarks.h"

#include "style/LineBreaks.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

namespace {

const QString guardName = QStringLiteral("lineBreakMarksGuard");

// The label's selection as a copy or a drag of it holds it in plain text:
// its paragraph and line separators as line breaks, its no-break spaces as
// spaces. The marks are still in it.
QString selectionAsPlainText(const QLabel *label)
{
    QString selected = label->selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
    selected.replace(QChar::Nbsp, QLatin1Char(' '));
    return selected;
}

// Takes the marks out of what was just copied from the label's selection.
void cleanCopy(const QLabel *label, QClipboard::Mode mode)
{
    if (!label->hasSelectedText())
        return;
    // Only a copy of this selection is changed; putting the clean text there
    // signals again, and then there is nothing left to clean.
    const QString selected = selectionAsPlainText(label);
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString copied = clipboard->text(mode);
    if (copied == selected && copied != withoutLineBreakMarks(copied))
        clipboard->setText(withoutLineBreakMarks(copied), mode);
}

// Keeps the marks out of what the user takes from one label. A copy is put
// back on the clipboard without them. A drag of the selection is started
// here, with the selection without them, where Qt would start its own
// (which would carry them): when the mouse, pressed on the selection, moves
// further than the drag distance with its left button held. Qt keeps the
// selection as it was on such a press, and only then.
class MarksGuard : public QObject
{
public:
    explicit MarksGuard(QLabel *label) : QObject(label), m_label(label)
    {
        setObjectName(guardName);
        connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
                [label](QClipboard::Mode mode) { cleanCopy(label, mode); });
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // A press soon after selects the whole paragraph instead.
            m_sinceDoubleClick.start();
            m_onSelection = false;
            break;
        case QEvent::MouseButtonPress:
            pressed(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseMove: {
            auto *move = static_cast<QMouseEvent *>(event);
            if (!(move->buttons() & Qt::LeftButton)) {
                m_onSelection = m_dragged = false;
                break;
            }
            // The rest of a press whose selection was dragged: Qt's own
            // drag is not started after ours.
            if (m_dragged) {
                move->accept();
                return true;
            }
            if (m_onSelection &&
                (move->pos() - m_pressPos).manhattanLength() > QApplication::startDragDistance()) {
                m_onSelection = false;
                if (m_label->hasSelectedText() && m_label->selectionStart() == m_selectionStart &&
                    m_label->selectedText() == m_selection) {
                    move->accept();
                    dragSelection();
                    return true;
                }
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            m_onSelection = m_dragged = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void pressed(const QMouseEvent *press)
    {
        const bool afterDoubleClick = m_sinceDoubleClick.isValid() &&
                                      m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval();
        // A press with Shift extends the selection rather than dragging it.
        m_onSelection = press->button() == Qt::LeftButton && press->modifiers() != Qt::ShiftModifier &&
                        !afterDoubleClick && (m_label->textInteractionFlags() & Qt::TextSelectableByMouse) &&
                        m_label->hasSelectedText();
        m_dragged = false;
        m_pressPos = press->pos();
        m_selectionStart = m_label->selectionStart();
        m_selection = m_label->selectedText();
    }

    void dragSelection()
    {
        m_dragged = true;
        auto *data = new QMimeData;
        data->setText(withoutLineBreakMarks(selectionAsPlainText(m_label)));
        auto *drag = new QDrag(m_label);
        drag->setMimeData(data);
        // The drag runs an event loop of its own, in which the label (and
        // this guard with it) may go: nothing of either is touched after it.
        drag->exec(Qt::CopyAction);
    }

    QLabel *m_label;
    // The left button was pressed on the selection (m_selection, from
    // m_selectionStart) at m_pressPos.
    bool m_onSelection = false;
    bool m_dragged = false;
    QPoint m_pressPos;
    int m_selectionStart = -1;
    QString m_selection;
    QElapsedTimer m_sinceDoubleClick;
};

} // namespace

void keepLineBreakMarksInside(QLabel *label, const QString &text)
{
    label->setAccessibleName(text);
    // One guard per label, which goes with it.
    if (!label->findChild<QObject *>(guardName, Qt::FindDirectChildrenOnly))
        new MarksGuard(label);
}

void setTextKeepingNamesWhole(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(keepNamesWhole(text));
    keepLineBreakMarksInside(label, text);
}
