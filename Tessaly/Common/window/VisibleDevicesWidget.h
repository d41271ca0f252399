#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

class DeviceList;
class FlatImageButton;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class VisibleDevice;

// The gallery's "Update Now" button: a push button styled by
// applyLauncherButtonStyle.
class LauncherPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LauncherPushButton(const QString &text, QWidget *parent = nullptr);
};

// The dark gradient button style of the gallery (114 × 28, font role 3).
void applyLauncherButtonStyle(QPushButton *button);
// The style sheet applyLauncherButtonStyle sets.
QString launcherButtonStyleSheet();

// The main window's device gallery: the selected device of the device list
// with its picture and name, arrows to the neighbouring devices, and under
// them one of three panels: a hint with a link to add a device by address
// (no device), the launcher with the Setup button (an ordinary device) or the
// software status (a device that only shows its update state). Clicks become
// requests that the main window forwards to the device's family.
//
// A device's accessory widget is borrowed while its device is shown and
// handed back to its former parent afterwards (also when the gallery goes).
class VisibleDevicesWidget : public QFrame
{
    Q_OBJECT

public:
    enum Page { HintPage = 0, LauncherPage = 1, StatusPage = 2 };

    VisibleDevicesWidget(DeviceList *deviceList, QWidget *parent = nullptr);
    ~VisibleDevicesWidget() override;

    // Whether network discovery works; while it does not, the empty gallery
    // says so instead of only that no device was found.
    bool isDiscoveryAvailable() const { return discoveryAvailable; }

    // The parts, for the window and for tests.
    QFrame *deviceFrame() const { return m_deviceFrame; }
    FlatImageButton *pictureButton() const { return m_pictureButton; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QStackedWidget *panels() const { return m_panels; }
    QLabel *hintLabel() const { return m_hintLabel; }
    QLabel *modelLabel() const { return m_modelLabel; }
    QLabel *connectionIconLabel() const { return m_connectionIconLabel; }
    FlatImageButton *setupButton() const { return m_setupButton; }
    FlatImageButton *controlAppButton() const { return m_controlAppButton; }
    QHBoxLayout *launcherRow() const { return m_launcherRow; }
    QLabel *statusTitleLabel() const { return m_statusTitleLabel; }
    QLabel *statusLineLabel() const { return m_statusLineLabel; }
    QLabel *statusVersionLabel() const { return m_statusVersionLabel; }
    LauncherPushButton *updateButton() const { return m_updateButton; }
    FlatImageButton *leftArrow() const { return m_leftArrow; }
    FlatImageButton *rightArrow() const { return m_rightArrow; }
    QVBoxLayout *accessoryBox() const { return m_accessoryBox; }
    QWidget *shownAccessory() const { return m_shownAccessory; }

    // The empty gallery's hint while discovery cannot work; its link opens the
    // add-by-address dialog like the ordinary hint's.
    static QString discoveryUnavailableText();

signals:
    void addByIpClicked();
    void requestShowDevice(VisibleDevice *device);
    void requestShowControlApp(VisibleDevice *device);
    void requestFirmwareUpdate(VisibleDevice *device);

public slots:
    void onDeviceClicked();
    void onUpdateButtonClicked();
    void onDeviceListChanged(VisibleDevice *device);
    void onLeftClicked();
    void onRightClicked();
    void onControlAppClicked();
    // Connected to the discovery driver's availabilityChanged.
    void onDiscoveryAvailabilityChanged(bool available);

private:
    void buildLauncherPage();
    void buildStatusPage();
    void refresh();
    void showEmpty();
    void showDevice(VisibleDevice *device, int index, int count);
    void showModelName(VisibleDevice *device);
    void showControlApp(VisibleDevice *device);
    void showStatus(VisibleDevice *device);
    void borrowAccessory(VisibleDevice *device);
    void returnAccessory();
    VisibleDevice *selectedDevice() const;

    QPointer<DeviceList> deviceList;
    QPixmap noDevicePicture;
    bool discoveryAvailable = true;

    QFrame *m_deviceFrame = nullptr;
    FlatImageButton *m_pictureButton = nullptr;
    QLabel *m_nameLabel = nullptr;
    QStackedWidget *m_panels = nullptr;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_modelLabel = nullptr;
    QLabel *m_connectionIconLabel = nullptr;
    QHBoxLayout *m_launcherRow = nullptr;
    FlatImageButton *m_setupButton = nullptr;
    FlatImageButton *m_controlAppButton = nullptr;
    QLabel *m_statusTitleLabel = nullptr;
    QLabel *m_statusLineLabel = nullptr;
    QLabel *m_statusVersionLabel = nullptr;
    LauncherPushButton *m_updateButton = nullptr;
    FlatImageButton *m_leftArrow = nullptr;
    FlatImageButton *m_rightArrow = nullptr;
    QVBoxLayout *m_accessoryBox = nullptr;

    // The accessory widget shown now and the parent it had before; both are
    // guarded, since the device's family may delete them at any time.
    QPointer<QWidget> m_shownAccessory;
    QPointer<QWidget> m_accessoryOwner;
};
