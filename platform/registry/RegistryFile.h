#pragma once

// The registry file's text form, for the registry itself and its tests:
//
//     # comment
//     [CLSID\{...}\InprocServer32]
//     @="/usr/lib/libX.so"
//     "ThreadingModel"="Both"
//
// A section line names a key; "@" is the key's default value; names and data
// are quoted with \" and \\ escaped. Lines that do not parse are skipped, as
// are values before any key and a repeated section; a CR before the LF is
// ignored.

#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace ComRegistry {

struct Key
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
};
typedef std::vector<Key> Hive;

Hive parse(std::istream &in);
std::string render(const Hive &hive);

} // namespace ComRegistry
