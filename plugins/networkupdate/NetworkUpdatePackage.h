#pragma once

#include "package/PackageWithRecord.h"

// A family's firmware package as the network update sends it: its items in
// order, then the firmware-info record as the last item, and the record that
// the device's versions are compared with.
using NetworkUpdatePackage = PackageWithRecord;
