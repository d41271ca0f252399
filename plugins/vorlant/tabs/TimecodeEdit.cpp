/*
 * Splits an eight-digit HHMMSSFF text across four small line edits placed in the given row, and
 * joins them back together. Each field checks its range through a shared regex validator that lets
 * an empty field stand as not yet acceptable. A finished edit in any field rebuilds the hidden
 * edit's text once all four fields are acceptable, and any change of that text is written back
 * into the fields.
 */
#include "tabs/TimecodeEdit.h"

TimecodeFieldValidator::TimecodeFieldValidator(const QString &pattern, QObject *parent)
    : QRegExpValidator(QRegExp(pattern), parent), m_optional(pattern + QLatin1Char('?'))
{
}

// The base already answers Acceptable for text the pattern matches whole, so this check can only
// turn an otherwise refused empty text into Intermediate: a field may be cleared while typing, but
// it can't be finished empty.
QValidator::State TimecodeFieldValidator::validate(QString &input, int &position) const
{
    const State state = QRegExpValidator::validate(input, position);
    if (state == Invalid && m_optional.exactMatch(input))
        return Intermediate;
    return state;
}

TimecodeHoursValidator *TimecodeHoursValidator::shared()
{
    // Built on the first call and kept for the process with no parent; every field of every
    // TimecodeEdit shares this one object.
    static TimecodeHoursValidator *validator = new TimecodeHoursValidator;
    return validator;
}

TimecodeMinSecValidator *TimecodeMinSecValidator::shared()
{
    static TimecodeMinSecValidator *validator = new TimecodeMinSecValidator;
    return validator;
}

TimecodeFrames24Validator *TimecodeFrames24Validator::shared()
{
    static TimecodeFrames24Validator *validator = new TimecodeFrames24Validator;
    return validator;
}

TimecodeFrames25Validator *TimecodeFrames25Validator::shared()
{
    static TimecodeFrames25Validator *validator = new TimecodeFrames25Validator;
    return validator;
}

TimecodeFrames30Validator *TimecodeFrames30Validator::shared()
{
    static TimecodeFrames30Validator *validator = new TimecodeFrames30Validator;
    return validator;
}

TimecodeEdit::TimecodeEdit(QWidget *row) : SettingsLineEdit(row)
{
    // Fields are 45 wide at steps of 65, which leaves 20-pixel gaps that the separators fill:
    // field 0 spans 205 to 250, separator 0 spans 250 to 270, and field 1 starts at 270.
    const int fieldX[4] = {205, 270, 335, 400};
    const int separatorX[3] = {250, 315, 380};
    QValidator *validators[4] = {TimecodeHoursValidator::shared(), TimecodeMinSecValidator::shared(),
                                 TimecodeMinSecValidator::shared(), TimecodeFrames30Validator::shared()};
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = new SettingsLineEdit(row);
        m_fields[i]->setFixedWidth(45);
        m_fields[i]->move(fieldX[i], 3);
        m_fields[i]->setAlignment(Qt::AlignCenter);
        m_fields[i]->setStatusIconMode(false);
        m_fields[i]->setValidator(validators[i]);
        connect(m_fields[i], &QLineEdit::editingFinished, this, &TimecodeEdit::fieldChanged);
    }
    for (int i = 0; i < 3; ++i) {
        m_separators[i] = new SettingsLabel(tr(":"), row);
        m_separators[i]->setGeometry(separatorX[i], 2, 20, 27);
        m_separators[i]->setAlignment(Qt::AlignCenter);
    }
    hide();
    connect(this, &QLineEdit::textChanged, this, &TimecodeEdit::timecodeChanged);
}

void TimecodeEdit::setDropFrame(bool dropFrame)
{
    m_separators[2]->setText(dropFrame ? tr(";") : tr(":"));
}

void TimecodeEdit::setFieldsEnabled(bool enabled)
{
    for (SettingsLineEdit *field : m_fields)
        field->setEnabled(enabled);
}

void TimecodeEdit::setFrameRateClass(int frameRateClass)
{
    // The codes match those of videoModeTimecodeClass: 2 allows frames 0 to 23, 1 allows 0 to 24,
    // and any other code allows 0 to 29.
    QValidator *validator = TimecodeFrames30Validator::shared();
    if (frameRateClass == 2)
        validator = TimecodeFrames24Validator::shared();
    else if (frameRateClass == 1)
        validator = TimecodeFrames25Validator::shared();
    m_fields[3]->setValidator(validator);
}

void TimecodeEdit::fieldChanged()
{
    for (SettingsLineEdit *field : m_fields)
        if (!field->hasAcceptableInput())
            return;
    QString digits;
    for (SettingsLineEdit *field : m_fields) {
        // No validator allows more than two digits, so value stays below 100 and yields its tens
        // and units: "7" becomes "07", and fields 1, 2, 3, 4 give "01020304".
        const unsigned value = field->text().toUInt();
        digits += QLatin1Char(char('0' + value / 10));
        digits += QLatin1Char(char('0' + value % 10));
    }
    setText(digits);
    // The same value typed again: the fields show it in two digits anyway.
    timecodeChanged();
}

void TimecodeEdit::timecodeChanged()
{
    // Each field takes two bytes in order, so a short text leaves the later fields empty: "0102"
    // gives 01, 02 and two empty fields.
    const QByteArray text = this->text().toUtf8().left(8);
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(QString::fromUtf8(text.mid(2 * i, 2)));
}
