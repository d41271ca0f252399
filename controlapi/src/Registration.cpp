/*
 * Writes and removes the registry keys for this library: the class id's name, its InprocServer32
 * path and threading model, and a type-library version key with a per-locale path, flags and help
 * directory. ModulePath finds the library's own file by asking dladdr about one of its own
 * functions, then resolves that name with realpath. RegisterServer and UnregisterServer both take
 * that path.
 */
#include "Registration.h"

#include "ComRegistry.h"
#include "VorlantAPI.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace QZN::VorlantAPI {
namespace {

const char *const kClassName = "Vorlant API, Pellomaris Design";
const char *const kTypeLibraryName = "Pellomaris Vorlant API Library";

std::string classKey()
{
    return "CLSID\\" + GuidToString(CLSID_CVorlantDiscovery);
}

std::string typeLibraryKey()
{
    return "TypeLib\\" + GuidToString(LIBID_VorlantAPI);
}

std::string typeLibraryVersionKey()
{
    char version[16];
    std::snprintf(version, sizeof version, "%u.%u", static_cast<unsigned>(VorlantAPIMajorVersion),
                  static_cast<unsigned>(VorlantAPIMinorVersion));
    // With major 1 and minor 0, this gives "TypeLib\\<libid>\\1.0".
    return typeLibraryKey() + "\\" + version;
}

} // namespace

std::string ModulePath()
{
    Dl_info info{};
    // A failed lookup or an empty file name gives an empty path, which both server functions
    // refuse with E_UNEXPECTED.
    if (!dladdr(reinterpret_cast<void *>(&ModulePath), &info) || !info.dli_fname || !*info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return std::string();
    return resolved;
}

HRESULT RegisterServer(const std::string &modulePath)
{
    if (modulePath.empty())
        return E_UNEXPECTED;
    const std::string inproc = classKey() + "\\InprocServer32";
    char locale[16];
    std::snprintf(locale, sizeof locale, "%x", static_cast<unsigned>(VorlantAPILocale));
    // Keeps everything up to and including the last slash, so "/opt/v/api.so" gives "/opt/v/". A
    // path without a slash gives npos + 1, which wraps to 0 and leaves the directory empty.
    const std::string directory = modulePath.substr(0, modulePath.find_last_of('/') + 1);

    // In this order; the first failure ends the registration.
    const struct
    {
        std::string key, name, data;
    } values[] = {
        {classKey(), "", kClassName},
        {inproc, "", modulePath},
        {inproc, "ThreadingModel", "Both"},
        {typeLibraryVersionKey(), "", kTypeLibraryName},
        {typeLibraryVersionKey() + "\\" + locale + "\\linux64", "", modulePath},
        {typeLibraryVersionKey() + "\\FLAGS", "", "0"},
        {typeLibraryVersionKey() + "\\HELPDIR", "", directory},
    };
    for (const auto &v : values) {
        const uint32_t error = ComRegistry::SetValue(v.key, v.name, v.data);
        if (error != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(error);
    }
    return S_OK;
}

HRESULT UnregisterServer(const std::string &modulePath)
{
    // The class keys are removed first, whatever the path is, and their results are ignored.
    ComRegistry::DeleteKey(classKey() + "\\InprocServer32");
    ComRegistry::DeleteKey(classKey());
    if (modulePath.empty())
        return E_UNEXPECTED;
    uint32_t error = ComRegistry::DeleteTree(typeLibraryVersionKey());
    // The library's TypeLib key is deleted only when no version key remains under it.
    if (error == ERROR_SUCCESS && ComRegistry::SubKeys(typeLibraryKey()).empty())
        error = ComRegistry::DeleteKey(typeLibraryKey());
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND)
        return HRESULT_FROM_WIN32(error);
    return S_OK;
}

} // namespace QZN::VorlantAPI
