/*
 * Base of the settings tabs that mirror a device connection. Controls made through its builders
 * report user changes; each accepted change is queued and written at once through the subclass's
 * applyChangedValues, and each write result is recorded against the control's caption. Failed
 * writes go to the user through writeFailed with a reason, and then the whole tab is read again. A
 * tracking flag, off at first and switched by setTabStatus, separates user changes from the tab's
 * own updates. Static helpers cover combo boxes, sliders and fitting device names.
 */
#include "tabs/VorlantSettingsTab.h"

#include "connection/VorlantConnection.h"
#include "family/VisibleVorlant.h"
#include "family/VorlantModels.h"
#include "settings/SettingsControls.h"
#include "style/Validators.h"
#include "widgets/CardPushButton.h"

#include <QLineEdit>

// The model stays unknown when there is no connection or no visible device; without a connection
// no signals are connected.
VorlantSettingsTab::VorlantSettingsTab(VorlantConnection *connection, QWidget *parent)
    : SettingsTab(parent), m_connection(connection), m_model(vorlantUnknownModel)
{
    if (m_connection) {
        if (VisibleVorlant *device = m_connection->visibleDevice())
            m_model = device->modelIndex();
        connect(m_connection, &VorlantConnection::connectionChangedSignal, this,
                &VorlantSettingsTab::onConnectionChanged);
        connect(m_connection, &VorlantConnection::propertyChanged, this, &VorlantSettingsTab::onPropertyChanged);
    }
}

VorlantSettingsTab::~VorlantSettingsTab() = default;

// Order matters: failures that written collects during applyChangedValues are reported only after
// the pending list is cleared and tracking is re-armed, and the report then reads the device
// again.
void VorlantSettingsTab::apply()
{
    applyChangedValues();
    m_changed.clear();
    setTabStatus(true);
    setStatus(Changed);
    if (!m_failed.isEmpty())
        reportFailures();
}

void VorlantSettingsTab::refresh()
{
    refreshAll();
}

bool VorlantSettingsTab::isPending(QObject *widget) const
{
    return widget && m_changed.contains(widget);
}

void VorlantSettingsTab::setTabStatus(bool enabled)
{
    m_tracking = enabled;
    emit settingsReset();
}

void VorlantSettingsTab::notifyStatusChanged()
{
    emit settingsReset();
}

// pcie starts as none, so a query that leaves it untouched keeps the controls enabled. Nothing
// happens unless the enabled state changes; re-enabling reads the whole tab, and tracking is then
// left off.
void VorlantSettingsTab::followPlayback()
{
    constexpr int pcieModePlayback = 2;
    _VorlantAPIPCIeMode pcie = vorlantAPIPCIeNone;
    m_connection->getInputPCIeMode(&pcie);
    const bool enabled = pcie != pcieModePlayback;
    if (enabled == m_controlsEnabled)
        return;
    applyControlsEnabled(enabled);
    if (enabled)
        refreshAll();
    setTabStatus(false);
}

void VorlantSettingsTab::onConnectionChanged(bool) {}

void VorlantSettingsTab::onPropertyChanged(uint32_t) {}

// Changes are dropped while tracking is off, when there is no sender, or when a line edit holds
// unacceptable text; a control already pending is not added twice, and each accepted change is
// applied at once.
void VorlantSettingsTab::onWidgetValueChanged()
{
    if (!m_tracking)
        return;
    QObject *control = sender();
    if (!control)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        if (!edit->hasAcceptableInput())
            return;
    }
    if (!m_changed.contains(control))
        m_changed.append(control);
    apply();
}

// ------------------------------------------------------------- builders

SettingsLabel *VorlantSettingsTab::addLabel(const QString &caption, const QString &text)
{
    return SettingsTab::addLabel(caption, text);
}

SettingsLineEdit *VorlantSettingsTab::addLineEdit(const QString &caption, int validatorKind)
{
    SettingsLineEdit *edit = SettingsTab::addLineEdit(caption, validatorKind);
    rememberCaption(edit, caption);
    // textEdited fires only for user typing and not for setText, so a refresh of the edit does not
    // reach the slot.
    connect(edit, &QLineEdit::textEdited, this, &VorlantSettingsTab::onWidgetValueChanged);
    return edit;
}

SettingsRadioButton *VorlantSettingsTab::addRadioButton(const QString &text, int id)
{
    SettingsRadioButton *button = SettingsTab::addRadioButton(text, id);
    if (button) {
        rememberCaption(button, text);
        connect(button, &QAbstractButton::clicked, this, &VorlantSettingsTab::onWidgetValueChanged);
    }
    return button;
}

CardPushButton *VorlantSettingsTab::addPushButton(const QString &caption, const QString &text)
{
    CardPushButton *button = SettingsTab::addPushButton(caption, text);
    rememberCaption(button, caption);
    connect(button, &QAbstractButton::clicked, this, &VorlantSettingsTab::onWidgetValueChanged);
    return button;
}

SettingsCheckBox *VorlantSettingsTab::addCheckBox(const QString &caption, const QString &text)
{
    SettingsCheckBox *box = SettingsTab::addCheckBox(caption, text);
    rememberCaption(box, caption);
    connect(box, &QAbstractButton::clicked, this, &VorlantSettingsTab::onWidgetValueChanged);
    return box;
}

