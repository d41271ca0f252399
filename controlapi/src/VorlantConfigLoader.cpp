/*
 * Checks settings-file paths, writes settings text so an old file is replaced only by a complete
 * new one, and gathers the settings blocks of a parsed file into one message per block kind. The
 * loader is the sink of its own parser: Feed passes text in pieces to the parser, and the parser
 * calls the On… handlers, which call collect and keep to fill messages_ at each block's index.
 * Finish must come after the last Feed so that a last line without LF is read. QueueTo comes last:
 * it gives every kept message away and leaves the slots empty.
 */
#include "VorlantConfigLoader.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace QZN::VorlantAPI {

HRESULT SettingsFilePath(BSTR filePath, std::string &path)
{
    // The path is cleared first, so every refusal leaves it empty.
    path.clear();
    if (!filePath)
        return E_INVALIDARG;
    const uint32_t units = SysStringLen(filePath);
    std::string utf8 = Core::Utf16ToUtf8(filePath, units);
    // A lone surrogate would become U+FFFD and so name another file.
    if (Core::Utf8ToUtf16(utf8) != std::u16string(filePath, units))
        return E_INVALIDARG;
    // The limit counts UTF-8 bytes, not characters: a path of 400 three-byte characters is 1200
    // bytes and is refused.
    if (utf8.empty() || utf8.size() > MaxSettingsPathBytes || utf8.find('\0') != std::string::npos)
        return E_INVALIDARG;
    path = std::move(utf8);
    return S_OK;
}

namespace {

// A write may take fewer bytes than asked, so the loop goes on from where it stopped. EINTR is
// retried. A write of zero bytes would loop forever, so it fails with EIO and the caller still
// gets a reason.
bool writeAll(int fd, const char *data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// A new file beside `path` that no one else uses; -1 when none can be made.
int createTemporary(const std::string &directory, std::string &temporary)
{
    // Each name holds the process id, a serial shared by every thread of this process and a random
    // part. O_EXCL makes open fail rather than reuse a file of that name, and O_NOFOLLOW refuses a
    // link there. Only EEXIST leads to another attempt; any other open error returns at once with
    // its errno.
    static std::atomic<unsigned> serial{0};
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // `directory` is empty or ends in '/', so "/etc/a.cfg" gives
        // "/etc/.vrl-save-<pid>-<n>-<r>.tmp" in the same directory, where the later rename can
        // replace the target.
        temporary = directory + ".vrl-save-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + "-" +
                    std::to_string(random() & 0xFFFFFF) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

HRESULT WriteFileReplacing(const std::string &path, const std::string &text)
{
    // A trailing slash can only name a directory.
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        return E_FAIL;
    }
    struct stat existing = {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists) {
        // Only a file is replaced; a file that may not be written stays.
        if (!S_ISREG(existing.st_mode)) {
            errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
            return E_FAIL;
        }
        if (::access(path.c_str(), W_OK) != 0)
            return E_FAIL;
    }
    // A link names the file that is replaced, not itself.
    std::string target = path;
    struct stat link = {};
    // A rename onto the link itself would put a plain file in the link's place, so the name the
    // link resolves to is the one replaced.
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char *resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved)
            return E_FAIL;
        target = resolved;
        std::free(resolved);
    }
    // The directory keeps its slash; with no slash it stays empty, which puts the temporary file
    // in the current directory.
    const size_t targetSlash = target.rfind('/');
    const std::string targetDirectory =
        targetSlash == std::string::npos ? std::string() : target.substr(0, targetSlash + 1);

