/*
 * Resolves each 20-byte firmware key from the environment first, then from a key file, then from
 * the built-in development text, and reports which of them answered. The key file's path comes
 * from an environment variable or from the directory set by setKeyDirectory, and that directory is
 * shared under a mutex. The file is opened and scanned again on every lookup, so a changed
 * directory or file takes effect on the next call. Warnings name the variable or the key, never
 * its value.
 */
#include "FirmwareKeys.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace FirmwareKeys {
namespace {

// Development values: public, for tests, emulators and locally made packages.
// Written as text so that nobody mistakes them for a device's constant.
const char kDevelopmentDigest[] = "PM-dev-package-key01";
const char kDevelopmentSignature[] = "PM-dev-update-sig-01";
static_assert(sizeof(kDevelopmentDigest) == 21 && sizeof(kDevelopmentSignature) == 21,
              "development keys are 20 bytes");

// Guards g_directory, which setKeyDirectory may change while keyFilePath reads it.
QMutex g_mutex;
QString g_directory;

Key fromText(const char *text)
{
    Key key{};
    // Copies the first 20 characters; the static_assert above keeps the development texts exactly
    // that long, and their terminating zero is left out.
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(text[i]);
    return key;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QString keyFilePath()
{
    const QByteArray named = qgetenv("VORLANT_FIRMWARE_KEYS");
    if (!named.isEmpty())
        return QString::fromLocal8Bit(named);
    // A path from the environment wins over the directory; only reading the directory needs the
    // lock.
    QMutexLocker lock(&g_mutex);
    if (g_directory.isEmpty())
        return QString();
    return QDir(g_directory).filePath(QStringLiteral("firmware.keys"));
}

// Looks for "<name> = <hex>" in the key file. Returns true when found and valid.
bool keyFromFile(const char *name, Key *key)
{
    const QString path = keyFilePath();
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A key file is a few lines; refuse anything that is plainly not one.
    if (file.size() > 65536) {
        std::fprintf(stderr, "Firmware key file is too large and was ignored.\n");
        return false;
    }
    // For each line, the text after '#' is dropped, then the part before the first '=' is trimmed
    // and compared with the key name.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        const int hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        const int eq = line.indexOf('=');
        if (eq < 0 || line.left(eq).trimmed() != name)
            continue;
        if (parseKey(line.mid(eq + 1), key))
            return true;
        std::fprintf(stderr, "Firmware key \"%s\" in the key file is malformed and was ignored.\n", name);
        // The first line naming the key decides: a malformed value fails the lookup, and later
        // lines are not tried.
        return false;
    }
    return false;
}

Key lookup(const char *envName, const char *fileName, const char *development, Source *source)
{
    Key key{};
    const QByteArray env = qgetenv(envName);
    if (!env.isEmpty()) {
        // A malformed variable does not stop the search; the lookup falls through to the key file
        // and then to the development value.
        if (parseKey(env, &key)) {
            if (source)
                *source = Source::Environment;
            return key;
        }
        std::fprintf(stderr, "%s is not 40 hexadecimal digits and was ignored.\n", envName);
    }
    if (keyFromFile(fileName, &key)) {
        if (source)
            *source = Source::KeyFile;
        return key;
    }
    // The development value is the fallback, so lookup always returns some key.
    if (source)
        *source = Source::Development;
    return fromText(development);
}

} // namespace

void setKeyDirectory(const QString &directory)
{
    QMutexLocker lock(&g_mutex);
    g_directory = directory;
}

bool parseKey(const QByteArray &text, Key *key)
{
    // Surrounding whitespace is trimmed, so text such as " <hex> " from after the '=' of a
    // key-file line parses.
    const QByteArray hex = text.trimmed();
    if (hex.size() != 40)
        return false;
    Key parsed{};
    for (int i = 0; i < 20; ++i) {
        const int hi = hexValue(hex[2 * i]);
        const int lo = hexValue(hex[2 * i + 1]);
        // On any non-hex character *key is left untouched, because parsed is copied out only after
        // all 20 bytes succeed.
        if (hi < 0 || lo < 0)
            return false;
        // For example, the digits "a" and "F" give 10 × 16 + 15 = 175.
        parsed[size_t(i)] = uint8_t(hi * 16 + lo);
    }
    *key = parsed;
    return true;
}

Key packageDigestKey(Source *source)
{
    // "package-digest" is the name looked for in the key file.
    return lookup("VORLANT_PACKAGE_DIGEST_KEY", "package-digest", kDevelopmentDigest, source);
}

Key updateSignatureKey(Source *source)
{
    return lookup("VORLANT_UPDATE_SIGNATURE_KEY", "update-signature", kDevelopmentSignature, source);
}

Key developmentPackageDigestKey()
{
    return fromText(kDevelopmentDigest);
}

Key developmentUpdateSignatureKey()
{
    return fromText(kDevelopmentSignature);
}

} // namespace FirmwareKeys
