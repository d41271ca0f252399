/*
 * Builds the styled widgets of a settings tab: labels, line edits with a status icon, check boxes,
 * radio buttons, combo boxes and sliders, each given a font and a style sheet filled from the
 * templates below. SettingsSliderWithEditableValue joins a slider and a numeric field. The slider
 * works in integer positions derived from the value and m_decimals, while the field shows the
 * value as text in a locale without group separators. Each side updates the other with its signals
 * blocked, so one user change emits valueChanged once, and values set from code update both sides
 * without emitting.
 */
#include "settings/SettingsControls.h"

#include "widgets/FlatImageButton.h"
#include "style/LookAndFeel.h"
#include "style/TightLayouts.h"
#include "style/Validators.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTextOption>
#include <QWheelEvent>

namespace {

// Each template is filled by QString::arg, which replaces %1, %2 and so on in number order; here
// %7 is the left padding.
const char lineEditTemplate[] =
    "QLineEdit { border: 1px solid white; border-radius: 4px; color: %1; background-color: %2; "
    "padding-bottom: 3px; padding-left: %7px; margin-left: 0px; }"
    "QLineEdit:focus { border: 1px solid %3; background-color: %4; margin-left: 0px; }"
    "QLineEdit:disabled { color: %5; background-color: %6; margin-left: 1px; }";

const char checkBoxTemplate[] =
    "QCheckBox { spacing: 8px; color: %1 }"
    "QCheckBox::disabled { color: %4 }"
    "QCheckBox::indicator { width: %2px; height: %3px; margin-top: 2px; margin-left: 1px; }"
    "QCheckBox::indicator::unchecked { image: url(:/Checkbox); }"
    "QCheckBox::indicator::checked { image: url(:/Checkbox_Active); }"
    "QCheckBox::indicator::checked::disabled { image: url(:/Checkbox_Active_Disabled); }"
    "QCheckBox::indicator::unchecked::disabled { image: url(:/Checkbox_Disabled); }"
    "QCheckBox::indicator::unchecked::hover { image: url(:/Checkbox_Hover); }";

const char radioButtonTemplate[] =
    "QRadioButton { spacing: 8px; color: %1 }"
    "QRadioButton::disabled { color: %2 }"
    "QRadioButton::indicator { width: 18px; height: 18px; }"
    "QRadioButton::indicator::unchecked { image: url(:/Radio); }"
    "QRadioButton::indicator::checked { image: url(:/Radio_Active); }"
    "QRadioButton::indicator::checked::disabled { image: url(:/Radio_Active_Disabled); }"
    "QRadioButton::indicator::unchecked::disabled { image: url(:/Radio_Disabled); }"
    "QRadioButton::indicator::unchecked::hover { image: url(:/Radio_Hover); }";

const char comboBoxTemplate[] =
    "QComboBox {\tborder: 1px solid %4;\tborder-radius: 4px;\tcolor: %1; \tbackground: "
    "qlineargradient(x1:0, y1:0, x2:0 , y2:1, stop: 0 #FFFFFF, stop: 1.0 #F1F1F1);}"
    "QComboBox::disabled {\tborder: 1px solid %5;\tcolor: %2; }"
    "QComboBox::drop-down {\tsubcontrol-origin: padding;\tsubcontrol-position: top right;\twidth: "
    "15px;\tborder: none;}"
    "QComboBox::down-arrow {\tmargin-right: 7px;\timage: url(:/Dropdown_Arrow);}"
    "QComboBox::down-arrow:disabled {\timage: url(:/Dropdown_Arrow_Disabled);}"
    "QComboBox::indicator:checked{\timage: url(:/Tick);\tpadding-left: 3px;\tbackground-color: "
    "transparent;}"
    "QComboBox::item {\tbackground-color: white;\theight:22px;\tpadding-left:25px}"
    "QComboBox::item:selected {\tbackground-color: %3;}"
    "QComboBox::item:disabled {\tcolor: %2;}";

// %1 colours the part of the groove left of the handle and %2 the part right of it.
const char sliderTemplate[] =
    "QSlider::groove:horizontal { border: none; height: 22px; background: none; margin-top: -9px; "
    "margin-bottom: -10px; }"
    "QSlider::handle:horizontal { image: url(:/SliderNode); }"
    "QSlider::handle:horizontal:hover { image: url(:/SliderNode_Hover); }"
    "QSlider::handle:horizontal::disabled { image: url(:/SliderNode_Disabled); }"
    "QSlider::handle:horizontal:pressed { image: url(:/SliderNode_Push); }"
    "QSlider::handle:horizontal:hover::disabled { image: url(:/SliderNode_Disabled); }"
    "QSlider::sub-page:horizontal { background: %1; }"
    "QSlider::sub-page:horizontal::disabled { background: %2; }"
    "QSlider::add-page:horizontal { background: %2; }"
    "QSlider::sub-page:horizontal:disabled { background: %3; }"
    "QSlider::add-page:horizontal:disabled { background: %3; }";

// Disabled text uses the same colour at alpha 100 of 255.
void setTextColours(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    QColor disabled = colour;
    disabled.setAlpha(100);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    widget->setPalette(palette);
}

// The user's locale for numbers typed into a field, without group
// separators, so that what the field writes it also reads back.
QLocale fieldLocale()
{
    QLocale locale;
    // With an English locale, 1234.5 is written as 1234.5 and not 1,234.5, and a typed 1,234 is
    // not accepted.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

// ---------------------------------------------------------------- label

SettingsLabel::SettingsLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setTextColours(this, paletteGrey71);
    setFont(scaledFont(7));
}

void SettingsLabel::setElided(bool elided)
{
    m_elided = elided;
    update();
}

void SettingsLabel::paintEvent(QPaintEvent *event)
{
    const QFontMetrics metrics(font());
    // Eliding is drawn by hand only when it is on and the text is wider than the contents;
    // otherwise QLabel paints as usual.
    if (!m_elided || metrics.horizontalAdvance(text()) <= contentsRect().width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    // Picks the same active or disabled text colour that setTextColours put in the palette.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, rect().width(), Qt::TextShowMnemonic);
    painter.drawText(QRectF(rect()), shown, QTextOption());
}

// ------------------------------------------------------------ line edit

SettingsLineEdit::SettingsLineEdit(QWidget *parent) : QLineEdit(parent)
{
    // The seven arguments fill %1 to %7 of lineEditTemplate in order; the last is the left padding
    // in pixels.
    const QString sheet =
        QString::fromLatin1(lineEditTemplate)
            .arg(textColourName(), rgbaColourName(paletteGrey241, 150), colourName(accentColour),
                 rgbaColourName(accentColour, 30), rgbaColourName(paletteGrey94, 100),
                 rgbaColourName(paletteGrey241, 100), QStringLiteral("6"));
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(scaledFont(7));
    setStyleSheet(sheet);
    setFixedHeight(27);

    // The icon is a child drawn over the edit's right side, and it stays hidden until
    // showStatusIcon shows it.
    m_statusIcon = new QLabel(this);
    m_statusIcon->setFixedSize(17, 17);
    m_statusIcon->setStyleSheet(QStringLiteral("QLabel { background: none; }"));
    m_statusIcon->hide();

    // Every text change rechecks the input, so the icon follows the validator as the user types.
    connect(this, &QLineEdit::textChanged, this, &SettingsLineEdit::updateStatusIcon);
    connect(this, &QLineEdit::returnPressed, this, &SettingsLineEdit::onReturnPressed);
}

void SettingsLineEdit::setValidatorKind(int kind)
{
    // Other kinds leave the current validator in place.
    if (kind == NonEmpty)
        setValidator(sharedNonEmptyValidator());
    else if (kind == IpAddress)
        setValidator(sharedIpAddressValidator());
}

void SettingsLineEdit::setStatusIconMode(bool on)
{
    m_statusIconsOn = on;
    updateStatusIcon();
}

void SettingsLineEdit::showStatusIcon(int state)
{
    // With icons switched off, every request becomes NoIcon.
    if (!m_statusIconsOn)
        state = NoIcon;
    // Any state other than the two icons counts as NoIcon, so m_iconState only holds one of three
    // values.
    if (state != OkIcon && state != AlertIcon) {
        m_iconState = NoIcon;
        m_statusIcon->hide();
        return;
    }
    m_iconState = state;
    m_statusIcon->setPixmap(
        QPixmap(state == OkIcon ? QStringLiteral(":/Field_Icon_OK") : QStringLiteral(":/Field_Icon_Alert")));
    // Placed from the right edge at the edit's current width; a later resize does not move it
    // until the icon is shown again.
    m_statusIcon->move(width() - 24, 7);
    m_statusIcon->show();
}

void SettingsLineEdit::updateStatusIcon()
{
    // Unacceptable input shows the alert with or without focus; acceptable input shows OK only
    // while the field has focus, and nothing otherwise.
    if (!hasAcceptableInput())
        showStatusIcon(AlertIcon);
    else if (hasFocus())
        showStatusIcon(OkIcon);
    else
        showStatusIcon(NoIcon);
}

void SettingsLineEdit::onReturnPressed()
{
    // Moving focus on ends the edit through focusOutEvent.
    focusNextChild();
}

void SettingsLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // An alert stays after leaving the field, so unacceptable input stays marked; an OK icon is
    // hidden.
    if (hasAcceptableInput())
        showStatusIcon(NoIcon);
}

// ---------------------------------------------------- check box, radio

SettingsCheckBox::SettingsCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setFont(scaledFont(7));
    // %2 and %3 set the indicator's width and height to 18 pixels.
    setStyleSheet(QString::fromLatin1(checkBoxTemplate)
                      .arg(textColourName(), QStringLiteral("18"), QStringLiteral("18"),
                           rgbaColourName(paletteGrey71, 100)));
}

