/*
 * Gives the host a gallery family for network services whose class is TessalyProbe and, when a
 * report file is named, a driver that steers the host window as a user would.
 * GalleryProbePlugin::initialise creates the family and, with PM_E2E_REPORT set, a
 * GalleryProbeDriver parented to the window. The family keeps one GalleryProbeDevice per service
 * instance name and emits arrive, change and remove signals as announcements come and go. The
 * driver reads its environment once, then a 100 ms timer calls step. Each tick either runs a walk
 * step or polls one numbered state until its condition holds. Results go to the report file as
 * key=value lines, and finish stops the timer and closes the window.
 */
#include "GalleryProbe.h"

#include "window/TessalyWindow.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTextStream>

namespace {

// Serves as both the family name and the device class that bonjourDeviceAdded accepts, so only
// services announcing this exact class become probe devices.
const char probeClass[] = "TessalyProbe";
// Polling period of the driver's timer: a state that waits settleMs sees its condition met on the
// seventh or eighth tick.
constexpr int stepMs = 100;
// How long a newly shown view gets to paint before a screenshot. It is also the least gap between
// two arrow or tab clicks.
constexpr int settleMs = 700;
// The steps that open the browsed device's card.
constexpr int openCardState = 20;

} // namespace

GalleryProbeDevice::GalleryProbeDevice(const BonjourInfo &info) : m_info(info) {}

QString GalleryProbeDevice::familyName()
{
    return QLatin1String(probeClass);
}

QString GalleryProbeDevice::modelName()
{
    return m_info.name();
}

QString GalleryProbeDevice::addressText()
{
    return m_info.addressText();
}

// Drawn anew on each call, not cached; thumbnail draws it again.
QPixmap GalleryProbeDevice::image()
{
    // A drawn front panel, so that the gallery has a picture to show.
    QPixmap picture(360, 150);
    // The transparent fill keeps the corners outside the rounded panel see-through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(QColor(70, 74, 80));
    painter.drawRoundedRect(QRectF(10, 30, 340, 90), 10, 10);
    painter.setBrush(QColor(42, 120, 200));
    painter.drawEllipse(QPointF(40, 75), 8, 8);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(60, 30, 280, 90), Qt::AlignCenter, modelName());
    return picture;
}

QPixmap GalleryProbeDevice::thumbnail()
{
    // Keeps the aspect ratio: the 360×150 picture becomes 120×50 (both sides divided by 3).
    return image().scaledToWidth(120, Qt::SmoothTransformation);
}

QString GalleryProbeDevice::displayName()
{
    return QString::fromStdString(m_info.device().name());
}

QPixmap GalleryProbeDevice::launcherConnectionIcon()
{
    // Loaded from the process's Qt resources; a missing resource gives a null pixmap.
    return QPixmap(QStringLiteral(":/Launcher_Connection_Network"));
}

QString GalleryProbeDevice::softwareVersion()
{
    return m_info.releaseVersion();
}

GalleryProbeFamily::~GalleryProbeFamily()
{
    // The family owns its devices: those still listed at destruction are deleted here.
    qDeleteAll(m_devices);
}

QString GalleryProbeFamily::familyName()
{
    return QLatin1String(probeClass);
}

// Linear search comparing the stored service instance name with the announcement's, as
// std::string; nullptr when none matches.
GalleryProbeDevice *GalleryProbeFamily::find(const BonjourInfo &info) const
{
    for (GalleryProbeDevice *device : m_devices) {
        if (device->instance() == info.device().name())
            return device;
    }
    return nullptr;
}

bool GalleryProbeFamily::bonjourDeviceAdded(const BonjourInfo &info)
{
    // Any other class is refused with false; true means the device belongs to this family.
    if (info.deviceClass() != QLatin1String(probeClass))
        return false;
    // A repeated announcement of a known instance creates no second device and emits nothing, but
    // still reports it as claimed.
    if (find(info))
        return true;
    auto *device = new GalleryProbeDevice(info);
    m_devices.append(device);
    emit deviceArrived(device);
    return true;
}

