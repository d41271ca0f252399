#pragma once

// The class registry: the keys that an in-process server registers for its
// classes (class id, InprocServer32, type library), kept in a text file. The
// file is named by the environment variable VORLANT_REGISTRY; without it, it is
// "Pellomaris Design/registry.reg" under the user's data directory
// ($XDG_DATA_HOME, or ~/.local/share).
//
// Keys are paths with backslashes ("CLSID\{...}\InprocServer32") and are
// matched without regard to ASCII letter case. Each key holds named text
// values; the empty name is the key's default value. Every function returns a
// system error number (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_INVALID_DATA, ERROR_WRITE_FAULT). Changes are made under an exclusive
// file lock and written by replacing the file, so concurrent writers in other
// processes never see or leave half a file.

#include <cstdint>
#include <string>
#include <vector>

namespace ComRegistry {

std::string FilePath();

// Creates the key (and its parents) when missing and sets one value. Key
// names, value names and data that hold CR, LF or NUL are refused
// (ERROR_INVALID_DATA), and so are empty key names and names with empty
// parts.
uint32_t SetValue(const std::string &key, const std::string &name, const std::string &data);
// Creates the key (and its parents) with no values when it is missing.
uint32_t CreateKey(const std::string &key);
uint32_t GetValue(const std::string &key, const std::string &name, std::string *data);
bool KeyExists(const std::string &key);
// Names of the direct subkeys, in the order they were made.
std::vector<std::string> SubKeys(const std::string &key);
// Deletes a key that has no subkeys: ERROR_FILE_NOT_FOUND when it does not
// exist, ERROR_ACCESS_DENIED when it still has subkeys.
uint32_t DeleteKey(const std::string &key);
// Deletes a key with all its subkeys: ERROR_FILE_NOT_FOUND when it does not
// exist.
uint32_t DeleteTree(const std::string &key);

} // namespace ComRegistry