SettingsRadioButton::SettingsRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    setFont(scaledFont(7));
    setStyleSheet(
        QString::fromLatin1(radioButtonTemplate).arg(textColourName(), rgbaColourName(paletteGrey71, 100)));
}

// ------------------------------------------------------------ combo box

SettingsComboBox::SettingsComboBox(QWidget *parent, int width) : QComboBox(parent)
{
    setStyleSheet(QString::fromLatin1(comboBoxTemplate)
                      .arg(textColourName(), rgbaColourName(paletteGrey71, 100), separatorColourName(),
                           colourName(paletteGrey181), rgbaColourName(paletteGrey181, 100)));
    setFixedSize(width, 27);
    setFont(scaledFont(7));
    // With no focus policy the box holds focus only when code gives it, so wheelEvent below
    // usually passes the wheel on.
    setFocusPolicy(Qt::NoFocus);
}

void SettingsComboBox::setItemEnabled(int index, bool enabled)
{
    // Items are disabled through a QStandardItemModel, the model a QComboBox makes by default;
    // with any other model nothing changes.
    auto *itemModel = qobject_cast<QStandardItemModel *>(model());
    if (!itemModel)
        return;
    // item returns null for an index out of range, which is then ignored.
    if (QStandardItem *item = itemModel->item(index, 0)) {
        Qt::ItemFlags flags = item->flags();
        flags.setFlag(Qt::ItemIsEnabled, enabled);
        item->setFlags(flags);
    }
}

