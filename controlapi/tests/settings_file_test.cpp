// Settings files: what is written for a known state (against a file written
// by hand), what loading a file queues for the device, and how both report
// failures.

#include "DeviceTesting.h"
#include "VorlantConfigLoader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <locale>
#include <set>
#include <sstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace QZN::VorlantAPI;
using namespace QZN::VorlantAPI::Testing;
namespace fs = std::filesystem;

namespace {

// Binary and truncating, so the bytes land exactly as given, with no newline translation, and
// replace any earlier content.
void writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Reads the named file from the SETTINGS_FIXTURES folder.
std::string fixture(const char *name)
{
    return readFile(fs::path(SETTINGS_FIXTURES) / name);
}

// What loading the hand-written file sends: every block but VIDEO INPUT (never
// loaded), TEST PATTERN (empty in the file: sent, it would be a query) and
// ALIGN (kept in its slot, never sent), and the device block with the panel
// lock alone.
std::multiset<std::string> expectedLoad()
{
    std::multiset<std::string> out;
    // rfind at position 0 only tests whether the block starts with that header. The multiset
    // compares sent blocks in any order while still counting repeats.
    for (const std::string &block : blocksOf(fixture("known-state.vrl")))
        if (block.rfind("VIDEO INPUT:", 0) != 0 && block.rfind("TEST PATTERN:", 0) != 0 &&
            block.rfind("ALIGN:", 0) != 0 && block.rfind("VORLANT DEVICE:", 0) != 0)
            out.insert(block);
    out.insert("VORLANT DEVICE:\nPanel lock: true\n\n");
    return out;
}

// Writes the text to a temporary file and loads it into a fresh device. Returns what the device
// sent as a multiset, since block order is not under test. The load's result is stored through
// result when one is given.
std::multiset<std::string> loadText(const std::string &text, HRESULT *result = nullptr)
{
    TempDir dir;
    const fs::path file = dir.path / "load.vrl";
    writeFile(file, text);
    DeviceHolder holder;
    const HRESULT hr = holder.device->LoadSettingsFile(Bstr(file.string()).text);
    if (result)
        *result = hr;
    const auto sent = holder.device->sent();
    EXPECT_EQ(holder.device->PendingCount(), 0u) << "loaded blocks are not awaited as echoes";
    return {sent.begin(), sent.end()};
}

// Feeding known-state.txt gives the device the state the hand-written file records, so the save
// must match that file byte for byte, and loading it back must send exactly expectedLoad().
// Failures in this void helper return from the helper only, so callers still run their own
// clean-up.
void saveKnownStateAndLoadItBack()
{
    TempDir dir;
    const fs::path file = dir.path / "known.vrl";
    DeviceHolder holder;
    holder.device->feed(fixture("known-state.txt"));
    ASSERT_EQ(holder.device->SaveSettingsFile(Bstr(file.string()).text), S_OK);
    EXPECT_EQ(readFile(file), fixture("known-state.vrl"));

    HRESULT hr = E_FAIL;
    EXPECT_EQ(loadText(readFile(file), &hr), expectedLoad());
    EXPECT_EQ(hr, S_OK);
}

TEST(SettingsFile, AKnownStateIsSavedAsTheHandWrittenFileAndLoadsBack)
{
    saveKnownStateAndLoadItBack();
}

TEST(SettingsFile, NumbersIgnoreADecimalCommaLocale)
{
    // Both the C locale and the C++ global locale are switched, so number reading and writing are
    // checked through either. Both are restored afterwards.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not available (scripts/deps.sh generates it as root)";
    const std::locale savedGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    saveKnownStateAndLoadItBack();
    std::locale::global(savedGlobal);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(SettingsFile, ADeviceThatKnowsNothingWritesTheFourteenHeaders)
{
    TempDir dir;
    const fs::path file = dir.path / "empty.vrl";
    DeviceHolder holder;
    ASSERT_EQ(holder.device->SaveSettingsFile(Bstr(file.string()).text), S_OK);
    // Each header is followed by the empty line that closes its block and one more blank line
    // before the next header.
    EXPECT_EQ(readFile(file), "VIDEO INPUT:\n\n\nVIDEO OUTPUT:\n\n\nVIDEO PROC AMP:\n\n\nVIDEO ADJUST:\n\n\n"
                              "NOISE REDUCTION:\n\n\nTEST PATTERN:\n\n\nGENLOCK:\n\n\nANCILLARY DATA:\n\n\n"
                              "VIDEO ADVANCED:\n\n\nMODE3D:\n\n\nVARIABLE ASPECT RATIO:\n\n\nALIGN:\n\n\n"
                              "AUDIO:\n\n\nVORLANT DEVICE:\n\n\n");
    // Loading it sends nothing: every block is empty.
    HRESULT hr = E_FAIL;
    EXPECT_TRUE(loadText(readFile(file), &hr).empty());
    EXPECT_EQ(hr, S_OK);
}

// Line ends do not matter; a block counts only with its closing empty line, so
// a file cut off inside its last block loads the blocks before it and nothing
// of the cut one, whose last value may be cut too.
TEST(SettingsFile, LineEndsAndAFileCutInItsLastBlock)
{
    const std::string file = fixture("known-state.vrl");
    std::string crlf;
    for (char c : file)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Everything before the device block's last line, so the cases below can end that block in
    // different ways.
    const std::string cutBeforeLastLine = file.substr(0, file.rfind("Remote lock: true\n"));
    std::multiset<std::string> withoutDevice = expectedLoad();
    withoutDevice.erase("VORLANT DEVICE:\nPanel lock: true\n\n");
    struct Case
    {
        const char *name;
        std::string text;
        std::multiset<std::string> sent;
        HRESULT result;
    };
    // Dropping the final character still leaves the last block's closing empty line, so everything
    // loads. Ending inside the last block in any way loses that block alone. A file whose only
    // block is cut holds no settings and fails with E_FAIL.
    const Case cases[] = {
        {"CR LF line ends", crlf, expectedLoad(), S_OK},
        {"no LF after the last block's empty line", file.substr(0, file.size() - 1), expectedLoad(), S_OK},
        {"last block without its empty line", cutBeforeLastLine + "Remote lock: true\n", withoutDevice, S_OK},
        {"cut inside the last line", cutBeforeLastLine + "Remote lock: tr", withoutDevice, S_OK},
        {"CR LF, cut after the last line's CR", crlf.substr(0, crlf.rfind("Remote lock: true")) + "Remote lock: true\r",
         withoutDevice, S_OK},
        {"cut inside a TEST PATTERN value",
         "VIDEO PROC AMP:\nGain: 3\n\n\nTEST PATTERN:\nOutput: Bars\nHorizontal Rate: 1",
         {"VIDEO PROC AMP:\nGain: 3\n\n"}, S_OK},
        {"nothing but a cut block", "TEST PATTERN:\nOutput: Bars\nHorizontal Rate: 1", {}, E_FAIL},
    };
    for (const Case &c : cases) {
        HRESULT hr = E_FAIL;
        EXPECT_EQ(loadText(c.text, &hr), c.sent) << c.name;
        EXPECT_EQ(hr, c.result) << c.name;
    }
}

TEST(SettingsFile, LoadingQueuesOneMessagePerBlockAndSkipsWhatIsNoSetting)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::multiset<std::string> sent;
    };
    // Later blocks of the same name merge into the first: Hue 5 replaces 4 and Sharp is added, all
    // in one message. Bad values, lines without a colon, unknown keys and unknown blocks are
    // dropped one by one while the rest loads. A phase given as 1 is sent as true, and keys come
    // out in the sender's order, not the file's.
    const Case cases[] = {
        {"a block named twice merges into one message",
         "VIDEO PROC AMP:\nGain: 1\nHue: 4\n\nVIDEO PROC AMP:\nSharp: 2\nHue: 5\n\n",
         {"VIDEO PROC AMP:\nGain: 1\nHue: 5\nSharp: 2\n\n"}},
        {"the remote lock stays with the device it was saved from",
         "VORLANT DEVICE:\nRemote lock: true\nPanel lock: false\n\n",
         {"VORLANT DEVICE:\nPanel lock: false\n\n"}},
        {"a device block with the remote lock alone sends nothing", "VORLANT DEVICE:\nRemote lock: true\n\n", {}},
        {"the device's own fields are not sent either",
         "VORLANT DEVICE:\nModel name: Other\nSoftware Version: 0x1\n\n", {}},
        {"input settings and blocks that files never carry are not loaded",
         "VIDEO INPUT:\nVideo source: SDI2\n\nNETWORK CONFIG:\nFriendly name: X\n\nPRESET:\nRecall: 8\n\n"
         "GENLOCK AVAILABILITY:\n\nPROTOCOL PREAMBLE:\nVersion: 1.22\n\n",
         {}},
        {"bad lines are skipped and the rest loads",
         "NOISE REDUCTION:\nBias: many\nnonsense\nUnknown key: 3\nEnabled: false\n\nFOO BAR:\nx: 1\n\n"
         "GENLOCK:\nLine offset: 2\n\n",
         {"NOISE REDUCTION:\nEnabled: false\n\n", "GENLOCK:\nLine offset: 2\n\n"}},
        {"an over-long line is dropped without ending its block",
         "AUDIO:\nAudioInLevel0: 1\n" + std::string(5000, 'x') + "\nAudioInLevel1: 2\n\n",
         {"AUDIO:\nAudioInLevel0: 1\nAudioInLevel1: 2\n\n"}},
        {"phases read as words or numbers",
         "AUDIO:\nAudioInPhase0: true\nAudioDDPhase7: 1\nAudioInPhase15: false\n\n",
         {"AUDIO:\nAudioInPhase0: true\nAudioInPhase15: false\nAudioDDPhase7: true\n\n"}},
    };
    for (const Case &c : cases) {
        HRESULT hr = E_FAIL;
        EXPECT_EQ(loadText(c.text, &hr), c.sent) << c.name;
        EXPECT_EQ(hr, S_OK) << c.name;
    }
}

