// The probe's walk: a user's path through the program written as steps, one
// per line of the file PM_E2E_WALK (see GalleryProbe.h for the words).
#include "GalleryProbe.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

namespace {

constexpr int walkSettleMs = 700;

// Whether a step's OBJECT names the widget: its object name, or its class
// (a card keeps the framework's object name, which its style sheet selects,
// and is told from other families' cards by its class).
bool named(const QWidget *widget, const QString &name)
{
    return widget->objectName() == name || QLatin1String(widget->metaObject()->className()) == name;
}

// The visible widgets of every window that the name names.
QList<QWidget *> visibleNamed(const QString &name)
{
    QList<QWidget *> found;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (named(top, name))
            found.append(top);
        for (QWidget *child : top->findChildren<QWidget *>()) {
            if (child->isVisible() && named(child, name))
                found.append(child);
        }
    }
    return found;
}

// A visible, enabled button whose object name or text (without mnemonics) is
// `key`, or, for a button that paints its own title (a tab), whose accessible
// name is.
QAbstractButton *visibleButton(const QString &key)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QAbstractButton *button : top->findChildren<QAbstractButton *>()) {
            if (!button->isVisible() || !button->isEnabled())
                continue;
            if (button->objectName() == key || QString(button->text()).remove(QLatin1Char('&')) == key ||
                (button->text().isEmpty() && button->accessibleName() == key))
                return button;
        }
    }
    return nullptr;
}

// Whether a visible label or button of any window shows `text` within its own.
bool textShown(const QString &text)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QLabel *label : top->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().contains(text))
                return true;
        }
        for (QAbstractButton *button : top->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text().contains(text))
                return true;
        }
    }
    return false;
}

// The control a user finds beside a caption: the nearest visible input
// widget to the right of the visible label showing `caption`, on its line.
QWidget *besideCaption(const QString &caption)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QLabel *label : top->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().trimmed() != caption)
                continue;
            const QRect at(label->mapTo(top, QPoint(0, 0)), label->size());
            QWidget *nearest = nullptr;
            int distance = 0;
            for (QWidget *candidate : top->findChildren<QWidget *>()) {
                const bool input = qobject_cast<QLineEdit *>(candidate) || qobject_cast<QComboBox *>(candidate) ||
                                   qobject_cast<QAbstractSpinBox *>(candidate) ||
                                   qobject_cast<QAbstractSlider *>(candidate) ||
                                   qobject_cast<QCheckBox *>(candidate) || qobject_cast<QRadioButton *>(candidate);
                if (!input || !candidate->isVisible() || qobject_cast<QAbstractSpinBox *>(candidate->parentWidget()) ||
                    qobject_cast<QComboBox *>(candidate->parentWidget()))
                    continue;
                const QRect place(candidate->mapTo(top, QPoint(0, 0)), candidate->size());
                const int middle = place.center().y();
                if (place.left() < at.right() || middle < at.top() - 4 || middle > at.bottom() + 4)
                    continue;
                if (!nearest || place.left() - at.right() < distance) {
                    nearest = candidate;
                    distance = place.left() - at.right();
                }
            }
            if (nearest)
                return nearest;
        }
    }
    return nullptr;
}

// The action a user reaches in the popup menu on screen through the entries
// of `path` (an entry, then entries of its submenus), once it is enabled;
// null while there is none.
QAction *visibleMenuAction(const QStringList &path)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *menu = qobject_cast<QMenu *>(top);
        if (!menu || !menu->isVisible())
            continue;
        QAction *found = nullptr;
        for (const QString &entry : path) {
            found = nullptr;
            for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
                if (action->isVisible() && QString(action->text()).remove(QLatin1Char('&')) == entry)
                    found = action;
            }
            if (!found || !found->isEnabled())
                break;
            menu = found->menu();
        }
        if (found && found->isEnabled() && !found->menu())
            return found;
    }
    return nullptr;
}

// Types the text into the edit as key presses, then presses Return.
void typeInto(QLineEdit *edit, const QString &text)
{
    typeText(edit, text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    emit edit->editingFinished();
}

// The value a widget shows, as text.
QString valueOf(QWidget *widget)
{
    if (auto *spin = qobject_cast<QSpinBox *>(widget))
        return QString::number(spin->value());
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget))
        return QString::number(spin->value());
    if (auto *slider = qobject_cast<QAbstractSlider *>(widget))
        return QString::number(slider->value());
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->isCheckable() ? QString::fromLatin1(button->isChecked() ? "on" : "off") : button->text();
    return QString();
}

