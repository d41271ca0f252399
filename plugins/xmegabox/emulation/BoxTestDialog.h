#pragma once

// What the families' USB test dialogs share, for trying a plug-in without
// hardware: the window, with one row per emulated box and three switches per
// row, present (captioned with the box), ready (on at first) and smart
// panel; the row, whose present switch makes its in-memory box arrive or
// leave and whose other switches change the box while it is there. A family
// names its row and dialog classes and declares their signals, typed by its
// box interface, addedDevice and removedDevice, through which the boxes
// reach where the USB notifier's arrivals and removals go:
//
//   class DeviceRow : public XmegaBox::DeviceRowTemplate<DeviceRow, IBox, Emulation>
//   class USBDeviceTestDialog : public XmegaBox::TestDialogTemplate<USBDeviceTestDialog, DeviceRow>
//
// each with Q_OBJECT and the two signals; the dialog's constructor adds its
// rows (addDeviceRow) and its destructor calls switchAllOff.

#include "EmulatedBoxRow.h"

#include <QCheckBox>
#include <QDialog>
#include <QObject>
#include <QVector>

#include <cstdint>
#include <string>

class QGridLayout;

namespace XmegaBox {

// The slots of a row, the same for every family.
class DeviceRowSlots : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void onMainToggled(bool on) { switchPresent(on); }
    void onPanelToggled(bool on) { switchPanel(on); }
    void onReadyToggled(bool on) { switchReady(on); }

protected:
    virtual void switchPresent(bool on) = 0;
    virtual void switchPanel(bool on) = 0;
    virtual void switchReady(bool on) = 0;
};

// Row: the family's row class (Derived), its box interface and its
// in-memory box.
template <typename Derived, typename Box, typename Emulation>
class DeviceRowTemplate : public DeviceRowSlots
{
public:
    DeviceRowTemplate(uint16_t productId, const std::string &uniqueId, QObject *parent = nullptr)
        : DeviceRowSlots(parent), m_row(productId, uniqueId)
    {}

    uint16_t productId() const { return m_row.productId(); }
    const std::string &uniqueId() const { return m_row.uniqueId(); }
    // The box while the row is on (held by the row), else null.
    Emulation *emulation() const { return m_row.emulation(); }

protected:
    void switchPresent(bool on) override
    {
        Derived *self = static_cast<Derived *>(this);
        m_row.setPresent(
            on, [self](Box *box) { emit self->addedDevice(box); }, [self](Box *box) { emit self->removedDevice(box); });
    }
    void switchPanel(bool on) override { m_row.setSmartPanel(on); }
    void switchReady(bool on) override { m_row.setReady(on); }

private:
    EmulatedBoxRow<Emulation> m_row;
};

class BoxTestDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BoxTestDialog(QWidget *parent = nullptr);
    ~BoxTestDialog() override;

    int rowCount() const { return m_rows.size(); }
    QCheckBox *presentSwitch(int row) const;
    QCheckBox *readySwitch(int row) const;
    QCheckBox *panelSwitch(int row) const;

    // A row's unique id: "e0", the product id in four hexadecimal digits,
    // "0000" and the row number in two.
    static std::string rowUniqueId(uint16_t productId, int row);

protected:
    // The row's switches drive its slots.
    void addRow(const QString &caption, DeviceRowSlots *row);

    // Boxes still present leave, so that their receivers let go of them: a
    // family's dialog calls this in its destructor, while its signals exist.
    void switchAllOff();

private:
    struct Switches
    {
        QCheckBox *present = nullptr;
        QCheckBox *ready = nullptr;
        QCheckBox *panel = nullptr;
        DeviceRowSlots *row = nullptr;
    };

    QGridLayout *m_grid;
    QVector<Switches> m_rows;
};

// Dialog: the family's dialog class (Derived) and its row class.
template <typename Derived, typename Row>
class TestDialogTemplate : public BoxTestDialog
{
public:
    using BoxTestDialog::BoxTestDialog;

    const QVector<Row *> &rows() const { return m_deviceRows; }

protected:
    // A row for a box of that product id, whose boxes reach the dialog's
    // signals; called from the family dialog's constructor.
    void addDeviceRow(const QString &caption, uint16_t productId)
    {
        auto *row = new Row(productId, rowUniqueId(productId, m_deviceRows.size()), this);
        m_deviceRows.append(row);
        addRow(caption, row);
        Derived *self = static_cast<Derived *>(this);
        QObject::connect(row, &Row::addedDevice, self, &Derived::addedDevice);
        QObject::connect(row, &Row::removedDevice, self, &Derived::removedDevice);
    }

private:
    QVector<Row *> m_deviceRows;
};

} // namespace XmegaBox
