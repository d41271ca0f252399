#pragma once

// Whether a dialog shows all of its text, for the dialog tests of every
// deliverable: each visible label of the dialog's panel holds its text (the
// height its text needs at its width, and for a label that does not wrap the
// width too), lies inside the panel, and overlaps no visible button, progress
// bar or other text; each visible button holds its text; the panel lies
// inside the window it is shown over. A label in a scroll area is looked at
// where the area shows it, and the area must scroll to its last line. The tests render
// every state of their dialogs offscreen, with long texts and with fonts
// enlarged, and look at the problems this finds. With PM_DIALOG_SHOTS set to
// a folder, each state's picture is saved there for a person to look at.

#include "style/FrameworkResources.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include <ostream>

// The problems found, one a line, when a test's expectation fails.
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << "\n  " << list.join(QStringLiteral("\n  ")).toStdString();
}

inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace DialogFit {

// A dialog test's window: the main window's smallest size, shown, with the
// framework's pictures and fonts.
class Fixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerFrameworkResources();
        registerApplicationFonts();
    }

    void SetUp() override
    {
        window.resize(780, 680);
        window.show();
    }

    QWidget window;
};

// A path of 120 characters, as a missing firmware package's folder may have.
inline QString longPath()
{
    QString path =
        QStringLiteral("/home/a-user-with-a-long-name/Programs/Pellomaris Vorlant Setup/Tessaly/PlugIns/");
    while (path.size() < 110)
        path += QStringLiteral("Deeper/");
    path += QStringLiteral("Resources");
    return path.left(120);
}

// A device name of the longest kind a device keeps (63 characters).
inline QString longDeviceName()
{
    return QStringLiteral("Studio B Rack 4 Converter Bank Left Lower Shelf Unit Number 0042").left(63);
}

// Makes the fonts of every label and button under `root` `factor` times
// larger, as a user's larger fonts would; the dialog lays itself out again
// when its texts are set next.
inline void enlargeFonts(QWidget *root, qreal factor)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QAbstractButton *>(widget))
            continue;
        QFont font = widget->font();
        if (font.pixelSize() > 0)
            font.setPixelSize(qRound(font.pixelSize() * factor));
        else
            font.setPointSizeF(font.pointSizeF() * factor);
        widget->setFont(font);
    }
}

// The widget's rectangle in `panel`'s coordinates.
inline QRect rectIn(const QWidget *widget, const QWidget *panel)
{
    return QRect(widget->mapTo(panel, QPoint(0, 0)), widget->size());
}

inline QString describe(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return QStringLiteral("label \"%1\"").arg(label->text().left(50));
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return QStringLiteral("button \"%1\" (%2)").arg(button->text(), widget->metaObject()->className());
    return QString::fromLatin1(widget->metaObject()->className());
}

// The height and, for a label that does not wrap (or wraps only between
// words), the width its text needs; 0 for a width that cannot be too small.
inline QSize neededSize(const QLabel *label)
{
    const int width = label->contentsRect().width();
    if (label->wordWrap() && label->metaObject() == &QLabel::staticMetaObject) {
        // Qt's own wrapping breaks only between words: a longer word runs
        // past the label's side. (A label class of its own that wraps gives
        // the height its wrapping needs.)
        const QRect bounds = label->fontMetrics().boundingRect(
            QRect(0, 0, width, 1 << 20), int(label->alignment()) | Qt::TextWordWrap, label->text());
        return QSize(bounds.width() + (label->width() - width), label->heightForWidth(label->width()));
    }
    if (label->hasHeightForWidth())
        return QSize(0, label->heightForWidth(label->width()));
    return label->sizeHint();
}

// The scroll area between the widget and `panel` that shows it; null when
// there is none.
inline QScrollArea *scrollAreaOf(const QWidget *widget, const QWidget *panel)
{
    for (QWidget *w = widget->parentWidget(); w && w != panel; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    }
    return nullptr;
}

// Where the widget is seen in `panel`: in a scroll area, what the area shows
// of it at once (the rest is seen by scrolling).
inline QRect shownRect(const QWidget *widget, const QWidget *panel)
{
    QRect place = rectIn(widget, panel);
    if (const QScrollArea *area = scrollAreaOf(widget, panel))
        place &= rectIn(area->viewport(), panel);
    return place;
}