    std::string temporary;
    const int fd = createTemporary(targetDirectory, temporary);
    if (fd < 0)
        return E_FAIL;
    bool ok = writeAll(fd, text.data(), text.size());
    // The replacement takes the permission bits of the file it replaces. A new file keeps 0666 as
    // open left it, less the umask.
    if (ok && exists)
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    // The data is synced before the rename, so the name never points at text that is not yet on
    // disk.
    if (ok)
        ok = ::fsync(fd) == 0;
    // close can change errno, so the errno of an earlier failure is put back unless close itself
    // is the first thing to fail.
    const int savedErrno = errno;
    if (::close(fd) != 0 && ok)
        ok = false;
    else
        errno = savedErrno;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok) {
        // unlink may set errno too, so the reason is kept across it.
        const int why = errno;
        ::unlink(temporary.c_str());
        errno = why;
        return E_FAIL;
    }
    // The new name lasts once the directory is on disk too (best effort).
    const int dirFd = ::open(targetDirectory.empty() ? "." : targetDirectory.c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return S_OK;
}

VorlantConfigLoader::VorlantConfigLoader()
{
    // From here on, the parser's callbacks reach this loader's On… handlers.
    parser_.SetSink(this);
}

VorlantConfigLoader::~VorlantConfigLoader() = default;

bool VorlantConfigLoader::ReadFile(std::FILE *file)
{
    char buffer[4096];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got > 0)
            Feed(buffer, got);
        // A short read is either an error, which ends the read without Finish, or the end of the
        // file; otherwise the loop reads again.
        if (got < sizeof buffer) {
            if (std::ferror(file))
                return false;
            if (std::feof(file))
                break;
        }
    }
    Finish();
    return true;
}

void VorlantConfigLoader::Feed(const char *data, size_t length)
{
    // Only the last byte of the latest text counts, since it alone tells whether the text fed so
    // far ends inside a line.
    if (length > 0)
        lineOpen_ = data[length - 1] != '\n';
    // The parser takes int lengths.
    while (length > 0) {
        const size_t piece = length < 65536 ? length : 65536;
        parser_.ProcessData(data, static_cast<int>(piece));
        data += piece;
        length -= piece;
    }
}

void VorlantConfigLoader::Finish()
{
    // Only the line is ended: a block still open stays unfinished and queues
    // nothing.
    if (lineOpen_)
        parser_.ProcessData("\n", 1);
    lineOpen_ = false;
}

template <typename CS> void VorlantConfigLoader::keep(const CS &cs)
{
    if (cs.IsEmpty())
        return;
    // Each block kind has one slot, indexed by the change set's block index. Only this function
    // fills the slots, and always with the message type of that index, so the downcast below
    // matches.
    std::unique_ptr<TextProtocolMessageBase> &slot = messages_[CS::blockIndex];
    if (slot) {
        static_cast<TextProtocolMessage<CS> &>(*slot).CS::Merge(cs);
        return;
    }
    auto message = std::make_unique<TextProtocolMessage<CS>>(cs);
    message->pending = false;
    slot = std::move(message);
}

template <typename CS> void VorlantConfigLoader::collect(const CS &cs)
{
    // Empty blocks count too, so SawSettingsBlock is true even when nothing was kept.
    ++settingsBlocks_;
    keep(cs);
}

void VorlantConfigLoader::OnVorlantDevice(const VorlantDeviceChangeSet &cs)
{
    ++settingsBlocks_;
    // Only the panel lock is a setting to carry over. The remote lock is the
    // device's own state: sent from a file, it could lock another device
    // against remote control.
    VorlantDeviceChangeSet locks;
    locks.MergePanelLock(cs);
    keep(locks);
}

HRESULT VorlantConfigLoader::QueueTo(VorlantTextProtocolClient &client)
{
    HRESULT result = S_OK;
    // release gives each message to the client whatever it returns, so the slots are empty
    // afterwards and a second call queues nothing.
    for (auto &slot : messages_)
        if (slot) {
            const HRESULT hr = client.QueueMessage(slot.release());
            if (hr != S_OK && result == S_OK)
                result = hr;
        }
    return result;
}

const TextProtocolMessageBase *VorlantConfigLoader::message(int32_t blockIndex) const
{
    // blockNone and anything below it, as well as blockCount and above, are outside the array.
    if (blockIndex <= blockNone || blockIndex >= blockCount)
        return nullptr;
    return messages_[blockIndex].get();
}

} // namespace QZN::VorlantAPI
