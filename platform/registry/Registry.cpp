/*
 * Keeps the class registry as a text file of bracketed key sections that hold quoted name-value
 * pairs, with "@" standing for the unnamed value. parse reads the file into a Hive, a list of keys
 * in file order, and render writes one back. Readers load the whole file on every call without
 * locking. Writers go through modify, which holds an exclusive flock on a side lock file while it
 * loads, applies the change and replaces the file with a synced temporary.
 */
#include "ComRegistry.h"
#include "RegistryFile.h"

#include "Com.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ComRegistry {
namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names match regardless of ASCII letter case, so "CLSID" and "clsid" name the same key; other
// bytes must match exactly.
bool sameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// True when `key` lies below `parent` (at any depth).
bool isBelow(const std::string &key, const std::string &parent)
{
    if (key.size() <= parent.size() + 1 || key[parent.size()] != '\\')
        return false;
    return sameName(key.substr(0, parent.size()), parent);
}

bool hasLineBreakOrNul(const std::string &text)
{
    // The length of 3 keeps the NUL in the set; a plain literal would stop at it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool validKeyName(const std::string &key)
{
    // Empty parts are refused: no leading, trailing or doubled backslash, so every key splits
    // cleanly into parent and child names.
    if (key.empty() || hasLineBreakOrNul(key) || key.front() == '\\' || key.back() == '\\')
        return false;
    return key.find("\\\\") == std::string::npos;
}

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Reads a quoted text at `pos`; on success `pos` is just past the closing quote.
bool readQuoted(const std::string &line, size_t &pos, std::string *text)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    std::string out;
    for (size_t i = pos + 1; i < line.size(); ++i) {
        const char c = line[i];
        // A backslash takes the next character literally; one at the end of the line leaves the
        // text unterminated.
        if (c == '\\') {
            if (++i >= line.size())
                return false;
            out += line[i];
        } else if (c == '"') {
            pos = i + 1;
            *text = out;
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

} // namespace

Hive parse(std::istream &in)
{
    Hive hive;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            if (line.size() < 3 || line.back() != ']')
                continue;
            const std::string name = line.substr(1, line.size() - 2);
            if (!validKeyName(name))
                continue;
            bool found = false;
            for (const Key &k : hive)
                found = found || sameName(k.name, name);
            if (!found)
                hive.push_back(Key{name, {}});
            else
                hive.push_back(Key{}); // a repeated section: its values go nowhere
            continue;
        }
        if (hive.empty())
            continue;
        std::string name, data;
        size_t pos = 0;
        // "@" stands for the unnamed value, which is stored with an empty name.
        if (line[0] == '@') {
            pos = 1;
        } else if (!readQuoted(line, pos, &name)) {
            continue;
        }
        if (pos >= line.size() || line[pos] != '=')
            continue;
        ++pos;
        // Anything after the closing quote makes the line ignored.
        if (!readQuoted(line, pos, &data) || pos != line.size())
            continue;
        Key &key = hive.back();
        if (key.name.empty())
            continue;
        bool replaced = false;
        // A repeated value name overwrites the earlier data, so the last one in the key wins.
        for (auto &v : key.values) {
            if (sameName(v.first, name)) {
                v.second = data;
                replaced = true;
            }
        }
        if (!replaced)
            key.values.emplace_back(name, data);
    }
    Hive clean;
    for (Key &k : hive)
        if (!k.name.empty())
            clean.push_back(std::move(k));
    return clean;
}

std::string render(const Hive &hive)
{
    std::string out = "# Class registry of in-process servers\n";
    for (const Key &k : hive) {
        out += "\n[" + k.name + "]\n";
        for (const auto &v : k.values)
            out += (v.first.empty() ? std::string("@") : quoted(v.first)) + "=" + quoted(v.second) + "\n";
    }
    return out;
}

namespace {

Hive load(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file reads as an empty hive, so lookups report not-found rather than
    // an error.
    if (!in)
        return Hive();
    return parse(in);
}

uint32_t errorFromErrno(int error)
{
    // Permission and read-only failures become ERROR_ACCESS_DENIED; every other errno becomes
    // ERROR_WRITE_FAULT.
    return (error == EACCES || error == EPERM || error == EROFS) ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
}

// Creates every missing directory of `dir`.
int makeDirectories(const std::string &dir)
{
    if (dir.empty())
        return 0;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        // Parents are made first by recursion; a slash at index 0 stops the recursion at the root.
        const int parent = makeDirectories(dir.substr(0, slash));
        if (parent != 0)
            return parent;
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

std::string directoryOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Runs `change` on the file's contents under the file lock and writes the
// result back when it reports success.
template <typename Change> uint32_t modify(Change change)
{
    const std::string path = FilePath();
    const int dirError = makeDirectories(directoryOf(path));
    if (dirError != 0)
        return errorFromErrno(dirError);
    const std::string lockPath = path + ".lock";
    // The lock lives on a separate file because the registry itself is replaced by rename, and a
    // lock on the old file would not cover the new one.
    const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0)
        return errorFromErrno(errno);
    while (flock(lockFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            close(lockFd);
            return errorFromErrno(error);
        }
    }
    // The file is loaded only after the lock is held, so a concurrent writer's change is not lost.
    Hive hive = load(path);
    uint32_t result = change(hive);
    if (result == ERROR_SUCCESS) {
        const std::string temp = path + ".tmp." + std::to_string(getpid());
        const std::string text = render(hive);
        FILE *f = std::fopen(temp.c_str(), "wb");
        if (!f) {
            result = errorFromErrno(errno);
        } else {
            // Data is flushed and synced before the rename, so the rename publishes only a fully
            // written file.
            const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() &&
                                 std::fflush(f) == 0 && fsync(fileno(f)) == 0;
            // errno is saved before fclose can overwrite it, and the write's error is reported in
            // preference to the close's.
            const int error = errno;
            const bool closed = std::fclose(f) == 0;
            if (!written || !closed) {
                result = errorFromErrno(written ? errno : error);
                std::remove(temp.c_str());
            } else if (std::rename(temp.c_str(), path.c_str()) != 0) {
                result = errorFromErrno(errno);
                std::remove(temp.c_str());
            }
        }
    }
    flock(lockFd, LOCK_UN);
    close(lockFd);
    return result;
}

Key *findKey(Hive &hive, const std::string &name)
{
    for (Key &k : hive)
        if (sameName(k.name, name))
            return &k;
    return nullptr;
}

void ensureKey(Hive &hive, const std::string &key)
{
    // Parents first, so that the file reads top-down.
    size_t pos = 0;
    while (true) {
        // For A\B\C the loop checks A, then A\B, then A\B\C, and adds each one that is missing.
        const size_t slash = key.find('\\', pos);
        const std::string part = key.substr(0, slash);
        if (!findKey(hive, part))
            hive.push_back(Key{part, {}});
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
    }
}

} // namespace