bool GalleryProbeFamily::bonjourDeviceRemoved(const BonjourInfo &info)
{
    GalleryProbeDevice *device = find(info);
    if (!device)
        return false;
    // Unlisted first and deleted only after the signal, so receivers called during the emit still
    // get a live pointer.
    m_devices.removeOne(device);
    emit deviceRemoved(device);
    delete device;
    return true;
}

bool GalleryProbeFamily::bonjourDeviceUpdated(const BonjourInfo &info)
{
    GalleryProbeDevice *device = find(info);
    if (!device)
        return false;
    // Replaces the stored announcement wholesale; an unknown instance gives false and no signal.
    device->update(info);
    emit deviceInfoChanged(device);
    return true;
}

// As the window's child, the driver is deleted with the window; m_window is a QPointer, so step
// stops once the window is gone.
GalleryProbeDriver::GalleryProbeDriver(QWidget *window, const QString &reportPath)
    : QObject(window), m_window(window), m_report(reportPath)
{
    // Read once here; an unset variable gives an empty string, which turns the matching stage off.
    m_browsedName = qEnvironmentVariable("PM_E2E_BROWSED_NAME");
    m_addedName = qEnvironmentVariable("PM_E2E_ADDED_NAME");
    m_address = qEnvironmentVariable("PM_E2E_ADD_ADDRESS");
    m_labelName = qEnvironmentVariable("PM_E2E_REPORT_LABEL");
    m_secondName = qEnvironmentVariable("PM_E2E_SECOND_NAME");
    m_openCard = qEnvironmentVariable("PM_E2E_OPEN_CARD");
    bool tabGiven = false;
    // The ok flag separates "0" (the first tab) from an unset or non-numeric value, which leaves
    // -1, so clickCardTab is never called.
    m_cardTab = qEnvironmentVariable("PM_E2E_CARD_TAB").toInt(&tabGiven);
    if (!tabGiven)
        m_cardTab = -1;
    m_screenshotDir = qEnvironmentVariable("PM_E2E_SCREENSHOTS");
    bool timeoutSet = false;
    // Only a set, positive value replaces the 45000 ms default; "0" or "abc" keep it.
    const int timeout = qEnvironmentVariableIntValue("PM_E2E_STEP_TIMEOUT_MS", &timeoutSet);
    if (timeoutSet && timeout > 0)
        m_stepTimeoutMs = timeout;
    // Truncated at each start, so the report holds only this run's lines.
    m_report.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    const QString walk = qEnvironmentVariable("PM_E2E_WALK");
    // When the file cannot be loaded or has no steps, walk.error is reported. m_walk may then be
    // empty, and step falls back to the numbered states.
    if (!walk.isEmpty() && (!loadWalk(walk) || m_walk.isEmpty()))
        report(QStringLiteral("walk.error"), QStringLiteral("no steps in ") + walk);
    // m_clock spans the whole run (elapsed.ms, paint times); m_stateClock restarts per state for
    // the step timeout and settle waits.
    m_clock.start();
    m_stateClock.start();
    connect(&m_timer, &QTimer::timeout, this, &GalleryProbeDriver::step);
    m_timer.start(stepMs);
    // The filter starts on the main window only; the painted step widens it to the whole
    // application.
    window->installEventFilter(this);
}

// The m_paintedAt < 0 test keeps only the first paint of the wanted widget, matched by object name
// or by class name.
bool GalleryProbeDriver::eventFilter(QObject *watched, QEvent *event)
{
    // The widget a "painted" step waits for (the filter is the whole
    // application's while such a step runs).
    if (!m_paintWanted.isEmpty() && m_paintedAt < 0 && event->type() == QEvent::Paint && watched->isWidgetType() &&
        (watched->objectName() == m_paintWanted ||
         QLatin1String(watched->metaObject()->className()) == m_paintWanted))
        m_paintedAt = m_clock.elapsed();
    // The moment the window first paints is when a user first sees it.
    if (!m_shownReported && watched == m_window && event->type() == QEvent::Paint) {
        // Set before reporting so the window's later paints are ignored.
        m_shownReported = true;
        report(QStringLiteral("shown.epoch.ms"), QString::number(QDateTime::currentMSecsSinceEpoch()));
        if (qEnvironmentVariableIsSet("PM_E2E_CLOSE_WHEN_SHOWN"))
            QTimer::singleShot(0, this, [this] { finish(QStringLiteral("ok")); });
    }
    // Never consumes an event; the base filter is returned.
    return QObject::eventFilter(watched, event);
}