SettingsComboBox *VorlantSettingsTab::addComboBox(const QString &caption, int width)
{
    SettingsComboBox *box = SettingsTab::addComboBox(caption, width);
    rememberCaption(box, caption);
    // currentIndexChanged also fires when a refresh selects an entry; the tracking flag screens
    // those out.
    connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &VorlantSettingsTab::onWidgetValueChanged);
    return box;
}

SettingsSlider *VorlantSettingsTab::addSlider(const QString &caption, const QString &valueFormat)
{
    SettingsSlider *slider = SettingsTab::addSlider(caption, valueFormat);
    rememberCaption(slider, caption);
    connect(slider, &QAbstractSlider::valueChanged, this, &VorlantSettingsTab::onWidgetValueChanged);
    return slider;
}

SettingsSliderWithEditableValue *VorlantSettingsTab::addEditableSlider(const QString &caption, double minimum,
                                                                       double maximum, int decimals,
                                                                       const QString &unit, bool defaultButtonVisible,
                                                                       double defaultValue)
{
    SettingsSliderWithEditableValue *slider =
        SettingsTab::addEditableSlider(caption, minimum, maximum, decimals, unit, defaultButtonVisible, defaultValue);
    slider->setStatusIconMode(false);
    slider->setMaxLength(5);
    rememberCaption(slider, caption);
    connect(slider, qOverload<>(&SettingsSliderWithEditableValue::valueChanged), this,
            &VorlantSettingsTab::onWidgetValueChanged);
    return slider;
}

// ------------------------------------------------------- failed writes

void VorlantSettingsTab::rememberCaption(QObject *control, const QString &caption)
{
    if (!control)
        return;
    // Stored trimmed and without one trailing colon, so "Audio output:" is reported as "Audio
    // output"; a later call for the same control replaces the caption.
    QString text = caption.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    m_captions.insert(control, text);
}

QString VorlantSettingsTab::captionOf(QObject *control) const
{
    return m_captions.value(control);
}

bool VorlantSettingsTab::written(bool ok, QObject *control)
{
    if (!ok) {
        // A control with no remembered caption gives an empty caption, and a caption is listed
        // once however many of its writes fail.
        const QString caption = captionOf(control);
        if (!m_failed.contains(caption))
            m_failed.append(caption);
    }
    return ok;
}

bool VorlantSettingsTab::writtenNow(bool ok, QObject *control)
{
    written(ok, control);
    if (!m_failed.isEmpty())
        reportFailures();
    return ok;
}

void VorlantSettingsTab::reportFailures()
{
    // The list is copied and cleared before the signal, so failures added while it is handled, or
    // during the refresh, start a new list.
    const QStringList failed = m_failed;
    m_failed.clear();
    const bool connected = m_connection && m_connection->isConnected();
    emit writeFailed(failed, connected ? tr("The Vorlant device did not take the new value.")
                                       : tr("The connection to the Vorlant device is down."));
    // The controls show what the device holds, not the refused value.
    refreshAll();
}

// ------------------------------------------------------------- helpers

bool VorlantSettingsTab::isDragging(const SettingsSliderWithEditableValue *slider)
{
    return slider && slider->slider()->isSliderDown();
}

void VorlantSettingsTab::selectByValue(QComboBox *box, int value)
{
    // findData gives -1 for a value that is not present, which clears the selection.
    if (box)
        box->setCurrentIndex(box->findData(value));
}

int VorlantSettingsTab::selectedValue(const QComboBox *box)
{
    if (!box || box->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int value = box->currentData().toInt(&ok);
    // Item data that does not convert to an int also gives -1.
    return ok ? value : -1;
}

void VorlantSettingsTab::showOnSlider(SettingsSliderWithEditableValue *slider, double minimum, double maximum,
                                      double value)
{
    if (!slider)
        return;
    // The bounds go in before the value, so the value meets the new range rather than the previous
    // one.
    slider->setMinimum(minimum);
    slider->setMaximum(maximum);
    slider->setValue(value);
}

namespace {

// The bytes of UTF-8 a name the device keeps may have.
constexpr int maximumNameBytes = 49;

} // namespace

QValidator *VorlantSettingsTab::nameValidator()
{
    static MaxUtf8LengthValidator *validator = new MaxUtf8LengthValidator(maximumNameBytes + 1, 0);
    return validator;
}

QString VorlantSettingsTab::fitName(const QString &text)
{
    QString name = text.trimmed();
    // Cuts from the end one UTF-16 unit at a time, or two for a surrogate pair, until the UTF-8
    // form fits: 48 ASCII letters followed by "é" make 50 bytes, and one cut leaves 48.
    while (name.toUtf8().size() > maximumNameBytes) {
        // A character outside the basic plane goes as its two halves.
        const int size = name.size();
        name.chop(size >= 2 && name.at(size - 1).isLowSurrogate() && name.at(size - 2).isHighSurrogate() ? 2 : 1);
    }
    // The cut may leave a space at the end.
    name = name.trimmed();
    int position = 0;
    // Anything the validator does not accept comes back as an empty string.
    return nameValidator()->validate(name, position) == QValidator::Acceptable ? name : QString();
}
