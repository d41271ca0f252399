#pragma once

#include "settings/SettingsTab.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class QComboBox;
class QValidator;
class VorlantConnection;

// The base of the large family's settings tabs. It ties a tab to the
// device's connection: the tab reads its controls again whenever the device
// reports a change of a property set it shows, notes which controls the user
// changed, and writes every accepted change to the device at once.
//
// Controls built through the overridden builders report user changes to
// onWidgetValueChanged. While change tracking is off (during construction and
// every refresh) a control's change is the tab's own doing and is ignored.
//
// A write the connection does not take is not left standing as if it had
// been made: the tab tells the user what could not be changed and why
// (writeFailed), and reads the device's own values back into its controls.
class VorlantSettingsTab : public SettingsTab
{
    Q_OBJECT

public:
    VorlantSettingsTab(VorlantConnection *connection, QWidget *parent = nullptr);
    ~VorlantSettingsTab() override;

    // Writes the changed controls, clears the list, re-arms tracking and
    // marks the tab changed (which enables the page's Save and Cancel).
    virtual void apply();
    // Reads every property set the tab shows.
    virtual void refresh();
    // Whether the user changed the control and it has not been written yet.
    virtual bool isPending(QObject *widget) const;
    // Turns change tracking on or off; emits settingsReset.
    virtual void setTabStatus(bool enabled);
    virtual void notifyStatusChanged();

    // Builders that also connect the control's change signal to
    // onWidgetValueChanged.
    SettingsLabel *addLabel(const QString &caption, const QString &text) override;
    SettingsLineEdit *addLineEdit(const QString &caption, int validatorKind) override;
    SettingsRadioButton *addRadioButton(const QString &text, int id) override;
    CardPushButton *addPushButton(const QString &caption, const QString &text) override;
    SettingsCheckBox *addCheckBox(const QString &caption, const QString &text) override;
    SettingsComboBox *addComboBox(const QString &caption, int width) override;
    SettingsSlider *addSlider(const QString &caption, const QString &valueFormat) override;
    SettingsSliderWithEditableValue *addEditableSlider(const QString &caption, double minimum, double maximum,
                                                       int decimals, const QString &unit, bool defaultButtonVisible,
                                                       double defaultValue) override;

    // The validator of the names the device keeps (device, preset and
    // still-frame names): at most 49 bytes of UTF-8, not empty, no space at
    // either end. One object for the whole process.
    static QValidator *nameValidator();
    // The text made a name the validator accepts: spaces at either end go,
    // and a longer text is cut after its last whole character within the
    // 49 bytes; empty when nothing is left.
    static QString fitName(const QString &text);

    VorlantConnection *connection() const { return m_connection; }
    // The model of the connection's device when the tab was made (4 unknown).
    int modelIndex() const { return m_model; }
    bool isTracking() const { return m_tracking; }
    // False while the input's PCIe mode is playback: the tab's controls are
    // then disabled.
    bool controlsEnabled() const { return m_controlsEnabled; }
    // The controls changed by the user and not written yet, in order.
    const QList<QObject *> &changedWidgets() const { return m_changed; }

signals:
    void settingsReset();
    // Changes that did not reach the device: the rows' captions and the
    // reason, for the user.
    void writeFailed(const QStringList &what, const QString &reason);

public slots:
    virtual void onConnectionChanged(bool connected);
    // Every tab overrides it: reads the set's values into its controls.
    virtual void onPropertyChanged(uint32_t propertySetId);
    void onWidgetValueChanged();

protected:
    // Calls the connection's setter of every pending control.
    virtual void applyChangedValues() = 0;
    // Reads every property set the tab shows (through onPropertyChanged).
    virtual void refreshAll() = 0;
    // Enables or disables the controls that playback on the PCIe input
    // takes away; a tab's own list. The base keeps the flag.
    virtual void applyControlsEnabled(bool enabled) { m_controlsEnabled = enabled; }

    // Reads the input's PCIe mode: while it is playback the controls are
    // disabled. When that changes, applyControlsEnabled switches them, and
    // when playback ended the whole tab is read again; change tracking stays
    // off for the rest of the refresh that called this.
    void followPlayback();

    // The result of one write, for the control that was written (a control
    // built through the builders above, or any widget with a caption given
    // by rememberCaption). Returns ok. A failed write is told to the user
    // once the apply step ends, and the tab then reads the device again.
    bool written(bool ok, QObject *control);
    // The same for a write the tab makes outside the apply step (a radio or
    // image choice, a reset button): reported at once.
    bool writtenNow(bool ok, QObject *control);
    void rememberCaption(QObject *control, const QString &caption);
    QString captionOf(QObject *control) const;

    // An availability answer: yes only when the query answered and said so.
    // The value is taken by reference, so that it is read once the query
    // that fills it, an argument of the same call, has run.
    static bool answeredYes(bool answered, const int32_t &value) { return answered && value != 0; }
    // Whether the user is dragging the slider (a refresh leaves it alone).
    static bool isDragging(const SettingsSliderWithEditableValue *slider);
    // Selects the entry whose item data is the value; none when there is
    // none.
    static void selectByValue(QComboBox *box, int value);
    // The selected entry's item data; -1 without an entry.
    static int selectedValue(const QComboBox *box);
    // A device range and value into a slider, bounds first.
    static void showOnSlider(SettingsSliderWithEditableValue *slider, double minimum, double maximum, double value);

    // Runs fn with change tracking off, then switches tracking on again.
    template <typename Fn> void untracked(Fn fn)
    {
        setTabStatus(false);
        fn();
        setTabStatus(true);
    }

    // False while the input's PCIe mode is playback.
    bool m_controlsEnabled = true;

private:
    void reportFailures();

    VorlantConnection *m_connection;
    int m_model;
    QList<QObject *> m_changed;
    bool m_tracking = false;
    QHash<QObject *, QString> m_captions;
    QStringList m_failed;
};
