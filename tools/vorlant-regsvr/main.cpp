// vorlant-regsvr: registers an in-process COM server library in the class
// registry file (the file named by VORLANT_REGISTRY), or removes it, by
// calling the library's own DllRegisterServer or DllUnregisterServer.
//
//   vorlant-regsvr [-u] [-s] <library.so>
//     -u  unregister
//     -s  silent: print nothing, report through the exit status only
//
// Exit status: 0 success, 1 the entry point failed, 2 usage, 3 the library
// could not be loaded, 4 the library has no such entry point.

#include "Com.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: vorlant-regsvr [-u] [-s] <library.so>\n"
                         "  -u  unregister the library\n"
                         "  -s  silent\n");
}

} // namespace

int main(int argc, char **argv)
{
    bool unregister = false;
    bool silent = false;
    const char *library = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "-u") == 0 || std::strcmp(arg, "/u") == 0) {
            unregister = true;
        } else if (std::strcmp(arg, "-s") == 0 || std::strcmp(arg, "/s") == 0) {
            silent = true;
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            usage();
            return 0;
        } else if (arg[0] == '-' || library) {
            usage();
            return 2;
        } else {
            library = arg;
        }
    }
    if (!library) {
        usage();
        return 2;
    }

    // The library records the path it was loaded from, so load it by its full
    // path.
    char resolved[PATH_MAX];
    if (!realpath(library, resolved)) {
        if (!silent)
            std::fprintf(stderr, "vorlant-regsvr: cannot find %s\n", library);
        return 3;
    }
    void *handle = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (!silent)
            std::fprintf(stderr, "vorlant-regsvr: cannot load %s: %s\n", resolved, dlerror());
        return 3;
    }
    const char *entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    void *symbol = dlsym(handle, entry);
    if (!symbol) {
        if (!silent)
            std::fprintf(stderr, "vorlant-regsvr: %s has no %s\n", resolved, entry);
        return 4;
    }
    const HRESULT hr = reinterpret_cast<DllRegisterServerFunction>(symbol)();
    if (FAILED(hr)) {
        if (!silent)
            std::fprintf(stderr, "vorlant-regsvr: %s in %s failed: 0x%08X\n", entry, resolved,
                         static_cast<unsigned>(hr));
        return 1;
    }
    if (!silent)
        std::printf("%s in %s succeeded.\n", entry, resolved);
    // The library stays loaded until the process ends.
    return 0;
}
