#pragma once

#include <QColor>
#include <QWidget>

class ElidedLabel;
class QLabel;
class SecretButton;
class VisibleDevice;

// The top of a product card (620 × 106): the device's name in the accent
// colour, its model line followed by the connection icon, its picture, and a
// hidden spot that a Shift + double-click triggers. The header copies what it
// shows from the device and keeps no pointer to it.
class CardHeader : public QWidget
{
    Q_OBJECT

public:
    CardHeader(VisibleDevice *device, const QColor &accentColour, QWidget *parent = nullptr);

    // Shows the device's name, model line, connection icon and picture (a null
    // device clears them).
    void setDevice(VisibleDevice *device);

    ElidedLabel *titleLabel() const { return m_title; }
    ElidedLabel *modelLabel() const { return m_model; }
    QLabel *connectionIconLabel() const { return m_connectionIcon; }
    QLabel *pictureLabel() const { return m_picture; }
    SecretButton *secretSpot() const { return m_secretSpot; }

signals:
    void showEasterEgg();

private:
    ElidedLabel *m_title;
    ElidedLabel *m_model;
    QLabel *m_connectionIcon;
    QLabel *m_picture;
    SecretButton *m_secretSpot;
};