// A stream per call, flushed at once, so each line reaches the file immediately and earlier lines
// survive a crash. Newlines become a literal backslash-n, so one value stays on one line.
void GalleryProbeDriver::report(const QString &key, const QString &value)
{
    QTextStream out(&m_report);
    out << key << '=' << QString(value).replace(QLatin1Char('\n'), QLatin1String("\\n")) << '\n';
    out.flush();
    m_report.flush();
}

// Empty string when there is no window, no screenshot folder, no screen, or saving fails; callers
// report that empty path as is.
QString GalleryProbeDriver::screenshot(const QString &name, QWidget *window)
{
    if (!window)
        window = m_window;
    if (!window || m_screenshotDir.isEmpty())
        return QString();
    QScreen *screen = window->screen();
    if (!screen)
        return QString();
    // What the display shows where the window is: the X server's pixels.
    const QRect area = window->frameGeometry();
    // Window id 0 grabs from the whole screen, so the frame, decorations and anything overlapping
    // the window are in the picture.
    const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString path = QDir(m_screenshotDir).filePath(name);
    return shot.save(path, "PNG") ? path : QString();
}

void GalleryProbeDriver::reportParts(const QString &key)
{
    // Only a QMainWindow has the central widget and footer this looks for; other windows report
    // nothing.
    auto *window = qobject_cast<QMainWindow *>(m_window.data());
    if (!window)
        return;
    // The first visible widget of that name, skipping hidden ones of the same name.
    auto visibleChild = [window](const char *name) -> QWidget * {
        for (QWidget *child : window->findChildren<QWidget *>(QLatin1String(name))) {
            if (child->isVisible())
                return child;
        }
        return nullptr;
    };
    QWidget *menuButton = visibleChild("menuButton");
    QLineEdit *addressEdit = nullptr;
    // The last visible line edit found is taken as the address field.
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        if (edit->isVisible())
            addressEdit = edit;
    }
    // The header is taken as the first item of the central widget's layout.
    QLayout *central = window->centralWidget() ? window->centralWidget()->layout() : nullptr;
    const std::pair<const char *, QWidget *> parts[] = {
        {"header", central && central->count() > 0 ? central->itemAt(0)->widget() : nullptr},
        {"name", visibleChild("nameLabel")},
        {"picture", visibleChild("pictureButton")},
        // The footer holds the left region that holds the menu button.
        {"footer",
         menuButton && menuButton->parentWidget() ? menuButton->parentWidget()->parentWidget() : nullptr},
        {"menuButton", menuButton},
        {"dots", visibleChild("dots")},
        {"leftArrow", visibleChild("leftArrow")},
        {"panel", visibleChild("tessalyDialogFrame")},
        {"addressEdit", addressEdit},
    };
    // The screenshot starts at the window's frame.
    const QPoint origin = window->frameGeometry().topLeft();
    for (const auto &part : parts) {
        // Missing or hidden parts produce no line.
        if (!part.second || !part.second->isVisible())
            continue;
        // Relative to the frame's top-left, as the screenshot is: a widget at global (130,240) in
        // a frame at (100,200) reports 30,40.
        const QPoint at = part.second->mapToGlobal(QPoint(0, 0)) - origin;
        report(QStringLiteral("%1.rect.%2").arg(key, QLatin1String(part.first)),
               QStringLiteral("%1,%2,%3,%4")
                   .arg(at.x())
                   .arg(at.y())
                   .arg(part.second->width())
                   .arg(part.second->height()));
    }
}