TEST(SettingsFile, ALoadedBlockKeepsTheEchoFlagOfAWaitingChange)
{
    TempDir dir;
    const fs::path file = dir.path / "gain.vrl";
    writeFile(file, "VIDEO PROC AMP:\nSharp: 2\n\n");
    DeviceHolder holder;
    auto *procAmp = query<IVorlantVideoProcAmp>(*holder.device, IID_IVorlantVideoProcAmp);
    // SetGain leaves a change waiting for its echo. The load merges Sharp into that same message,
    // so one message goes out with both values, and it is still awaited, as the pending count of 1
    // shows.
    ASSERT_EQ(procAmp->SetGain(7), S_OK);
    ASSERT_EQ(holder.device->LoadSettingsFile(Bstr(file.string()).text), S_OK);
    EXPECT_EQ(holder.device->sent(), std::vector<std::string>{"VIDEO PROC AMP:\nGain: 7\nSharp: 2\n\n"});
    EXPECT_EQ(holder.device->PendingCount(), 1u);
    procAmp->Release();
}

TEST(SettingsFile, PathsThatNameNoFileOrAnotherOneAreRefused)
{
    DeviceHolder holder;
    TempDir dir;
    const std::string longName = (dir.path / std::string(1100, 'a')).string();
    std::u16string withNul = u"/tmp/a.vrl";
    // Puts a NUL inside the path, after its sixth character.
    withNul.insert(withNul.begin() + 6, u'\0');
    // A high surrogate with no low one after it is not valid Unicode, so it has no UTF-8 form.
    const std::u16string loneSurrogate = u"/tmp/\xD800.vrl";
    // A pointer to each member function runs the same refusals for save and for load.
    for (auto method : {&CVorlantDevice::SaveSettingsFile, &CVorlantDevice::LoadSettingsFile}) {
        EXPECT_EQ((holder.device->*method)(nullptr), E_INVALIDARG);
        EXPECT_EQ((holder.device->*method)(Bstr(std::string()).text), E_INVALIDARG);
        EXPECT_EQ((holder.device->*method)(Bstr(longName).text), E_INVALIDARG);
        EXPECT_EQ((holder.device->*method)(Bstr(withNul).text), E_INVALIDARG);
        EXPECT_EQ((holder.device->*method)(Bstr(loneSurrogate).text), E_INVALIDARG);
    }
    // 1023 bytes is the longest path taken: it reaches the file system.
    std::string path;
    // 5 bytes of /tmp/ plus 1018 letters.
    EXPECT_EQ(SettingsFilePath(Bstr(u"/tmp/" + std::u16string(1018, u'c')).text, path), S_OK);
    EXPECT_EQ(path.size(), 1023u);
    // Only 1023 UTF-16 units, but é takes 2 bytes in UTF-8, so 5 + 1017 + 2 = 1024 bytes: the
    // limit counts bytes after conversion.
    EXPECT_EQ(SettingsFilePath(Bstr(u"/tmp/" + std::u16string(1017, u'c') + u"\u00e9").text, path), E_INVALIDARG);
}

