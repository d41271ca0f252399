#pragma once

// Self-registration of the library in the class registry: the class id with
// its name, its InprocServer32 entry (the library's full path, threading model
// "Both") and the type library's entry.

#include "Com.h"

#include <string>

namespace QZN::VorlantAPI {

// The full path of the loaded module that holds this code; empty when it
// cannot be found.
std::string ModulePath();

// Writes the keys for the library at `modulePath`. E_UNEXPECTED for an empty
// path; the first registry failure as a facility-7 result; else S_OK.
HRESULT RegisterServer(const std::string &modulePath);
// Removes the keys (keys already gone are no failure). E_UNEXPECTED for an
// empty path; a registry failure as a facility-7 result; else S_OK.
HRESULT UnregisterServer(const std::string &modulePath);

} // namespace QZN::VorlantAPI