// The Backspace after selectAll clears the old text. Each character is sent with key code 0 and
// its text, so the edit's own input handling inserts it.
void typeText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit, &erase);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
}

// Empty while the name label is missing or hidden, which no expected device name matches.
QString GalleryProbeDriver::galleryName() const
{
    auto *label = m_window ? m_window->findChild<QLabel *>(QStringLiteral("nameLabel")) : nullptr;
    return label && label->isVisible() ? label->text() : QString();
}

// False, and so a retry on the next tick, when no line edit is visible or the typed text differs
// from the address; each try reports what the edit holds.
bool GalleryProbeDriver::typeAddress(const QString &address)
{
    QLineEdit *edit = nullptr;
    for (QLineEdit *candidate : m_window->findChildren<QLineEdit *>()) {
        if (candidate->isVisible())
            edit = candidate;
    }
    if (!edit)
        return false;
    typeText(edit, address);
    report(QStringLiteral("dialog.typed"), edit->text());
    return edit->text() == address;
}

// Stopping the timer first means no further step runs, so result is the last step line written.
void GalleryProbeDriver::finish(const QString &result)
{
    m_timer.stop();
    report(QStringLiteral("result"), result);
    if (m_window)
        m_window->close();
}

// Without the host's window class nothing is reported, and families stays unset.
void GalleryProbeDriver::reportFamilies()
{
    // The window (the host's) holds every plug-in's families once it shows;
    // the probe's copy of the class reads the same list, found by class name.
    if (!m_window || !m_window->inherits("TessalyWindow"))
        return;
    QStringList names;
    for (ProductFamily *family : static_cast<TessalyWindow *>(m_window.data())->productFamilies()) {
        const QString name = family->familyName();
        names.append(name);
        report(QStringLiteral("versions.") + name, family->versionReport());
    }
    names.sort();
    report(QStringLiteral("families"), names.join(QLatin1Char(',')));
}

