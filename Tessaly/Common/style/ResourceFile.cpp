/*
 * Keeps one process-wide resource directory behind a mutex and resolves file names against it,
 * falling back to the program's own directory. ResourceFile caches the resolved path of its name,
 * but only once that path is non-empty.
 */
#include "style/ResourceFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <mutex>

namespace {

std::mutex directoryMutex;
std::string directory;

} // namespace

void setResourceDirectory(const char *path)
{
    std::lock_guard<std::mutex> lock(directoryMutex);
    // A null path clears the directory, which sends resourcePath back to the program-directory
    // fallback.
    directory = path ? path : "";
}

std::string resourceDirectory()
{
    std::lock_guard<std::mutex> lock(directoryMutex);
    return directory;
}

bool setResourceDirectoryFromPluginDirectory(const QDir &pluginDirectory)
{
    const QFileInfo resources(pluginDirectory, QStringLiteral("Resources"));
    if (!resources.isDir())
        return false;
    // cleanPath gives "/" separators with no "." or ".." parts, and the result is stored as UTF-8.
    setResourceDirectory(QDir::cleanPath(resources.absoluteFilePath()).toUtf8().constData());
    return true;
}

std::string resourcePath(const std::string &fileName)
{
    const std::string dir = resourceDirectory();
    if (!dir.empty())
        return dir + "/" + fileName;
    const QString programDirectory = QCoreApplication::applicationDirPath();
    if (programDirectory.isEmpty())
        return std::string();
    const QString candidate = programDirectory + QLatin1Char('/') + QString::fromStdString(fileName);
    if (!QFileInfo::exists(candidate))
        return std::string();
    return candidate.toStdString();
}

const std::string &ResourceFile::resourcePath()
{
    // An empty result is not kept, so each call tries again until the file is found.
    if (m_path.empty())
        m_path = ::resourcePath(m_fileName);
    return m_path;
}
