#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSlider>

class FlatImageButton;
class QAbstractSlider;
class QDoubleValidator;

// The controls that the settings-tab builder puts into its rows. They have
// fixed sizes, the framework's fonts and style sheets, and never take a mouse
// wheel turn that was not meant for them: an unfocused slider or any combo
// box leaves the turn to the tab's scroll area.

// A caption or value text. When elided, a text too wide for the label is
// drawn cut at the right with an ellipsis.
class SettingsLabel : public QLabel
{
public:
    explicit SettingsLabel(const QString &text, QWidget *parent = nullptr);

    void setElided(bool elided);
    bool isElided() const { return m_elided; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_elided = false;
};

// A line edit with a status icon at its right end: a tick while the user
// types acceptable input, an alert while the input is unacceptable (also
// after the focus has left), nothing once it has left with valid input.
class SettingsLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum ValidatorKind { NonEmpty = 0, IpAddress = 1, NoValidator = 2 };
    enum IconState { NoIcon = 0, OkIcon = 1, AlertIcon = 2 };

    explicit SettingsLineEdit(QWidget *parent = nullptr);

    // 0 the shared non-empty validator, 1 the shared IPv4 address validator;
    // any other kind leaves the validator as it is.
    void setValidatorKind(int kind);
    void setStatusIconMode(bool on);
    void showStatusIcon(int state);

    QLabel *statusIcon() const { return m_statusIcon; }
    // The state the icon shows (0 when hidden).
    int statusIconState() const { return m_iconState; }

public slots:
    void updateStatusIcon();
    void onReturnPressed();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QLabel *m_statusIcon;
    bool m_statusIconsOn = true;
    int m_iconState = NoIcon;
};

class SettingsCheckBox : public QCheckBox
{
public:
    explicit SettingsCheckBox(const QString &text, QWidget *parent = nullptr);
};

class SettingsRadioButton : public QRadioButton
{
public:
    explicit SettingsRadioButton(const QString &text, QWidget *parent = nullptr);
};

// A combo box of a fixed width that never takes the focus, so the wheel
// never changes it.
class SettingsComboBox : public QComboBox
{
public:
    SettingsComboBox(QWidget *parent, int width);

    // Enables or disables one item (only with the default item model).
    void setItemEnabled(int index, bool enabled);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

// A horizontal slider, 260 × 30, that takes the focus on a click and takes
// wheel turns and keys only while it has the focus.
class SettingsSlider : public QSlider
{
    Q_OBJECT

public:
    explicit SettingsSlider(QWidget *parent = nullptr);

    void setSliderRange(int minimum, int maximum);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class SettingsSliderLabel : public QLabel
{
    Q_OBJECT

public:
    explicit SettingsSliderLabel(QWidget *parent = nullptr);
};

// Shows a slider's position through a format ("%1" at the start).
class SettingsSliderValue : public SettingsSliderLabel
{
    Q_OBJECT

public:
    explicit SettingsSliderValue(QWidget *parent = nullptr);

    void setSlider(QAbstractSlider *slider, const QString &format);
    QAbstractSlider *slider() const { return m_slider; }

public slots:
    void onValueChanged(int position);

private:
    QString m_format = QStringLiteral("%1");
    QAbstractSlider *m_slider = nullptr;
};

// A slider coupled to an editable number field, with an optional unit text
// and a button that puts the slider back to its default position. The value
// is real; the slider works on value × 10^decimals.
//
// The field shows and reads numbers in one locale, the default locale at
// construction (without group separators), so a decimal-comma locale works.
//
// valueChanged reports changes made by the user (slider, field, default
// button). setValue, a value set from code such as a device refresh, updates
// both parts without reporting it, so it neither marks the tab changed nor
// travels back to the device.
class SettingsSliderWithEditableValue : public QFrame
{
    Q_OBJECT

public:
    // The value field: on Return, Enter and leaving the field it first pulls
    // its text into the validator's range (or refills an empty field from the
    // slider), so that editingFinished fires with a number inside the range.
    class SettingsSliderLineEdit : public SettingsLineEdit
    {
    public:
        SettingsSliderLineEdit(QWidget *parent, SettingsSlider *slider);

        void setNumberLocale(const QLocale &locale) { m_locale = locale; }
        void fixUp();

    protected:
        void keyPressEvent(QKeyEvent *event) override;
        void focusOutEvent(QFocusEvent *event) override;

    private:
        SettingsSlider *m_slider;
        QLocale m_locale;
    };

    explicit SettingsSliderWithEditableValue(QWidget *parent = nullptr);

    // In the order the builder calls them: decimals first, as they decide
    // how the bounds become slider positions.
    void setDecimals(int decimals);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setSuffix(const QString &unit);
    void setDefaultButtonVisible(bool visible);
    // A slider position, not a value.
    void setDefaultValue(double position);

    double value() const;
    void setValue(double value);
    void setMaxLength(int length);
    void setStatusIconMode(bool on);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    int decimals() const { return m_decimals; }
    double previousValue() const { return m_previousValue; }
    // Adds delta to the value, stopping at a bound: false, with the amount
    // beyond the bound in overshoot, when a bound was reached.
    bool addToValue(double delta, double *overshoot);
    int unitWidth() const;

    SettingsSlider *slider() const { return m_slider; }
    SettingsSliderLineEdit *valueField() const { return m_field; }
    SettingsSliderLabel *unitLabel() const { return m_unitLabel; }
    QFrame *unitFrame() const { return m_unitFrame; }
    FlatImageButton *defaultButton() const { return m_defaultButton; }
    QFrame *defaultFrame() const { return m_defaultFrame; }
    const QLocale &numberLocale() const { return m_locale; }

    // The value as the field writes it, and a field text read as a value
    // (0.0 for a text that is no number).
    QString valueText(double value) const;
    double textValue(const QString &text) const;

signals:
    void valueChanged(double value);
    void valueChanged();
    void actionTriggered(int action);

public slots:
    void onSliderValueChanged(int position);
    void onEditableValueChanged();
    void onDefaultClicked();

private:
    void rememberPrevious(double newValue);
    void renewValidator();
    int sliderPosition(double value) const;
    double positionValue(int position) const;
    void showSliderValue();

    SettingsSlider *m_slider;
    SettingsSliderLineEdit *m_field;
    QFrame *m_unitFrame;
    SettingsSliderLabel *m_unitLabel;
    QFrame *m_defaultFrame;
    FlatImageButton *m_defaultButton;
    QDoubleValidator *m_validator = nullptr;
    QLocale m_locale;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    int m_decimals = 2;
    double m_previousValue = 0.0;
    bool m_previousSet = false;
    bool m_defaultButtonVisible = false;
    double m_defaultValue = 0.0;
};