// Runs on every timer tick; the timeout check comes before any state, so any state, even an
// unknown one, ends the run after m_stepTimeoutMs.
void GalleryProbeDriver::step()
{
    if (!m_window)
        return;
    // Done once, on the first tick where the window is visible.
    if (!m_familiesReported && m_window->isVisible()) {
        m_familiesReported = true;
        reportFamilies();
    }
    // Names the stuck state, e.g. "timeout in step 3", or for a walk the 1-based step and its
    // text, such as "timeout in step 2 (open)".
    if (m_stateClock.elapsed() > m_stepTimeoutMs) {
        report(QStringLiteral("gallery.seen"), galleryName());
        screenshot(QStringLiteral("timeout.png"));
        finish(m_walk.isEmpty() ? QStringLiteral("timeout in step %1").arg(m_state)
                                : QStringLiteral("timeout in step %1 (%2)").arg(m_walkAt + 1).arg(m_walk.value(m_walkAt)));
        return;
    }
    // A walk replaces the numbered states entirely; it only advances while the window is visible.
    if (!m_walk.isEmpty()) {
        if (m_window->isVisible())
            walkStep();
        return;
    }
    // Each state gets its own timeout and settle time because the clock restarts on every advance.
    auto next = [this] {
        ++m_state;
        m_stateClock.restart();
    };

    switch (m_state) {
    case 0: // the browsed device appears in the gallery
        if (!m_window->isVisible())
            return;
        if (galleryName() != m_browsedName) {
            // Another device may be shown first (USB devices come first).
            stepGallery();
            return;
        }
        report(QStringLiteral("title"), m_window->windowTitle());
        report(QStringLiteral("browsed.name"), galleryName());
        if (auto *model = m_window->findChild<QLabel *>(QStringLiteral("modelLabel")))
            report(QStringLiteral("browsed.model"), model->text());
        next();
        return;
    case 1: // let it paint, then take the picture
        if (m_stateClock.elapsed() < settleMs)
            return;
        report(QStringLiteral("browsed.screenshot"), screenshot(QStringLiteral("gallery-browsed.png")));
        reportParts(QStringLiteral("browsed"));
        if (!m_labelName.isEmpty()) {
            auto *label = m_window->findChild<QLabel *>(m_labelName);
            report(QStringLiteral("browsed.label"), label && label->isVisible() ? label->text() : QString());
        }
        // Precedence without an address: opening the card first, then a second device; with
        // neither, the run ends here. An address leads on to state 2.
        if (m_address.isEmpty() && !m_openCard.isEmpty()) {
            m_state = openCardState;
            m_stateClock.restart();
            return;
        }
        if (m_address.isEmpty() && !m_secondName.isEmpty()) {
            m_state = 10;
            m_stateClock.restart();
            return;
        }
        if (m_address.isEmpty()) {
            // Nothing to add by address: the browsed device was all.
            report(QStringLiteral("elapsed.ms"), QString::number(m_clock.elapsed()));
            finish(QStringLiteral("ok"));
            return;
        }
        next();
        return;
    case 2: { // open the add-by-address dialog from the footer's menu button
        auto *menu = m_window->findChild<QAbstractButton *>(QStringLiteral("menuButton"));
        if (!menu || !menu->isVisible())
            return;
        menu->click();
        next();
        return;
    }
    case 3: // type the address
        // Retried every tick until the edit holds exactly the address.
        if (!typeAddress(m_address))
            return;
        next();
        return;
    case 4: { // add
        if (m_stateClock.elapsed() < settleMs)
            return;
        report(QStringLiteral("dialog.screenshot"), screenshot(QStringLiteral("add-dialog.png")));
        reportParts(QStringLiteral("dialog"));
        QAbstractButton *add = nullptr;
        // The last visible button titled Add; while it is disabled the state waits.
        for (QAbstractButton *button : m_window->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text() == QLatin1String("Add"))
                add = button;
        }
        if (!add || !add->isEnabled())
            return;
        add->click();
        next();
        return;
    }
    case 5: // the second device arrives and the gallery shows it at once: it is at the typed address
        // No arrow stepping here: the gallery must show the added device by itself.
        if (galleryName() != m_addedName)
            return;
        report(QStringLiteral("added.name"), galleryName());
        if (auto *model = m_window->findChild<QLabel *>(QStringLiteral("modelLabel")))
            report(QStringLiteral("added.model"), model->text());
        next();
        return;
    case 6:
        if (m_stateClock.elapsed() < settleMs)
            return;
        report(QStringLiteral("added.screenshot"), screenshot(QStringLiteral("gallery-added.png")));
        reportParts(QStringLiteral("added"));
        report(QStringLiteral("elapsed.ms"), QString::number(m_clock.elapsed()));
        finish(QStringLiteral("ok"));
        return;
    case 10: // a second device shown beside the browsed one
        // Steps with the arrows, at most one click per settle time, until the second device's name
        // shows.
        if (galleryName() != m_secondName) {
            stepGallery();
            return;
        }
        report(QStringLiteral("second.name"), galleryName());
        if (auto *model = m_window->findChild<QLabel *>(QStringLiteral("modelLabel")))
            report(QStringLiteral("second.model"), model->text());
        next();
        return;
    case 11:
        if (m_stateClock.elapsed() < settleMs)
            return;
        report(QStringLiteral("second.screenshot"), screenshot(QStringLiteral("gallery-second.png")));
        reportParts(QStringLiteral("second"));
        report(QStringLiteral("elapsed.ms"), QString::number(m_clock.elapsed()));
        finish(QStringLiteral("ok"));
        return;
    case openCardState: { // open the browsed device, as a click on its picture does
        auto *picture = m_window->findChild<QAbstractButton *>(QStringLiteral("pictureButton"));
        if (!picture || !picture->isVisible() || !picture->isEnabled())
            return;
        picture->click();
        next();
        return;
    }
    // Two states share this code: the first waits for a visible target and advances, the second
    // waits settleMs with the target still visible. If the target vanishes in the second, the
    // state waits until timeout.
    case openCardState + 1: // the widget the card should reach, then let it paint
    case openCardState + 2: {
        QWidget *target = nullptr;
        for (QWidget *widget : m_window->findChildren<QWidget *>(m_openCard)) {
            if (widget->isVisible())
                target = widget;
        }
        if (!target) {
            // The widget stands on another tab of the card: pick it.
            if (m_state == openCardState + 1 && m_cardTab >= 0)
                clickCardTab(m_cardTab);
            return;
        }
        if (m_state == openCardState + 1) {
            next();
            return;
        }
        if (m_stateClock.elapsed() < settleMs)
            return;
        report(QStringLiteral("card.screenshot"), screenshot(QStringLiteral("card.png")));
        report(QStringLiteral("card.fields"), lineEditTexts(target));
        // The page's place in the card screenshot, relative to the frame as in reportParts.
        const QPoint at = target->mapToGlobal(QPoint(0, 0)) - m_window->frameGeometry().topLeft();
        report(QStringLiteral("card.rect.page"), QStringLiteral("%1,%2,%3,%4")
                                                     .arg(at.x())
                                                     .arg(at.y())
                                                     .arg(target->width())
                                                     .arg(target->height()));
        report(QStringLiteral("elapsed.ms"), QString::number(m_clock.elapsed()));
        finish(QStringLiteral("ok"));
        return;
    }
    // States 7 to 9 and others are never entered; this branch would wait until the timeout.
    default:
        return;
    }
}