// What keeps a label in a scroll area from being read whole by scrolling:
// the label lies outside the area's content, or runs past the area's side,
// or the area cannot scroll to the content's end. Empty when none.
inline QString unreachable(const QLabel *label, const QScrollArea *area)
{
    const QWidget *content = area->widget();
    if (!content || !content->isAncestorOf(label))
        return QStringLiteral("is not in its scroll area's content");
    const QRect place(label->mapTo(content, QPoint(0, 0)), label->size());
    if (!content->rect().contains(place))
        return QStringLiteral("lies outside its scroll area's content");
    if (place.right() >= area->viewport()->width())
        return QStringLiteral("runs past its scroll area's side");
    const int hidden = content->height() - area->viewport()->height();
    const QScrollBar *bar = area->verticalScrollBar();
    if (hidden > 0 && (!bar->isVisible() || bar->maximum() < hidden))
        return QStringLiteral("cannot be scrolled to its end (%1 pixels hidden)").arg(hidden);
    return QString();
}

// What does not fit in the dialog whose panel is `panel`; empty when
// everything does.
inline QStringList problems(QWidget *panel)
{
    QStringList found;
    if (const QWidget *window = panel->isWindow() ? nullptr : panel->parentWidget()) {
        if (!window->rect().contains(panel->geometry()))
            found << QStringLiteral("the panel (%1 x %2) runs out of the window (%3 x %4)")
                         .arg(panel->width())
                         .arg(panel->height())
                         .arg(window->width())
                         .arg(window->height());
    }
    QList<QLabel *> labels;
    QList<QWidget *> controls;
    for (QWidget *widget : panel->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(panel))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (!label->text().isEmpty())
                labels.append(label);
        } else if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QProgressBar *>(widget)) {
            controls.append(widget);
        }
    }
    const QRect inside = panel->rect();
    for (QLabel *label : labels) {
        const QSize needed = neededSize(label);
        if (needed.height() > label->height())
            found << QStringLiteral("%1 needs %2 pixels of height and has %3")
                         .arg(describe(label))
                         .arg(needed.height())
                         .arg(label->height());
        if (needed.width() > label->width())
            found << QStringLiteral("%1 needs %2 pixels of width and has %3")
                         .arg(describe(label))
                         .arg(needed.width())
                         .arg(label->width());
        const QRect place = shownRect(label, panel);
        if (const QScrollArea *area = scrollAreaOf(label, panel)) {
            const QString reason = unreachable(label, area);
            if (!reason.isEmpty())
                found << describe(label) + QLatin1Char(' ') + reason;
        }
        if (!inside.contains(place))
            found << QStringLiteral("%1 runs out of the panel").arg(describe(label));
        for (QWidget *control : controls) {
            if (place.intersects(rectIn(control, panel)))
                found << QStringLiteral("%1 overlaps %2").arg(describe(label), describe(control));
        }
        for (QLabel *other : labels) {
            if (other < label && !other->isAncestorOf(label) && !label->isAncestorOf(other) &&
                place.intersects(shownRect(other, panel)))
                found << QStringLiteral("%1 overlaps %2").arg(describe(label), describe(other));
        }
    }
    for (QWidget *control : controls) {
        if (!inside.contains(rectIn(control, panel)))
            found << QStringLiteral("%1 runs out of the panel").arg(describe(control));
        const auto *button = qobject_cast<QPushButton *>(control);
        if (button && button->fontMetrics().horizontalAdvance(button->text()) + 8 > button->width())
            found << QStringLiteral("%1 is too narrow for its text").arg(describe(button));
    }
    return found;
}

// Saves a picture of `window` (the dialog is drawn over it) as NAME.png in
// the folder PM_DIALOG_SHOTS names, when it names one.
inline void saveShot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("PM_DIALOG_SHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("-"));
    window->grab().save(QDir(folder).filePath(file + QStringLiteral(".png")));
}

// Shows each state of a dialog over `window` at the normal and at a 1.5
// times larger font: `make` makes a dialog for each, `set` puts it in the
// state, `panelOf` gives the panel looked at. The problems found, each with
// the state it was found in.
template <typename Dialog, typename Make, typename PanelOf, typename Set>
QStringList everyStateFits(QWidget *window, const QString &name, Make make, PanelOf panelOf,
                           const QList<int> &states, Set set)
{
    QStringList found;
    for (qreal scale : {1.0, 1.5}) {
        for (int state : states) {
            const QString shot = QStringLiteral("%1-%2-x%3").arg(name).arg(state).arg(scale);
            Dialog *dialog = make(window);
            enlargeFonts(dialog, scale);
            set(dialog, state);
            dialog->show();
            saveShot(window, shot);
            for (const QString &problem : problems(panelOf(dialog)))
                found << shot + QStringLiteral(": ") + problem;
            delete dialog;
        }
    }
    return found;
}

// The numbers from `first` to `last`.
inline QList<int> numbers(int first, int last)
{
    QList<int> all;
    for (int n = first; n <= last; ++n)
        all << n;
    return all;
}

} // namespace DialogFit
