#pragma once

// Points VORLANT_REGISTRY at a registry file in a fresh temporary directory
// for the life of the object, then puts the variable back and removes the
// directory. For tests and tools that must never touch the user's registry.

#include <cstdlib>
#include <ftw.h>
#include <stdio.h>
#include <string>

class ScopedRegistryFile
{
public:
    // `relativePath` is the file's path inside the directory; its folders are
    // made by the first write.
    explicit ScopedRegistryFile(const std::string &relativePath = "registry.reg")
    {
        const char *old = std::getenv("VORLANT_REGISTRY");
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        char pattern[] = "/tmp/pm-registry-XXXXXX";
        if (mkdtemp(pattern)) {
            directory_ = pattern;
            path_ = directory_ + "/" + relativePath;
            setenv("VORLANT_REGISTRY", path_.c_str(), 1);
        }
    }
    ~ScopedRegistryFile()
    {
        if (hadOld_)
            setenv("VORLANT_REGISTRY", old_.c_str(), 1);
        else
            unsetenv("VORLANT_REGISTRY");
        if (!directory_.empty())
            nftw(directory_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    ScopedRegistryFile(const ScopedRegistryFile &) = delete;
    ScopedRegistryFile &operator=(const ScopedRegistryFile &) = delete;

    bool valid() const { return !directory_.empty(); }
    const std::string &directory() const { return directory_; }
    const std::string &path() const { return path_; }

private:
    static int removeEntry(const char *path, const struct stat *, int, struct FTW *)
    {
        ::remove(path);
        return 0;
    }

    std::string directory_;
    std::string path_;
    std::string old_;
    bool hadOld_ = false;
};
