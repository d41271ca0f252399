#pragma once

#include <QDir>

#include <string>
#include <utility>

// The deliverable's resource directory, where a plug-in finds its data files
// (firmware packages). Set once while the plug-in initialises, before any
// path is computed; empty in the host.
void setResourceDirectory(const char *path);
std::string resourceDirectory();

// Sets the resource directory to the "Resources" sub-directory of a plug-in's
// directory (its absolute path with "/" separators) when that exists, and
// leaves it as it is otherwise. True when it was set.
bool setResourceDirectoryFromPluginDirectory(const QDir &pluginDirectory);

// The full path of a resource file: with a resource directory, that
// directory, "/" and the name, whether or not the file exists; without one,
// the running program's directory, "/" and the name when such a file or
// directory exists there, else empty (the file was not found).
std::string resourcePath(const std::string &fileName);

// A resource file whose path is computed on first use and kept once found.
class ResourceFile
{
public:
    explicit ResourceFile(std::string fileName) : m_fileName(std::move(fileName)) {}

    // The kept path, or a new attempt while none was found.
    const std::string &resourcePath();

    const std::string &fileName() const { return m_fileName; }

private:
    std::string m_path;
    std::string m_fileName;
};