void SettingsComboBox::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent, so turning the wheel over an unfocused box
    // does not change its item.
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

// --------------------------------------------------------------- slider

SettingsSlider::SettingsSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setStyleSheet(QString::fromLatin1(sliderTemplate)
                      .arg(colourName(paletteGrey146), separatorColourName(), panelColourName()));
    setFixedSize(260, 30);
    // Taking focus only by click means the wheel and keys below reach the slider only after the
    // user clicks it.
    setFocusPolicy(Qt::ClickFocus);
}

void SettingsSlider::setSliderRange(int minimum, int maximum)
{
    setRange(minimum, maximum);
}

void SettingsSlider::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QSlider::wheelEvent(event);
    else
        event->ignore();
}

void SettingsSlider::keyPressEvent(QKeyEvent *event)
{
    if (hasFocus())
        QSlider::keyPressEvent(event);
    else
        event->ignore();
}

SettingsSliderLabel::SettingsSliderLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextColours(this, paletteGrey94);
    setFont(scaledFont(7));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(25);
}

SettingsSliderValue::SettingsSliderValue(QWidget *parent) : SettingsSliderLabel(parent) {}

void SettingsSliderValue::setSlider(QAbstractSlider *slider, const QString &format)
{
    // The old slider is disconnected so that only the newest one drives the text.
    if (m_slider)
        disconnect(m_slider, &QAbstractSlider::valueChanged, this, &SettingsSliderValue::onValueChanged);
    m_slider = slider;
    m_format = format;
    if (!slider)
        return;
    connect(slider, &QAbstractSlider::valueChanged, this, &SettingsSliderValue::onValueChanged);
    // Shows the current position at once instead of waiting for the first change.
    onValueChanged(slider->value());
}

