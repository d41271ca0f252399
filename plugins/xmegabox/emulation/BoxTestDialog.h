#pragma once

// The window shared by the families' USB test dialogs, for trying a plug-in
// without hardware: one row per emulated box with three switches, present
// (captioned with the box), ready (on at first) and smart panel. A family's
// dialog adds its rows and carries the signals, typed by its box interface,
// through which the rows' boxes reach where the USB notifier's arrivals and
// removals go.

#include <QCheckBox>
#include <QDialog>
#include <QVector>

#include <cstdint>
#include <functional>
#include <string>

class QGridLayout;

namespace XmegaBox {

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
    // Row: a QObject with the slots onMainToggled, onReadyToggled and
    // onPanelToggled (bool), which its switches drive.
    template <typename Row>
    void addRow(const QString &caption, Row *row)
    {
        const Switches s = addSwitches(caption);
        connect(s.present, &QCheckBox::toggled, row, &Row::onMainToggled);
        connect(s.ready, &QCheckBox::toggled, row, &Row::onReadyToggled);
        connect(s.panel, &QCheckBox::toggled, row, &Row::onPanelToggled);
        m_switchOff.append([row] { row->onMainToggled(false); });
    }

    // Boxes still present leave, so that their receivers let go of them: a
    // family's dialog calls this in its destructor, while its signals exist.
    void switchAllOff();

private:
    struct Switches
    {
        QCheckBox *present = nullptr;
        QCheckBox *ready = nullptr;
        QCheckBox *panel = nullptr;
    };
    Switches addSwitches(const QString &caption);

    QGridLayout *m_grid;
    QVector<Switches> m_rows;
    QVector<std::function<void()>> m_switchOff;
};

} // namespace XmegaBox
