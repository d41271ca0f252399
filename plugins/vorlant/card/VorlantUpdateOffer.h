#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;
class VisibleVorlant;

// What the product card asks of the firmware update controller of its device:
// offer or start a firmware update, load a picture file into the device as
// its still frame or save the device's still frame to a file, each in the
// controller's own dialog, and tell how it ended. The card makes one per
// offer or transfer and deletes it once it reported its end.
class VorlantUpdateOffer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void showUpdate(bool updateNow, bool required, bool networkUpdateImpossible) = 0;
    virtual void showStillFrameLoad(int videoMode, const QString &file) = 0;
    virtual void showStillFrameSave(int videoMode, const QString &file) = 0;
    // The last progress value in percent (−1 while unknown).
    virtual int lastProgress() const = 0;

signals:
    void firmwareUpdated(bool succeeded);
    void updateDeclined();
};

// Makes the controller for a device, over the window: the device's firmware
// update controller (its dialog opens at once), or what a test put in its
// place.
using VorlantUpdateOfferFactory = std::function<VorlantUpdateOffer *(QWidget *window, VisibleVorlant *device)>;
VorlantUpdateOffer *makeVorlantUpdateOffer(QWidget *window, VisibleVorlant *device);
// Replaces the factory (tests); an empty function restores the plug-in's own.
void setVorlantUpdateOfferFactory(VorlantUpdateOfferFactory factory);
