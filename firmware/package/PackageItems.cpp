/*
 * Turns a package path into either a list of unpacked items or a message for the user. A missing
 * path or a path that is not a file is reported with the folder that was searched. Otherwise a
 * FirmwarePackageFile reads the file with its digest check, and each result code maps to one
 * message. Every item is then unpacked up front through data(), so any reason found clears the
 * list and the caller gets either items with their bytes or an empty list with a message.
 */
#include "PackageItems.h"

#include <QCoreApplication>
#include <QFileInfo>

bool loadPackageItems(const QString &path, const QString &fileName, uint16_t type, uint32_t key,
                      FirmwareItemList &items, QString *problem)
{
    // Starts empty so that an early failure still returns an empty list.
    items.clear();
    QString why;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        // Without a path the package was looked for beside the program.
        why = QStringLiteral("The firmware package \"%1\" is missing from %2.")
                  .arg(fileName, path.isEmpty() ? QCoreApplication::applicationDirPath() : info.absolutePath());
    } else {
        FirmwarePackageFile file;
        file.setPath(path);
        const int result = file.loadItems(type, key, items);
        // NoPath never reaches this point, because an empty path is handled above; TooShort gets
        // the digest message, so it reads as damage rather than as its own case.
        if (result == FirmwarePackageFile::CannotRead)
            why = QStringLiteral("The firmware package \"%1\" cannot be read.").arg(fileName);
        else if (result == FirmwarePackageFile::DigestMismatch || result == FirmwarePackageFile::TooShort)
            why = QStringLiteral("The firmware package \"%1\" is damaged: its digest does not match.").arg(fileName);
        else if (result != FirmwarePackageFile::Success)
            why = QStringLiteral("The firmware package \"%1\" is damaged (error %2).").arg(fileName).arg(result);
        else if (items.isEmpty())
            why = QStringLiteral("The firmware package \"%1\" holds no firmware for this device.").arg(fileName);
        // The loop stops at the first item that fails and names it by its 1-based position; one
        // bad item spoils the whole package.
        for (int i = 0; why.isEmpty() && i < items.count(); ++i) {
            FirmwareItem *item = items.itemAt(i);
            // data() runs the unpacking; the size check also refuses an item that unpacks to zero
            // bytes.
            if (!item->data() || item->size() == 0)
                why = QStringLiteral("The firmware package \"%1\" is damaged: item %2 cannot be unpacked.")
                          .arg(fileName)
                          .arg(i + 1);
        }
    }
    if (!why.isEmpty()) {
        items.clear();
        if (problem)
            *problem = why;
        return false;
    }
    if (problem)
        problem->clear();
    return true;
}
