/*
 * Tests the file-backed class registry only through its public functions. Each test gets a fixture
 * whose ScopedRegistryFile points VORLANT_REGISTRY at a file two folders deep in a fresh temporary
 * directory, so the first write must create those folders. The tests cover reading back values,
 * case-insensitive matching, refusal of line breaks and NUL, the deletion rules, tolerant reading
 * of a hand-written broken file, failure when the path cannot be created, and forked processes
 * writing at once. fileText and writeFile go around the registry to inspect or plant the raw file.
 */
#include "ComRegistry.h"

#include "Com.h"
#include "ScopedRegistryFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every test works on its own registry file in a fresh temporary directory.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If mkdtemp failed, the variable was left as it was, so going on would read and write
        // whatever registry it named, possibly the user's own.
        ASSERT_TRUE(file_.valid());
        dir_ = file_.directory();
        path_ = file_.path();
    }
    std::string fileText() const
    {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeFile(const std::string &text) const
    {
        // Writes the bytes exactly as given, CRs included, replacing any earlier content.
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Neither sub nor dir exists until the registry's first write creates them.
    ScopedRegistryFile file_{"sub/dir/registry.reg"};
    std::string dir_;
    std::string path_;
};

TEST_F(RegistryTest, PathComesFromTheEnvironment)
{
    EXPECT_EQ(ComRegistry::FilePath(), path_);
    // With the variable gone, FilePath must fall back to XDG_DATA_HOME; the fixture's destructor
    // puts VORLANT_REGISTRY back afterwards.
    unsetenv("VORLANT_REGISTRY");
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(ComRegistry::FilePath(), "/data/home/Pellomaris Design/registry.reg");
    unsetenv("XDG_DATA_HOME");
    // The "." only keeps the expression off a null pointer when HOME is unset.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
    EXPECT_EQ(ComRegistry::FilePath(), home + "/.local/share/Pellomaris Design/registry.reg");
}

TEST_F(RegistryTest, ValuesAreStoredAndReadBackWithoutRegardToCase)
{
    const std::string key = "CLSID\\{1E7BE91D-FAC6-4CDE-B52E-68844DF364F6}\\InprocServer32";
    EXPECT_EQ(ComRegistry::SetValue(key, "", "/opt/lib/libX.so"), ERROR_SUCCESS);
    EXPECT_EQ(ComRegistry::SetValue(key, "ThreadingModel", "Both"), ERROR_SUCCESS);

    std::string data;
    // The same key spelled in lower case must find the value stored under the mixed-case name.
    EXPECT_EQ(
        ComRegistry::GetValue("clsid\\{1e7be91d-fac6-4cde-b52e-68844df364f6}\\inprocserver32", "", &data),
        ERROR_SUCCESS);
    EXPECT_EQ(data, "/opt/lib/libX.so");
    EXPECT_EQ(ComRegistry::GetValue(key, "threadingmodel", &data), ERROR_SUCCESS);
    EXPECT_EQ(data, "Both");
    EXPECT_EQ(ComRegistry::GetValue(key, "Missing", &data), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ComRegistry::GetValue("CLSID\\{nothing}", "", &data), ERROR_FILE_NOT_FOUND);

    // Parents were made on the way; a second write overwrites.
    EXPECT_TRUE(ComRegistry::KeyExists("CLSID"));
    // The subkey comes back spelled as it was first written.
    EXPECT_EQ(ComRegistry::SubKeys("CLSID"),
              std::vector<std::string>{"{1E7BE91D-FAC6-4CDE-B52E-68844DF364F6}"});
    // A value name differing only in case replaces the stored value instead of adding a second
    // one.
    EXPECT_EQ(ComRegistry::SetValue(key, "threadingMODEL", "Apartment"), ERROR_SUCCESS);
    EXPECT_EQ(ComRegistry::GetValue(key, "ThreadingModel", &data), ERROR_SUCCESS);
    EXPECT_EQ(data, "Apartment");
}

TEST_F(RegistryTest, QuotesBackslashesAndBlanksSurviveTheFile)
{
    const std::string tricky = "C:\\a \"quoted\" = path\\";
    EXPECT_EQ(ComRegistry::SetValue("K", "name with \"quote\" = sign", tricky), ERROR_SUCCESS);
    std::string data;
    EXPECT_EQ(ComRegistry::GetValue("K", "name with \"quote\" = sign", &data), ERROR_SUCCESS);
    EXPECT_EQ(data, tricky);
}

TEST_F(RegistryTest, LineBreaksAndNulAreRefusedAndNothingIsWritten)
{
    EXPECT_EQ(ComRegistry::SetValue("K", "", "a\nb"), ERROR_INVALID_DATA);
    EXPECT_EQ(ComRegistry::SetValue("K", "a\rb", "x"), ERROR_INVALID_DATA);
    // Accepting this key would put a forged "[Other]" section line into the file.
    EXPECT_EQ(ComRegistry::SetValue("K\n[Other]", "", "x"), ERROR_INVALID_DATA);
    EXPECT_EQ(ComRegistry::SetValue("K", "", std::string("a\0b", 3)), ERROR_INVALID_DATA);
    EXPECT_EQ(ComRegistry::SetValue("", "", "x"), ERROR_INVALID_DATA);
    // As C++ text this is A\\B, whose middle part is empty.
    EXPECT_EQ(ComRegistry::SetValue("A\\\\B", "", "x"), ERROR_INVALID_DATA);
    EXPECT_EQ(ComRegistry::SetValue("A\\", "", "x"), ERROR_INVALID_DATA);
    // Every call above was refused, so K was never created.
    EXPECT_FALSE(ComRegistry::KeyExists("K"));
}

TEST_F(RegistryTest, DeleteKeyRefusesKeysWithSubkeysAndDeleteTreeTakesAll)
{
    // Creates A and A\B as parents on the way.
    ASSERT_EQ(ComRegistry::SetValue("A\\B\\C", "", "1"), ERROR_SUCCESS);
    ASSERT_EQ(ComRegistry::SetValue("A\\B", "", "2"), ERROR_SUCCESS);
    ASSERT_EQ(ComRegistry::SetValue("AB", "", "3"), ERROR_SUCCESS);
    EXPECT_EQ(ComRegistry::DeleteKey("A\\B"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ComRegistry::DeleteKey("A\\B\\C"), ERROR_SUCCESS);
    EXPECT_EQ(ComRegistry::DeleteKey("A\\B\\C"), ERROR_FILE_NOT_FOUND);
    // Lower case reaches A\B, which has no subkeys once C is gone.
    EXPECT_EQ(ComRegistry::DeleteKey("a\\b"), ERROR_SUCCESS);
    ASSERT_EQ(ComRegistry::SetValue("A\\B\\C", "", "1"), ERROR_SUCCESS);
    // Must take A, A\B and A\B\C but not AB, which a plain prefix match on "A" would also catch.
    EXPECT_EQ(ComRegistry::DeleteTree("A"), ERROR_SUCCESS);
    EXPECT_FALSE(ComRegistry::KeyExists("A\\B\\C"));
    EXPECT_FALSE(ComRegistry::KeyExists("A"));
    EXPECT_TRUE(ComRegistry::KeyExists("AB")); // a sibling whose name only starts alike
    EXPECT_EQ(ComRegistry::DeleteTree("A"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ABrokenFileIsReadAsFarAsItMakesSense)
{
    // ofstream does not create folders, so the registry is made to create sub/dir first.
    ASSERT_EQ(ComRegistry::CreateKey("Seed"), ERROR_SUCCESS); // makes the directories
    // Only [Good] with its two values and [Second] with N should survive: the comment, the value
    // before any key, the unterminated name, the garbage, the trailing text, "[Broken", "[]" and
    // the repeated [good] section with its Shadow value are all skipped.
    writeFile("# comment\r\n"
              "@=\"value before any key\"\n"
              "[Good]\r\n"
              "@=\"default\"\r\n"
              "\"Name\"=\"with \\\"quote\\\"\"\n"
              "\"Unterminated=\"x\"\n"
              "garbage line\n"
              "\"Trailing\"=\"x\" extra\n"
              "[Broken\n"
              "[]\n"
              "[Second]\n"
              "\"N\"=\"v\"\n"
              "[good]\n"
              "\"Shadow\"=\"ignored\"\n");
    std::string data;
    EXPECT_EQ(ComRegistry::GetValue("Good", "", &data), ERROR_SUCCESS);
    EXPECT_EQ(data, "default");
    EXPECT_EQ(ComRegistry::GetValue("Good", "Name", &data), ERROR_SUCCESS);
    EXPECT_EQ(data, "with \"quote\"");
    EXPECT_EQ(ComRegistry::GetValue("Good", "Trailing", &data), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ComRegistry::GetValue("Good", "Shadow", &data), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ComRegistry::GetValue("Second", "N", &data), ERROR_SUCCESS);
    EXPECT_EQ(data, "v");
    EXPECT_FALSE(ComRegistry::KeyExists("Broken"));

    // A change rewrites the file in the canonical form and keeps what was good.
    EXPECT_EQ(ComRegistry::SetValue("Second", "M", "w"), ERROR_SUCCESS);
    EXPECT_EQ(ComRegistry::GetValue("Good", "Name", &data), ERROR_SUCCESS);
    // The rewrite renders only what parsed, so the skipped lines are gone from the file.
    EXPECT_EQ(fileText().find("garbage"), std::string::npos);
}

TEST_F(RegistryTest, AMissingOrUnreachableFileReadsEmptyAndWritesFail)
{
    std::string data;
    // A registry file that does not exist yet reads as empty rather than failing.
    EXPECT_EQ(ComRegistry::GetValue("K", "", &data), ERROR_FILE_NOT_FOUND);
    // A plain file where a directory should be: nothing can be written.
    const std::string blocker = dir_ + "/file";
    std::ofstream(blocker) << "x";
    // Creating file/registry.reg needs "file" to be a folder, so the write cannot succeed; only a
    // failure is expected, not a particular error.
    setenv("VORLANT_REGISTRY", (blocker + "/registry.reg").c_str(), 1);
    EXPECT_NE(ComRegistry::SetValue("K", "", "x"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ConcurrentWritersInSeveralProcessesLoseNothing)
{
    // Four processes each write fifteen values under their own key, sixty in all; since each
    // SetValue rewrites the whole file, any write not serialised by the lock would drop other
    // keys.
    constexpr int kProcesses = 4;
    constexpr int kValues = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // A child leaves through _exit, which does not return into the test framework, so results
        // are reported and the fixture's directory is removed only in the parent.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kValues; ++i)
                ok = ok && ComRegistry::SetValue("Key" + std::to_string(p), "V" + std::to_string(i),
                                                 std::to_string(p * 100 + i)) == ERROR_SUCCESS;
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kValues; ++i) {
            std::string data;
            ASSERT_EQ(ComRegistry::GetValue("Key" + std::to_string(p), "V" + std::to_string(i), &data),
                      ERROR_SUCCESS);
            // p * 100 + i is distinct for every pair because i stays below 100; p = 2, i = 7 gives
            // "207".
            EXPECT_EQ(data, std::to_string(p * 100 + i));
        }
    }
}

} // namespace
