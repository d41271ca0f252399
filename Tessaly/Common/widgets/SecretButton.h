#pragma once

#include <QWidget>

// An invisible spot that reacts to a double-click with Shift held.
class SecretButton : public QWidget
{
    Q_OBJECT

public:
    explicit SecretButton(QWidget *parent = nullptr);

signals:
    void secretClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
