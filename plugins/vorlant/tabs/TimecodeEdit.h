#pragma once

#include "settings/SettingsControls.h"

#include <QRegExp>
#include <QRegExpValidator>

class SettingsLabel;

// The validator of one timecode field: a number that the pattern accepts.
// Text that the pattern rejects but the pattern followed by "?" matches as a
// whole is not yet acceptable rather than refused.
class TimecodeFieldValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit TimecodeFieldValidator(const QString &pattern, QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;

private:
    QRegExp m_optional;
};

// The shared validators of every timecode field (one object each for the
// process): hours 0-23, minutes and seconds 0-59, and frames up to 23, 24 or
// 29 by the frame rate.
class TimecodeHoursValidator : public TimecodeFieldValidator
{
public:
    TimecodeHoursValidator() : TimecodeFieldValidator(QStringLiteral("([0-1]?[0-9]|2[0-3])")) {}
    static TimecodeHoursValidator *shared();
};

class TimecodeMinSecValidator : public TimecodeFieldValidator
{
public:
    TimecodeMinSecValidator() : TimecodeFieldValidator(QStringLiteral("([0-5]?[0-9])")) {}
    static TimecodeMinSecValidator *shared();
};

class TimecodeFrames24Validator : public TimecodeFieldValidator
{
public:
    TimecodeFrames24Validator() : TimecodeFieldValidator(QStringLiteral("([0-1]?[0-9]|2[0-3])")) {}
    static TimecodeFrames24Validator *shared();
};

class TimecodeFrames25Validator : public TimecodeFieldValidator
{
public:
    TimecodeFrames25Validator() : TimecodeFieldValidator(QStringLiteral("([0-1]?[0-9]|2[0-4])")) {}
    static TimecodeFrames25Validator *shared();
};

class TimecodeFrames30Validator : public TimecodeFieldValidator
{
public:
    TimecodeFrames30Validator() : TimecodeFieldValidator(QStringLiteral("([0-2]?[0-9])")) {}
    static TimecodeFrames30Validator *shared();
};

// The editor of a timecode HHMMSSFF: four visible fields (hours, minutes,
// seconds, frames) with separators, children of the row it is given. The
// edit itself is never shown; its text holds the eight digits. A field's
// finished edit sets the text when all four fields are acceptable; a new text
// is split into the fields.
class TimecodeEdit : public SettingsLineEdit
{
    Q_OBJECT

public:
    explicit TimecodeEdit(QWidget *row);

    // The separator before the frames: ";" for drop frame, else ":".
    void setDropFrame(bool dropFrame);
    void setFieldsEnabled(bool enabled);
    // 2 frames up to 23, 1 up to 24, anything else up to 29.
    void setFrameRateClass(int frameRateClass);

    SettingsLineEdit *field(int index) const { return m_fields[index]; }
    SettingsLabel *separator(int index) const { return m_separators[index]; }

signals:
    void timeCodeChanged();

public slots:
    void fieldChanged();
    void timecodeChanged();

private:
    SettingsLineEdit *m_fields[4];
    SettingsLabel *m_separators[3];
};
