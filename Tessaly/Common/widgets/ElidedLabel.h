#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

// A one-line label that, when its text is wider than the label, draws it cut
// at the right with an ellipsis. It shows plain text (device names).
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    ElidedLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);

    // Whether the text is wider than the label (and so drawn elided).
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
