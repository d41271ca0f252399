#pragma once

// The end-to-end test's plug-in. Its family claims the network devices whose
// "class" is "TessalyProbe" (one gallery entry per service instance). When
// the test names a report file (PM_E2E_REPORT), the plug-in also drives the
// window the way a user would and writes down what the widget tree shows:
// it waits for the browsed device in the gallery, opens the add-by-address
// dialog from the footer menu, types the address, adds the device, waits
// until the gallery shows it (with no step of the user's), takes screenshots
// and closes the window.
// Without an address to add (PM_E2E_ADD_ADDRESS) it ends after the browsed
// device, or, when PM_E2E_SECOND_NAME names a second device in the gallery,
// after stepping to that one with the arrows (reported as "second", with
// its picture); PM_E2E_REPORT_LABEL names a label whose text, while it is visible
// with the browsed device, is reported as "browsed.label". With
// PM_E2E_OPEN_CARD (an object name) it instead opens the browsed device, as a
// click on its picture does, waits until a widget of that name is visible,
// and takes a screenshot of the window with it ("card.screenshot", and the
// widget's place in it as "card.rect.page"). Once the window shows, the
// probe reports the families it holds and their version reports, and the
// moment it first painted ("shown.epoch.ms", milliseconds since the
// epoch); with PM_E2E_CLOSE_WHEN_SHOWN set it closes the window right then.
// PM_E2E_STEP_TIMEOUT_MS sets how long one step may wait (45 s by default).
//
// With PM_E2E_WALK naming a file, the probe instead walks the steps written
// there, one per line ("#" starts a comment), each waiting until it can be
// done; the walk ends the program with "result=ok" after the last step, and
// "walk.step" counts the steps done:
//   show NAME          the gallery shows device NAME (stepping with the
//                      arrows); reports its model as "NAME.model"
//   open               clicks the shown device's picture
//   wait OBJECT        a widget of that object name or class is visible (any
//                      window); OBJECT names a widget so in every step
//   wait-gone OBJECT   none is
//   painted OBJECT = KEY
//                      a widget of that name paints (the first time since
//                      the step began): what a user first sees of it;
//                      reports as "KEY.ms" the milliseconds from the last
//                      "open" click to that paint
//   wait-text TEXT     a visible label or button shows TEXT
//   click KEY          clicks the visible, enabled button of that object
//                      name or text (a tab: its title)
//   set OBJECT = VALUE sets a spin box, slider, combo box (by item text),
//                      line edit (typed, then Return) or check box (on/off)
//   read OBJECT = KEY  reports the widget's value as KEY
//   set-beside CAPTION = VALUE, read-beside CAPTION = KEY
//                      the same for the input a user finds beside the
//                      caption (the nearest to the right of the label
//                      showing CAPTION, on its line)
//   menu ENTRY [> ENTRY ...]
//                      chooses the entry of the popup menu shown (opened
//                      by a click on its button), through its submenus
//   file PATH          answers the open or save dialog shown with PATH
//   call NAME          reports "call=NAME" and waits for the file
//                      "<report>.NAME" (the test acts, then writes it)
//   settle             waits a moment
//   scroll Y           scrolls every visible scroll area of any window to Y
//                      pixels from its top ("end": to its bottom), as a user
//                      drags its bar, to look at the rows below
//   shot KEY [= OBJECT]  screenshot KEY.png of OBJECT's window (the main
//                      one by default), with OBJECT's place ("KEY.rect.object")
#include "contract/ProductFamilyBase.h"
#include "contract/TessalyPlugin.h"
#include "contract/VisibleDevice.h"
#include "discovery/BonjourInfo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QLineEdit;

// Types the text into the edit as a user does: its old text selected and
// erased, then one key press and release per character.
void typeText(QLineEdit *edit, const QString &text);

class GalleryProbeDevice : public VisibleDeviceBase
{
public:
    explicit GalleryProbeDevice(const BonjourInfo &info);

    void update(const BonjourInfo &info) { m_info = info; }
    std::string instance() const { return m_info.device().name(); }

    QString familyName() override;
    QString modelName() override;
    QString addressText() override;
    QPixmap image() override;
    QPixmap thumbnail() override;
    QString displayName() override;
    QPixmap launcherConnectionIcon() override;
    QString softwareVersion() override;

private:
    BonjourInfo m_info;
};

class GalleryProbeFamily : public ProductFamilyBase
{
    Q_OBJECT

public:
    ~GalleryProbeFamily() override;

    QString familyName() override;
    void start() override {}
    bool bonjourDeviceAdded(const BonjourInfo &info) override;
    bool bonjourDeviceRemoved(const BonjourInfo &info) override;
    bool bonjourDeviceUpdated(const BonjourInfo &info) override;

private:
    GalleryProbeDevice *find(const BonjourInfo &info) const;

    QList<GalleryProbeDevice *> m_devices;
};

// Drives the window and writes the report (see above).
class GalleryProbeDriver : public QObject
{
    Q_OBJECT

public:
    GalleryProbeDriver(QWidget *window, const QString &reportPath);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step();
    void report(const QString &key, const QString &value);
    // A screenshot of the window (the main window by default); its path.
    QString screenshot(const QString &name, QWidget *window = nullptr);
    // Reports, for the screenshot of that key, where the window's visible
    // parts lie in it ("<key>.rect.<part>=x,y,width,height").
    void reportParts(const QString &key);
    QString galleryName() const;
    bool typeAddress(const QString &address);
    // Shows the next device with whichever gallery arrow is visible.
    void stepGallery();
    void clickCardTab(int index);
    QString lineEditTexts(QWidget *within) const;
    void finish(const QString &result);
    // Reports the window's families ("families", their names sorted and
    // comma-separated) and each one's version report ("versions.<name>").
    void reportFamilies();
    // The walk (see above): its steps from the file, and one attempt at the
    // current step (ProbeWalk.cpp).
    bool loadWalk(const QString &path);
    void walkStep();
    // Watches the whole application for the first paint of a widget of
    // that name (the "painted" step).
    void watchPaint(const QString &name);

    QPointer<QWidget> m_window;
    QFile m_report;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_stateClock;
    int m_state = 0;
    bool m_familiesReported = false;
    bool m_shownReported = false;
    int m_stepTimeoutMs = 45000;
    QStringList m_walk;
    int m_walkAt = 0;
    bool m_called = false;
    QString m_browsedName;
    QString m_addedName;
    QString m_address;
    QString m_labelName;
    QString m_secondName;
    QString m_openCard;
    // The index of the card's tab that holds the widget looked for (-1 none).
    int m_cardTab = -1;
    QElapsedTimer m_stepClock;
    bool m_stepLeft = false;
    // The "painted" step: the name of the widget whose paint it waits for,
    // and when that widget first painted; when the last "open" clicked
    // (both on m_clock).
    QString m_paintWanted;
    qint64 m_paintedAt = -1;
    qint64 m_openedAt = -1;
    QString m_screenshotDir;
};

class GalleryProbePlugin : public QObject, public TessalyPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.vivorevaruzarove.Tessaly.GalleryProbePlugin" FILE "probe.json")
    Q_INTERFACES(TessalyPlugin)

public:
    // The plug-in owns its families: Qt deletes the plug-in object when the
    // process ends.
    ~GalleryProbePlugin() override { qDeleteAll(m_families); }

    bool initialise(QDir pluginDirectory, TessalyWindow *window) override;
    QVector<ProductFamily *> *productFamilies() override { return &m_families; }

private:
    QVector<ProductFamily *> m_families;
};
