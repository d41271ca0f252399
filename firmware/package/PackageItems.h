#pragma once

#include "FirmwarePackageFile.h"

#include <QString>

#include <cstdint>

// Reads the items of a type and key from the package file at `path` with the
// digest check, and unpacks each one (an item that does not unpack to the
// size its block announces spoils the whole package). True when the file
// gave at least one item. Otherwise the list is empty and `problem` (when
// given) tells the user why, naming the file by `fileName`: missing,
// unreadable, damaged, or without firmware for this device.
bool loadPackageItems(const QString &path, const QString &fileName, uint16_t type, uint32_t key,
                      FirmwareItemList &items, QString *problem);