TEST(SettingsFile, LoadReportsFilesThatCannotBeReadOrHoldNoSettings)
{
    TempDir dir;
    DeviceHolder holder;
    // The size 16 is given because the text holds NUL bytes, which would otherwise end it early.
    writeFile(dir.path / "picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    writeFile(dir.path / "empty.vrl", "");
    mkfifo((dir.path / "fifo.vrl").c_str(), 0600);
    // A missing file, a file that holds no settings, an empty file, a FIFO with no writer, and the
    // folder itself all fail and send nothing. An empty name leaves the path ending in a slash,
    // which names the folder.
    for (const char *name : {"missing.vrl", "picture.png", "empty.vrl", "fifo.vrl", ""}) {
        EXPECT_EQ(holder.device->LoadSettingsFile(Bstr((dir.path / name).string()).text), E_FAIL) << name;
        EXPECT_TRUE(holder.device->sent().empty()) << name;
    }
}

// Whether no temporary file was left beside the saved one.
bool onlyFile(const fs::path &dir, const char *name)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // The listing must be exactly the one name; any leftover temporary file makes it longer.
    return names == std::vector<std::string>{name};
}

TEST(SettingsFile, SaveReplacesAFileWholeAndKeepsItsPermissions)
{
    TempDir dir;
    const fs::path file = dir.path / "known.vrl";
    writeFile(file, "old text that is longer than nothing\n");
    chmod(file.c_str(), 0640);
    DeviceHolder holder;
    holder.device->feed(fixture("known-state.txt"));
    ASSERT_EQ(holder.device->SaveSettingsFile(Bstr(file.string()).text), S_OK);
    EXPECT_EQ(readFile(file), fixture("known-state.vrl"));
    struct stat info = {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // 07777 masks off the file-type bits and keeps the permission and special bits, which must
    // still read 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_TRUE(onlyFile(dir.path, "known.vrl"));

    // Through a link the linked file is replaced and the link stays.
    const fs::path link = dir.path / "link.vrl";
    fs::create_symlink(file, link);
    // The target is overwritten first, so the check below shows that the save reached it through
    // the link.
    writeFile(file, "old\n");
    ASSERT_EQ(holder.device->SaveSettingsFile(Bstr(link.string()).text), S_OK);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(file), fixture("known-state.vrl"));
}

