/*
 * Defines the message sink's virtual destructor out of line, defaulted.
 */
#include "DeviceBlocks.h"

namespace BlockProtocol {

DeviceMessageSink::~DeviceMessageSink() = default;

} // namespace BlockProtocol