std::string FilePath()
{
    // A non-empty override variable wins. Otherwise XDG_DATA_HOME is used, but only when it is
    // absolute; failing that, HOME/.local/share is used, or ./.local/share when HOME is unset or
    // empty.
    const char *env = std::getenv("VORLANT_REGISTRY");
    if (env && *env)
        return env;
    std::string base;
    const char *data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/') {
        base = data;
    } else {
        const char *home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/Pellomaris Design/registry.reg";
}

uint32_t CreateKey(const std::string &key)
{
    if (!validKeyName(key))
        return ERROR_INVALID_DATA;
    return modify([&](Hive &hive) {
        ensureKey(hive, key);
        return ERROR_SUCCESS;
    });
}

uint32_t SetValue(const std::string &key, const std::string &name, const std::string &data)
{
    // Line breaks and NUL are refused because render writes each value on a single line.
    if (!validKeyName(key) || hasLineBreakOrNul(name) || hasLineBreakOrNul(data))
        return ERROR_INVALID_DATA;
    return modify([&](Hive &hive) {
        ensureKey(hive, key);
        Key *k = findKey(hive, key);
        for (auto &v : k->values) {
            if (sameName(v.first, name)) {
                v.second = data;
                return ERROR_SUCCESS;
            }
        }
        k->values.emplace_back(name, data);
        return ERROR_SUCCESS;
    });
}

uint32_t GetValue(const std::string &key, const std::string &name, std::string *data)
{
    // Reads without the lock; because modify replaces the file by rename, the read sees one whole
    // version.
    Hive hive = load(FilePath());
    Key *k = findKey(hive, key);
    if (!k)
        return ERROR_FILE_NOT_FOUND;
    for (const auto &v : k->values) {
        if (sameName(v.first, name)) {
            if (data)
                *data = v.second;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

bool KeyExists(const std::string &key)
{
    Hive hive = load(FilePath());
    return findKey(hive, key) != nullptr;
}

std::vector<std::string> SubKeys(const std::string &key)
{
    std::vector<std::string> names;
    // Keeps only direct children, meaning keys below this one with no further backslash: for A,
    // the key A\B gives B, but A\B\C is skipped.
    for (const Key &k : load(FilePath()))
        if (isBelow(k.name, key) && k.name.find('\\', key.size() + 1) == std::string::npos)
            names.push_back(k.name.substr(key.size() + 1));
    return names;
}

uint32_t DeleteKey(const std::string &key)
{
    if (!validKeyName(key))
        return ERROR_FILE_NOT_FOUND;
    // This check runs before the lock; the change runs again under the lock and still returns
    // ERROR_FILE_NOT_FOUND if the key has vanished in between.
    if (!KeyExists(key))
        return ERROR_FILE_NOT_FOUND;
    return modify([&](Hive &hive) {
        uint32_t result = ERROR_FILE_NOT_FOUND;
        // A key with any subkey is refused with ERROR_ACCESS_DENIED; DeleteTree removes a key
        // together with its subkeys.
        for (const Key &k : hive)
            if (isBelow(k.name, key))
                return ERROR_ACCESS_DENIED;
        for (auto it = hive.begin(); it != hive.end(); ++it) {
            if (sameName(it->name, key)) {
                hive.erase(it);
                result = ERROR_SUCCESS;
                break;
            }
        }
        return result;
    });
}

uint32_t DeleteTree(const std::string &key)
{
    if (!validKeyName(key))
        return ERROR_FILE_NOT_FOUND;
    if (!KeyExists(key))
        return ERROR_FILE_NOT_FOUND;
    return modify([&](Hive &hive) {
        const size_t before = hive.size();
        Hive kept;
        for (Key &k : hive)
            if (!sameName(k.name, key) && !isBelow(k.name, key))
                kept.push_back(std::move(k));
        hive = std::move(kept);
        // An unchanged size means nothing matched, and then modify does not rewrite the file.
        return hive.size() == before ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    });
}

} // namespace ComRegistry
