#pragma once

#include <QValidator>

// The base port of a video stream: an even number from 16384 to 32744
// (the stream's ports follow it in pairs up to 32745). An empty text, and a
// number outside the rule, can still become one (Intermediate); anything
// that is not an unsigned decimal number is Invalid.
class PortAddressValidator : public QValidator
{
    Q_OBJECT
public:
    explicit PortAddressValidator(QObject *parent = nullptr);
    State validate(QString &text, int &position) const override;
};
