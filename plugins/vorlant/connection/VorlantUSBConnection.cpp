/*
 * Implements the USB entry's connection as one that does nothing. Connecting and disconnecting are
 * empty, and the network address, firmware check and every generated property operation all return
 * false. Both texts return the fixed string "Local USB Connection".
 */
#include "connection/VorlantUSBConnection.h"

VorlantUSBConnection::VorlantUSBConnection(VisibleVorlant *device, QObject *parent)
    : VorlantConnection(device, parent)
{}

void VorlantUSBConnection::connectToDevice() {}

void VorlantUSBConnection::disconnectFromDevice() {}

// The address pointer is never written, so the caller's value stays as it was.
bool VorlantUSBConnection::getNetworkIPAddress(uint32_t *)
{
    return false;
}

QString VorlantUSBConnection::addressText()
{
    return QStringLiteral("Local USB Connection");
}

QString VorlantUSBConnection::softwareVersionText()
{
    return QStringLiteral("Local USB Connection");
}

bool VorlantUSBConnection::checkFirmwareCurrent()
{
    return false;
}

// Every property operation fails; their parameters go unused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define VORLANT_DEFINE_OPERATION(feature, operation, method, parameters, arguments) \
    bool VorlantUSBConnection::operation parameters { return false; }
// The same property list that declares the overrides in the header expands here into their bodies.
// Each operation it names gets a definition that returns false, and the feature and method names
// and the argument list are dropped.
#define VORLANT_DEFINE_TEXT_OPERATION(feature, operation, method, parameters) \
    bool VorlantUSBConnection::operation parameters { return false; }
VORLANT_PROPERTY_OPERATIONS(VORLANT_DEFINE_OPERATION, VORLANT_DEFINE_TEXT_OPERATION)
#undef VORLANT_DEFINE_OPERATION
#undef VORLANT_DEFINE_TEXT_OPERATION
#pragma GCC diagnostic pop
