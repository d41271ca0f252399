#pragma once

// A dialog for trying the plug-in without hardware: one row per emulated
// mini box, whose switch makes the box arrive or leave, and whose ready and
// smart-panel switches change the box while it is there. Its signals go
// where the USB notifier's arrivals and removals go.

#include <QDialog>
#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>
#include <string>

class QCheckBox;

namespace VorlantMini {
class IVorlantMini;
class VorlantMiniEmulation;
} // namespace VorlantMini

class DeviceRow : public QObject
{
    Q_OBJECT
public:
    DeviceRow(uint16_t productId, const std::string &uniqueId, QObject *parent = nullptr);
    ~DeviceRow() override;

    uint16_t productId() const { return m_productId; }
    const std::string &uniqueId() const { return m_uniqueId; }
    VorlantMini::VorlantMiniEmulation *emulation() const { return m_emulation; }

signals:
    void addedDevice(VorlantMini::IVorlantMini *box);
    void removedDevice(VorlantMini::IVorlantMini *box);

public slots:
    void onMainToggled(bool on);
    void onPanelToggled(bool on);
    void onReadyToggled(bool on);

private:
    uint16_t m_productId;
    std::string m_uniqueId;
    bool m_ready = true;
    bool m_smartPanel = false;
    VorlantMini::VorlantMiniEmulation *m_emulation = nullptr;
};

class USBDeviceTestDialog : public QDialog
{
    Q_OBJECT
public:
    // One row per model of the family.
    explicit USBDeviceTestDialog(QWidget *parent = nullptr);
    ~USBDeviceTestDialog() override;

    const QVector<DeviceRow *> &rows() const { return m_rows; }
    // The switches of a row: present, ready, smart panel.
    QCheckBox *presentSwitch(int row) const;
    QCheckBox *readySwitch(int row) const;
    QCheckBox *panelSwitch(int row) const;

signals:
    void addedDevice(VorlantMini::IVorlantMini *box);
    void removedDevice(VorlantMini::IVorlantMini *box);

private:
    QVector<DeviceRow *> m_rows;
    QVector<QCheckBox *> m_switches; // three per row
};