TEST(SettingsFile, SaveReportsWhereTheFileCannotBeWritten)
{
    TempDir dir;
    DeviceHolder holder;
    holder.device->feed(fixture("known-state.txt"));
    fs::create_directory(dir.path / "folder.vrl");
    // A folder that does not exist, a directory in the file's place, and a path ending in a slash
    // all fail. /dev/full fails because every write to it reports no space.
    for (const fs::path &path : {dir.path / "no-such-folder" / "a.vrl", dir.path / "folder.vrl", dir.path / ""})
        EXPECT_EQ(holder.device->SaveSettingsFile(Bstr(path.string()).text), E_FAIL) << path;
    EXPECT_EQ(holder.device->SaveSettingsFile(Bstr(std::string("/dev/full")).text), E_FAIL);
}

// A write that fails half-way (here the file-size limit) is reported, and the
// good file stays as it was, with no temporary file left beside it.
TEST(SettingsFile, AFailedWriteLeavesTheOldFileInPlace)
{
    TempDir dir;
    const fs::path file = dir.path / "good.vrl";
    const std::string good = fixture("known-state.vrl");
    writeFile(file, good);
    DeviceHolder holder;
    holder.device->feed(fixture("known-state.txt"));
    holder.device->feed("AUDIO:\nAudioInLevel15: 9\n\n");

    rlimit saved = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring it makes
    // the write fail instead, so the save can report it.
    auto *previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Limit and handler are restored right after the save, so nothing else in the process runs
    // under the 100-byte limit.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const HRESULT hr = holder.device->SaveSettingsFile(Bstr(file.string()).text);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(readFile(file), good);
    EXPECT_TRUE(onlyFile(dir.path, "good.vrl"));
}