// Sets a widget's value as a user would; false when it cannot take it.
bool setValueOf(QWidget *widget, const QString &value)
{
    bool number = false;
    const int n = value.toInt(&number);
    if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        if (!number)
            return false;
        spin->setValue(n);
        emit spin->editingFinished();
        return spin->value() == n;
    }
    if (auto *slider = qobject_cast<QAbstractSlider *>(widget)) {
        if (!number)
            return false;
        slider->setValue(n);
        emit slider->sliderReleased();
        return slider->value() == n;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        const int index = combo->findText(value);
        if (index < 0)
            return false;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        return true;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        typeInto(edit, value);
        return edit->text() == value;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        const bool on = value == QLatin1String("on");
        if (!button->isCheckable() || (!on && value != QLatin1String("off")))
            return false;
        if (button->isChecked() != on)
            button->click();
        return button->isChecked() == on;
    }
    return false;
}

} // namespace

bool GalleryProbeDriver::loadWalk(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString step = line.trimmed();
        if (!step.isEmpty() && !step.startsWith(QLatin1Char('#')))
            m_walk.append(step);
    }
    return true;
}

void GalleryProbeDriver::watchPaint(const QString &name)
{
    m_paintWanted = name;
    m_paintedAt = -1;
    qApp->installEventFilter(this);
}