void SettingsSliderValue::onValueChanged(int position)
{
    // The %1 in m_format receives the raw slider position.
    setText(m_format.arg(position));
}

// ------------------------------------------------ slider with a field

SettingsSliderWithEditableValue::SettingsSliderLineEdit::SettingsSliderLineEdit(QWidget *parent,
                                                                                SettingsSlider *slider)
    : SettingsLineEdit(parent), m_slider(slider), m_locale(fieldLocale())
{
    setFixedSize(55, 28);
    // The field inside the composite shows no status icon.
    setStatusIconMode(false);
}

void SettingsSliderWithEditableValue::SettingsSliderLineEdit::fixUp()
{
    // Without a QDoubleValidator there are no bounds or decimals to fix the text up to.
    const auto *numbers = qobject_cast<const QDoubleValidator *>(validator());
    if (!numbers)
        return;
    const int decimals = numbers->decimals();
    const auto asText = [&](double value) { return m_locale.toString(value, 'f', decimals); };

    // The corrections below are set without textChanged, so the status icon and any listeners see
    // only the final text.
    const QSignalBlocker blocker(this);
    const QString current = text();
    // Text that is empty or only a decimal point or a minus sign is no number, so the field falls
    // back to the slider's current value.
    if (current.isEmpty() || current == QString(m_locale.decimalPoint()) ||
        current == QString(m_locale.negativeSign())) {
        const int position = m_slider ? m_slider->value() : 0;
        setText(asText(double(divideByPowerOfTen(position, decimals))));
    }
    bool ok = false;
    // Text that still fails to parse counts as 0 and is clamped like any other number.
    float typed = m_locale.toFloat(text(), &ok);
    if (!ok)
        typed = 0.0f;
    // Example: with two decimals and a top of 10, a typed 12.5 becomes 10.00. Values inside the
    // range keep their text as typed.
    if (double(typed) > numbers->top())
        setText(asText(numbers->top()));
    else if (numbers->bottom() > double(typed))
        setText(asText(numbers->bottom()));
}

void SettingsSliderWithEditableValue::SettingsSliderLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Fixing up before QLineEdit handles the key turns an out-of-range number into one the
    // validator accepts, and QLineEdit finishes an edit on Return only with acceptable input.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        fixUp();
    SettingsLineEdit::keyPressEvent(event);
}

void SettingsSliderWithEditableValue::SettingsSliderLineEdit::focusOutEvent(QFocusEvent *event)
{
    // Fixed up before the base handler reports the finished edit, so that report sees the
    // corrected text.
    fixUp();
    SettingsLineEdit::focusOutEvent(event);
}

