/*
 * Makes the firmware-update and still-frame controller the card asks for. makeVorlantUpdateOffer
 * calls the factory a test installed through setVorlantUpdateOfferFactory. Without one it builds a
 * ControllerOffer, which passes each request straight on to a FirmwareUpdateController and relays
 * that controller's end signals as its own.
 */
#include "card/VorlantUpdateOffer.h"

#include "family/VisibleVorlant.h"
#include "update/FirmwareUpdateController.h"

namespace {

// The plug-in's own offer: the device's firmware update controller with its
// dialog, owned by the offer.
class ControllerOffer : public VorlantUpdateOffer
{
public:
    ControllerOffer(QWidget *window, VisibleVorlant *device) : m_controller(new FirmwareUpdateController(window, device))
    {
        // Parented to the offer, so the controller and its dialog go when the card deletes the
        // offer.
        m_controller->setParent(this);
        connect(m_controller, &FirmwareUpdateController::firmwareUpdated, this, &VorlantUpdateOffer::firmwareUpdated);
        connect(m_controller, &FirmwareUpdateController::updateDeclined, this, &VorlantUpdateOffer::updateDeclined);
    }

    void showUpdate(bool updateNow, bool required, bool networkUpdateImpossible) override
    {
        m_controller->showUpdate(updateNow, required, networkUpdateImpossible);
    }
    void showStillFrameLoad(int videoMode, const QString &file) override
    {
        m_controller->showStillFrameLoad(videoMode, file);
    }
    void showStillFrameSave(int videoMode, const QString &file) override
    {
        m_controller->showStillFrameSave(videoMode, file);
    }
    int lastProgress() const override { return m_controller->lastProgress(); }

private:
    FirmwareUpdateController *m_controller;
};

// A function-local static, built on first use; it starts out as an empty function.
VorlantUpdateOfferFactory &factorySlot()
{
    static VorlantUpdateOfferFactory factory;
    return factory;
}

} // namespace

VorlantUpdateOffer *makeVorlantUpdateOffer(QWidget *window, VisibleVorlant *device)
{
    // An empty std::function tests false, so without a test's factory the plug-in's own offer is
    // made.
    if (factorySlot())
        return factorySlot()(window, device);
    return new ControllerOffer(window, device);
}

void setVorlantUpdateOfferFactory(VorlantUpdateOfferFactory factory)
{
    factorySlot() = std::move(factory);
}
