#pragma once

#include "connection/VorlantConnection.h"

// The connection of a USB entry. A unit on USB offers no settings: the
// connection never connects and every operation fails without writing its
// out-parameters.
class VorlantUSBConnection : public VorlantConnection
{
    Q_OBJECT

public:
    explicit VorlantUSBConnection(VisibleVorlant *device, QObject *parent = nullptr);

    void connectToDevice() override;
    void disconnectFromDevice() override;
    bool getNetworkIPAddress(uint32_t *address) override;
    // "Local USB Connection" for both texts.
    QString addressText() override;
    QString softwareVersionText() override;
    bool checkFirmwareCurrent() override;

#define VORLANT_DECLARE_OPERATION(feature, operation, method, parameters, arguments) bool operation parameters override;
#define VORLANT_DECLARE_TEXT_OPERATION(feature, operation, method, parameters) bool operation parameters override;
    VORLANT_PROPERTY_OPERATIONS(VORLANT_DECLARE_OPERATION, VORLANT_DECLARE_TEXT_OPERATION)
#undef VORLANT_DECLARE_OPERATION
#undef VORLANT_DECLARE_TEXT_OPERATION
};