void GalleryProbeDriver::clickCardTab(int index)
{
    // Tab buttons belong to the plug-in's own copy of the framework: found
    // by class name, in their order across the card.
    if (m_stepClock.isValid() && m_stepClock.elapsed() < settleMs)
        return;
    QList<QAbstractButton *> tabs;
    for (QAbstractButton *button : m_window->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->inherits("TabButton"))
            tabs.append(button);
    }
    // Ordered by screen x, so index 0 is the leftmost visible tab; an index at or past the count
    // clicks nothing.
    std::sort(tabs.begin(), tabs.end(), [](QAbstractButton *a, QAbstractButton *b) {
        return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
    });
    if (index < tabs.size()) {
        tabs[index]->click();
        m_stepClock.start();
    }
}

QString GalleryProbeDriver::lineEditTexts(QWidget *within) const
{
    // Top to bottom, then left to right.
    QList<QLineEdit *> edits = within->findChildren<QLineEdit *>();
    // Top to bottom, then left to right by screen position; three edits holding "a", "" and "c"
    // give "a||c".
    std::sort(edits.begin(), edits.end(), [](QLineEdit *a, QLineEdit *b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList texts;
    for (QLineEdit *edit : edits)
        texts.append(edit->text());
    return texts.join(QLatin1Char('|'));
}

void GalleryProbeDriver::stepGallery()
{
    // One click at most every settle time.
    if (m_stepClock.isValid() && m_stepClock.elapsed() < settleMs)
        return;
    // On in one direction to the end of the gallery, then back: every
    // device is passed, wherever the one looked for stands.
    for (int turn = 0; turn < 2; ++turn) {
        auto *arrow = m_window->findChild<QAbstractButton *>(
            QLatin1String(m_stepLeft ? "leftArrow" : "rightArrow"));
        if (arrow && arrow->isVisible() && arrow->isEnabled()) {
            arrow->click();
            m_stepClock.start();
            return;
        }
        m_stepLeft = !m_stepLeft;
    }
}

// Always returns true and always adds the family; the plug-in folder is ignored.
bool GalleryProbePlugin::initialise(QDir, TessalyWindow *window)
{
    registerContractMetaTypes();
    m_families.append(new GalleryProbeFamily);
    const QString reportPath = qEnvironmentVariable("PM_E2E_REPORT");
    // The driver is created only with both a window and a report path.
    if (window && !reportPath.isEmpty())
        new GalleryProbeDriver(window, reportPath);
    return true;
}