SettingsSliderWithEditableValue::SettingsSliderWithEditableValue(QWidget *parent)
    : QFrame(parent), m_locale(fieldLocale())
{
    auto *layout = new TightHBoxLayout;
    setLayout(layout);

    m_slider = new SettingsSlider(this);
    connect(m_slider, &QSlider::valueChanged, this, &SettingsSliderWithEditableValue::onSliderValueChanged);
    // Slider actions are passed on as the composite's own actionTriggered signal.
    connect(m_slider, &QSlider::actionTriggered, this, &SettingsSliderWithEditableValue::actionTriggered);
    layout->addWidget(m_slider);
    layout->addSpacing(12);

    m_field = new SettingsSliderLineEdit(this, m_slider);
    m_field->setNumberLocale(m_locale);
    // editingFinished fires on Return and on focus loss; onEditableValueChanged drops the ones
    // that change nothing.
    connect(m_field, &QLineEdit::editingFinished, this,
            &SettingsSliderWithEditableValue::onEditableValueChanged);
    layout->addWidget(m_field);

    m_unitFrame = new QFrame(this);
    auto *unitLayout = new TightHBoxLayout;
    m_unitFrame->setLayout(unitLayout);
    unitLayout->addSpacing(6);
    m_unitLabel = new SettingsSliderLabel(m_unitFrame);
    unitLayout->addWidget(m_unitLabel);
    layout->addWidget(m_unitFrame, 0, Qt::AlignLeft);
    // The unit and the default button stay hidden until setSuffix or setDefaultButtonVisible shows
    // them.
    m_unitFrame->hide();

    m_defaultFrame = new QFrame(this);
    auto *defaultLayout = new TightHBoxLayout;
    m_defaultFrame->setLayout(defaultLayout);
    defaultLayout->addSpacing(30);
    const QPixmap refresh(QStringLiteral(":/Refresh"));
    m_defaultButton = new FlatImageButton(pixmapWithOpacity(refresh, 3), m_defaultFrame);
    m_defaultButton->setHoverPixmap(refresh);
    m_defaultButton->setCheckedPixmap(refresh);
    connect(m_defaultButton, &QAbstractButton::clicked, this,
            &SettingsSliderWithEditableValue::onDefaultClicked);
    defaultLayout->addWidget(m_defaultButton);
    layout->addWidget(m_defaultFrame);
    m_defaultButton->setEnabled(false);
    m_defaultFrame->hide();

    setFixedHeight(35);
    // The validator comes first so the field has its bounds before its first text, and that
    // starting text is set with the field's signals blocked.
    renewValidator();
    m_slider->setRange(sliderPosition(m_minimum), sliderPosition(m_maximum));
    const QSignalBlocker blocker(m_field);
    m_field->setText(valueText(positionValue(m_slider->value())));
}

QString SettingsSliderWithEditableValue::valueText(double value) const
{
    return m_locale.toString(value, 'f', m_decimals);
}

double SettingsSliderWithEditableValue::textValue(const QString &text) const
{
    bool ok = false;
    const double value = m_locale.toDouble(text, &ok);
    // Unparsable text reads as 0.
    return ok ? value : 0.0;
}

int SettingsSliderWithEditableValue::sliderPosition(double value) const
{
    return roundToDecimals(value, m_decimals);
}

double SettingsSliderWithEditableValue::positionValue(int position) const
{
    return double(divideByPowerOfTen(position, m_decimals));
}

void SettingsSliderWithEditableValue::renewValidator()
{
    // Only the newest validator is in effect; the field owns the old ones
    // until it goes, which keeps a validator alive while Qt may still use it.
    m_validator = new QDoubleValidator(m_minimum, m_maximum, m_decimals, m_field);
    m_validator->setLocale(m_locale);
    m_field->setValidator(m_validator);
}

void SettingsSliderWithEditableValue::showSliderValue()
{
    // A range or decimals change from code: the field follows the slider
    // without reporting a change.
    const QSignalBlocker blocker(m_field);
    m_field->setText(valueText(positionValue(m_slider->value())));
}

void SettingsSliderWithEditableValue::setDecimals(int decimals)
{
    // The slider keeps its position; the field shows that position again, read with the new
    // decimals.
    m_decimals = decimals;
    renewValidator();
    showSliderValue();
}

void SettingsSliderWithEditableValue::setMinimum(double minimum)
{
    m_minimum = minimum;
    renewValidator();
    {
        // Blocked because setMinimum may move the slider's value, which would otherwise run
        // onSliderValueChanged and emit valueChanged as if the user had moved it.
        const QSignalBlocker blocker(m_slider);
        m_slider->setMinimum(sliderPosition(minimum));
    }
    showSliderValue();
}

void SettingsSliderWithEditableValue::setMaximum(double maximum)
{
    m_maximum = maximum;
    renewValidator();
    {
        const QSignalBlocker blocker(m_slider);
        m_slider->setMaximum(sliderPosition(maximum));
    }
    showSliderValue();
}

