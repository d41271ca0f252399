// Settings files of the device object: saving what it knows and loading a
// file's blocks into the device.

#include "VorlantConfigLoader.h"
#include "VorlantDevice.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QZN::VorlantAPI {

using QZN::Core::Lock;

std::string CVorlantDevice::SettingsFileText() const
{
    // Stored files and devices rely on these blocks and this order.
    std::string text;
    auto add = [&text](const std::string &block) {
        text += block;
        text += '\n';
    };
    add(inputConfiguration_.RenderSettings());
    add(outputConfiguration_.RenderSettings());
    add(videoProcAmp_.RenderSettings());
    // The three video adjust features hold the same block; each copy has
    // every field of it.
    add(colorCorrection_.RenderSettings());
    add(noiseReduction_.RenderSettings());
    add(testPattern_.RenderSettings());
    add(reference_.RenderSettings());
    // Likewise the three ancillary data features.
    add(timecode_.RenderSettings());
    add(videoAdvanced_.RenderSettings());
    add(mode3d_.RenderSettings());
    add(variableAspectRatio_.RenderSettings());
    add(align_.RenderSettings());
    add(audioMapping_.RenderSettings());
    VorlantDeviceChangeSet locks;
    {
        Lock lock(stateLock_, nullptr);
        locks.MergePanelLock(deviceBlock_);
        locks.MergeRemoteLock(deviceBlock_);
    }
    add(VorlantDeviceMessage(locks).Text());
    return text;
}

HRESULT CVorlantDevice::SaveSettingsFile(BSTR filePath)
{
    std::string path;
    const HRESULT hr = SettingsFilePath(filePath, path);
    if (hr != S_OK)
        return hr;
    return WriteFileReplacing(path, SettingsFileText());
}

HRESULT CVorlantDevice::LoadSettingsFile(BSTR filePath)
{
    std::string path;
    const HRESULT hr = SettingsFilePath(filePath, path);
    if (hr != S_OK)
        return hr;
    // Only a plain file is read: a FIFO or a device could block or never end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return E_FAIL;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return E_FAIL;
    }
    std::FILE *file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return E_FAIL;
    }
    VorlantConfigLoader loader;
    const bool read = loader.ReadFile(file);
    std::fclose(file);
    // Nothing is sent from a file that could not be read whole, nor from one
    // that holds no settings at all.
    if (!read || !loader.SawSettingsBlock())
        return E_FAIL;
    return loader.QueueTo(*this);
}

} // namespace QZN::VorlantAPI
