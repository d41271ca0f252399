#pragma once

// The end-to-end test's plug-in. Its family claims the network devices whose
// "class" is "TessalyProbe" (one gallery entry per service instance). When
// the test names a report file (PM_E2E_REPORT), the plug-in also drives the
// window the way a user would and writes down what the widget tree shows:
// it waits for the browsed device in the gallery, opens the add-by-address
// dialog from the footer menu, types the address, adds the device, steps to
// it with the gallery's arrow, takes screenshots and closes the window.
// Without an address to add (PM_E2E_ADD_ADDRESS) it ends after the browsed
// device, or, when PM_E2E_SECOND_NAME names a second device in the gallery,
// after stepping to that one with the arrows (reported as "second", with
// its picture); PM_E2E_REPORT_LABEL names a label whose text, while it is visible
// with the browsed device, is reported as "browsed.label". With
// PM_E2E_OPEN_CARD (an object name) it instead opens the browsed device, as a
// click on its picture does, waits until a widget of that name is visible,
// and takes a screenshot of the window with it ("card.screenshot", and the
// widget's place in it as "card.rect.page").
#include "contract/ProductFamilyBase.h"
#include "contract/TessalyPlugin.h"
#include "contract/VisibleDevice.h"
#include "discovery/BonjourInfo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>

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

private:
    void step();
    void report(const QString &key, const QString &value);
    QString screenshot(const QString &name);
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

    QPointer<QWidget> m_window;
    QFile m_report;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_stateClock;
    int m_state = 0;
    QString m_browsedName;
    QString m_addedName;
    QString m_address;
    QString m_labelName;
    QString m_secondName;
    QString m_openCard;
    // The index of the card's tab that holds the widget looked for (-1 none).
    int m_cardTab = -1;
    QElapsedTimer m_stepClock;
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