void GalleryProbeDriver::walkStep()
{
    if (m_walkAt >= m_walk.size()) {
        report(QStringLiteral("elapsed.ms"), QString::number(m_clock.elapsed()));
        finish(QStringLiteral("ok"));
        return;
    }
    const QString &step = m_walk.at(m_walkAt);
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString rest = step.section(QLatin1Char(' '), 1);
    // "a = b" arguments.
    const QString left = rest.section(QStringLiteral(" = "), 0, 0);
    const QString right = rest.section(QStringLiteral(" = "), 1);
    bool done = false;
    if (verb == QLatin1String("show")) {
        if (galleryName() == rest) {
            if (auto *model = m_window->findChild<QLabel *>(QStringLiteral("modelLabel")))
                report(rest + QStringLiteral(".model"), model->text());
            done = true;
        } else {
            stepGallery();
        }
    } else if (verb == QLatin1String("settle")) {
        done = m_stateClock.elapsed() >= walkSettleMs;
    } else if (verb == QLatin1String("scroll")) {
        bool number = false;
        const int y = rest.toInt(&number);
        if (!number && rest != QLatin1String("end")) {
            finish(QStringLiteral("step %1 (%2): scroll to a number or \"end\"").arg(m_walkAt + 1).arg(step));
            return;
        }
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QAbstractScrollArea *area : top->findChildren<QAbstractScrollArea *>()) {
                QScrollBar *bar = area->verticalScrollBar();
                if (area->isVisible() && bar)
                    bar->setValue(number ? y : bar->maximum());
            }
        }
        done = true;
    } else if (verb == QLatin1String("shot")) {
        // shot KEY [= OBJECT]: the window (of OBJECT, else the main one),
        // with the parts' places and OBJECT's place as "KEY.rect.object".
        if (m_stateClock.elapsed() < walkSettleMs)
            return;
        QWidget *object = right.isEmpty() ? nullptr : visibleNamed(right).value(0);
        if (!right.isEmpty() && !object)
            return;
        QWidget *window = object ? object->window() : m_window.data();
        report(left + QStringLiteral(".screenshot"), screenshot(left + QStringLiteral(".png"), window));
        if (window == m_window)
            reportParts(left);
        if (object) {
            const QPoint at = object->mapToGlobal(QPoint(0, 0)) - window->frameGeometry().topLeft();
            report(left + QStringLiteral(".rect.object"), QStringLiteral("%1,%2,%3,%4")
                                                              .arg(at.x())
                                                              .arg(at.y())
                                                              .arg(object->width())
                                                              .arg(object->height()));
        }
        done = true;
    } else if (verb == QLatin1String("open")) {
        // A click on the shown device's picture.
        auto *picture = m_window->findChild<QAbstractButton *>(QStringLiteral("pictureButton"));
        if (picture && picture->isVisible() && picture->isEnabled()) {
            // A paint that the next step waits for may come before that
            // step's first tick: it is watched for from the click on.
            const QString next = m_walk.value(m_walkAt + 1);
            if (next.startsWith(QLatin1String("painted ")))
                watchPaint(next.section(QLatin1Char(' '), 1).section(QStringLiteral(" = "), 0, 0));
            m_openedAt = m_clock.elapsed();
            picture->click();
            done = true;
        }
    } else if (verb == QLatin1String("wait")) {
        done = !visibleNamed(rest).isEmpty();
    } else if (verb == QLatin1String("painted")) {
        // painted OBJECT = KEY: the paint is seen by the filter, between
        // the probe's ticks.
        if (m_paintWanted.isEmpty()) {
            watchPaint(left);
        } else if (m_paintedAt >= 0) {
            report(right + QStringLiteral(".ms"), QString::number(m_openedAt < 0 ? -1 : m_paintedAt - m_openedAt));
            qApp->removeEventFilter(this);
            m_paintWanted.clear();
            done = true;
        }
    } else if (verb == QLatin1String("wait-gone")) {
        done = visibleNamed(rest).isEmpty();
    } else if (verb == QLatin1String("wait-text")) {
        done = textShown(rest);
    } else if (verb == QLatin1String("click")) {
        if (QAbstractButton *button = visibleButton(rest)) {
            button->click();
            done = true;
        }
    } else if (verb == QLatin1String("set")) {
        // set OBJECT = VALUE
        const QList<QWidget *> widgets = visibleNamed(left);
        if (!widgets.isEmpty() && widgets.first()->isEnabled()) {
            if (!setValueOf(widgets.first(), right)) {
                finish(QStringLiteral("step %1 (%2): the value was not taken").arg(m_walkAt + 1).arg(step));
                return;
            }
            done = true;
        }
    } else if (verb == QLatin1String("set-beside")) {
        // set-beside CAPTION = VALUE
        QWidget *control = besideCaption(left);
        if (control && control->isEnabled()) {
            if (!setValueOf(control, right)) {
                finish(QStringLiteral("step %1 (%2): the value was not taken").arg(m_walkAt + 1).arg(step));
                return;
            }
            done = true;
        }
    } else if (verb == QLatin1String("read-beside")) {
        // read-beside CAPTION = KEY
        if (QWidget *control = besideCaption(left)) {
            report(right, valueOf(control));
            done = true;
        }
    } else if (verb == QLatin1String("read")) {
        // read OBJECT = KEY
        const QList<QWidget *> widgets = visibleNamed(left);
        if (!widgets.isEmpty()) {
            report(right, valueOf(widgets.first()));
            done = true;
        }
    } else if (verb == QLatin1String("menu")) {
        // menu ENTRY [> ENTRY ...]: the popups close, and the entry is chosen
        // once this step has returned, so that a dialog it opens runs its own
        // event loop outside the probe's step (and the probe answers it).
        if (QAction *action = visibleMenuAction(rest.split(QStringLiteral(" > ")))) {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMenu *>(top) && top->isVisible())
                    top->close();
            }
            QTimer::singleShot(0, action, &QAction::trigger);
            done = true;
        }
    } else if (verb == QLatin1String("file")) {
        // The open or save dialog a user answers with a path: its folder,
        // then the file's name in the name field, then accepted. A
        // dialog that stays open did not take the path.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            const QFileInfo file(rest);
            dialog->setDirectory(file.absolutePath());
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(file.fileName());
            else
                dialog->selectFile(rest);
            static_cast<QDialog *>(dialog)->accept();
            if (dialog->isVisible()) {
                finish(QStringLiteral("step %1 (%2): the dialog did not take the path").arg(m_walkAt + 1).arg(step));
                return;
            }
            done = true;
            break;
        }
    } else if (verb == QLatin1String("call")) {
        // Asks the test to act (switch a device off, ...) and waits until
        // it says it has: the file "<report>.<name>" appears.
        const QString answer = m_report.fileName() + QLatin1Char('.') + rest;
        if (!m_called) {
            report(QStringLiteral("call"), rest);
            m_called = true;
        }
        done = QFile::exists(answer);
        if (done) {
            // Gone again, for a later call of the same name.
            QFile::remove(answer);
            m_called = false;
        }
    } else {
        finish(QStringLiteral("step %1 (%2): unknown step").arg(m_walkAt + 1).arg(step));
        return;
    }
    if (done) {
        report(QStringLiteral("walk.step"), QString::number(m_walkAt + 1));
        ++m_walkAt;
        m_stateClock.restart();
    }
}
