#pragma once

// A dialog for trying the plug-in without hardware: rows of in-memory
// Quessa boxes (two of the family's product id with their own unique ids,
// and one of another id, which the family does not take), whose switch makes
// the box arrive or leave and whose ready and smart-panel switches change the
// box while it is there. Its signals go where the USB notifier's arrivals and
// removals go. Nothing in the plug-in opens it.

#include "BoxTestDialog.h"
#include "EmulatedBoxRow.h"
#include "QuessaEmulation.h"

#include <QObject>
#include <QVector>

#include <cstdint>
#include <string>

class DeviceRow : public QObject
{
    Q_OBJECT
public:
    DeviceRow(uint16_t productId, const std::string &uniqueId, QObject *parent = nullptr);

    uint16_t productId() const { return m_row.productId(); }
    const std::string &uniqueId() const { return m_row.uniqueId(); }
    // The box while the row is on (held by the row), else null.
    Quessa::QuessaEmulation *emulation() const { return m_row.emulation(); }

signals:
    void addedDevice(Quessa::IQuessa *box);
    void removedDevice(Quessa::IQuessa *box);

public slots:
    void onMainToggled(bool on);
    void onPanelToggled(bool on);
    void onReadyToggled(bool on);

private:
    XmegaBox::EmulatedBoxRow<Quessa::QuessaEmulation> m_row;
};

class USBDeviceTestDialog : public XmegaBox::BoxTestDialog
{
    Q_OBJECT
public:
    explicit USBDeviceTestDialog(QWidget *parent = nullptr);
    ~USBDeviceTestDialog() override;

    const QVector<DeviceRow *> &rows() const { return m_rows; }

signals:
    void addedDevice(Quessa::IQuessa *box);
    void removedDevice(Quessa::IQuessa *box);

private:
    QVector<DeviceRow *> m_rows;
};