void SettingsSliderWithEditableValue::setSuffix(const QString &unit)
{
    m_unitLabel->setText(unit);
    // The label is exactly as wide as the text, and an empty unit hides the whole frame.
    m_unitLabel->setFixedWidth(QFontMetrics(m_unitLabel->font()).horizontalAdvance(unit));
    m_unitFrame->setVisible(!unit.isEmpty());
}

void SettingsSliderWithEditableValue::setDefaultButtonVisible(bool visible)
{
    m_defaultButtonVisible = visible;
    // The button is enabled only while it is visible.
    m_defaultButton->setEnabled(visible);
    m_defaultFrame->setVisible(visible);
}

void SettingsSliderWithEditableValue::setDefaultValue(double position)
{
    // Stored as given; onDefaultClicked uses it as a slider position.
    m_defaultValue = position;
}

double SettingsSliderWithEditableValue::value() const
{
    // The value comes from the field's text, not from the slider.
    return textValue(m_field->text());
}

void SettingsSliderWithEditableValue::setMaxLength(int length)
{
    m_field->setMaxLength(length);
}

void SettingsSliderWithEditableValue::setStatusIconMode(bool on)
{
    m_field->setStatusIconMode(on);
}

int SettingsSliderWithEditableValue::unitWidth() const
{
    return m_unitLabel->width();
}

void SettingsSliderWithEditableValue::rememberPrevious(double newValue)
{
    // The first call keeps the new value as the previous one. Later calls keep the field's value
    // from before the change, so this must run before the field is rewritten.
    m_previousValue = m_previousSet ? value() : newValue;
    m_previousSet = true;
}

void SettingsSliderWithEditableValue::onSliderValueChanged(int position)
{
    const double v = positionValue(position);
    rememberPrevious(v);
    {
        const QSignalBlocker blocker(m_field);
        m_field->setText(valueText(v));
    }
    // Both overloads of valueChanged are emitted, one with the value and one without.
    emit valueChanged(v);
    emit valueChanged();
}

void SettingsSliderWithEditableValue::onEditableValueChanged()
{
    const double typed = value();
    // Leaving the field without changing the number is no change (Qt reports
    // every focus loss as a finished edit).
    if (sliderPosition(typed) == m_slider->value())
        return;
    rememberPrevious(typed);
    {
        // Blocked so that onSliderValueChanged does not rewrite the field and emit a second time.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(sliderPosition(typed));
    }
    emit valueChanged(typed);
    emit valueChanged();
}

void SettingsSliderWithEditableValue::setValue(double value)
{
    // The previous value is noted before clamping. No valueChanged is emitted, since both sides
    // are set with their signals blocked.
    rememberPrevious(value);
    // Example: with a range of 0 to 10, setValue(12) shows 10 in the field and moves the slider to
    // the position of 10.
    if (value > m_maximum)
        value = m_maximum;
    else if (value < m_minimum)
        value = m_minimum;
    {
        const QSignalBlocker blocker(m_field);
        m_field->setText(valueText(value));
    }
    {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(sliderPosition(value));
    }
}

void SettingsSliderWithEditableValue::onDefaultClicked()
{
    // Not blocked: the slider's valueChanged runs onSliderValueChanged, which updates the field
    // and emits valueChanged. The stored value is truncated to an int and used directly as a
    // position, without sliderPosition, so 2.7 gives position 2.
    m_slider->setValue(int(m_defaultValue));
}

bool SettingsSliderWithEditableValue::addToValue(double delta, double *overshoot)
{
    // Example: value 9, delta 3 and maximum 10 give a sum of 12, clamped to 10; overshoot becomes
    // 2 and the call returns false. Below the minimum the overshoot is negative, and inside the
    // range it is left untouched.
    double sum = value() + delta;
    bool inside = true;
    if (sum > m_maximum) {
        if (overshoot)
            *overshoot = sum - m_maximum;
        sum = m_maximum;
        inside = false;
    } else if (sum < m_minimum) {
        if (overshoot)
            *overshoot = sum - m_minimum;
        sum = m_minimum;
        inside = false;
    }
    // setValue emits no valueChanged, so a value added from code stays silent.
    setValue(sum);
    return inside;
}
