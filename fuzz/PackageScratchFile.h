#pragma once

// Writes a package body to a scratch file of the harness, behind the digest
// the package reader checks (over the digest constant and the body), so that
// the reader gets past its digest to the blocks.

#include "package/FirmwareKeys.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

// A file in the temporary folder named after the harness and its process.
inline QString scratchPackagePath(const char *harness)
{
    return QDir::temp().filePath(QStringLiteral("%1_%2.bin").arg(QLatin1String(harness)).arg(getpid()));
}

// False when the file cannot be written. A spoiled digest has its first byte
// changed, so that the reader's digest check refuses the file.
inline bool writeScratchPackage(const QString &path, const FirmwareKeys::Key &digestKey,
                                const QByteArray &body, bool spoilDigest = false)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(reinterpret_cast<const char *>(digestKey.data()), int(digestKey.size()));
    hash.addData(body);
    QByteArray digest = hash.result();
    if (spoilDigest)
        digest[0] = char(digest[0] ^ 0x5A);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(digest) == digest.size() &&
           f.write(body) == body.size();
}