// Saves into a folder that may not be written: a new file and the
// replacement of an existing one are refused, and the old file stays. The
// answer is a set of bits, one per thing that went wrong.
int saveIntoReadOnlyFolder(const fs::path &folder)
{
    DeviceHolder holder;
    // Bits 1, 2 and 4 add up to at most 7, which fits an exit status and never equals 100, the
    // child's marker for a failed setup.
    int wrong = 0;
    if (holder.device->SaveSettingsFile(Bstr((folder / "new.vrl").string()).text) != E_FAIL)
        wrong |= 1;
    if (holder.device->SaveSettingsFile(Bstr((folder / "good.vrl").string()).text) != E_FAIL)
        wrong |= 2;
    if (readFile(folder / "good.vrl") != "kept\n")
        wrong |= 4;
    return wrong;
}

// Root writes into folders whatever their permissions, so for root the
// folder is made read-only by a read-only bind mount instead, in a mount
// namespace of a child process of its own: nothing outside the child sees it.
TEST(SettingsFile, SaveReportsAReadOnlyFolder)
{
    TempDir dir;
    const fs::path folder = dir.path / "read-only";
    fs::create_directory(folder);
    writeFile(folder / "good.vrl", "kept\n");
    int wrong = 0;
    if (geteuid() != 0) {
        // Without write permission on the folder, neither a new file nor a temporary file for a
        // replacement can be created there.
        chmod(folder.c_str(), 0555);
        // If the folder is still writable, the refusal cannot be tested, so the test is skipped.
        if (access(folder.c_str(), W_OK) == 0)
            GTEST_SKIP() << "this user may write into read-only folders";
        wrong = saveIntoReadOnlyFolder(folder);
    } else {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const char *path = folder.c_str();
            // A new mount namespace, with all mounts made private so nothing propagates back. The
            // folder is then bind-mounted onto itself and remounted read-only, which holds for
            // root too.
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount(path, path, nullptr, MS_BIND, nullptr) != 0 ||
                mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                _exit(100);
            // _exit skips the atexit handlers and stream flushing the child inherited from the
            // test runner, and returns the wrong bits as the exit status.
            _exit(saveIntoReadOnlyFolder(folder));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit status to read.
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 100)
            GTEST_SKIP() << "no private mount namespace here (needs CAP_SYS_ADMIN) for a read-only folder "
                            "that holds for root";
        wrong = WEXITSTATUS(status);
    }
    EXPECT_EQ(wrong & 1, 0) << "a new file was saved";
    EXPECT_EQ(wrong & 2, 0) << "the existing file was replaced";
    EXPECT_EQ(wrong & 4, 0) << "the existing file changed";
}

} // namespace
