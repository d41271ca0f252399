#pragma once

// DNS-SD announcements as the families receive them, for the plug-ins'
// family tests: an instance of the maker's service type with its TXT pairs.

#include "discovery/BonjourInfo.h"

#include <map>
#include <string>

inline BonjourInfo announcedDevice(const std::string &instance, const std::map<std::string, std::string> &txt)
{
    BonjourInfo info(BonjourDevice(instance, "_pellomaris._tcp", "local."), QString());
    std::string data;
    for (const auto &pair : txt) {
        const std::string item = pair.first + "=" + pair.second;
        data += char(item.size());
        data += item;
    }
    info.parseTxtRecord(data.data(), int(data.size()));
    return info;
}
