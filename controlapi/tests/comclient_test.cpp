// A client process: the library is registered with vorlant-regsvr in a
// private registry file, then created through CoCreateInstance by its class
// id, as any client of the control library does.

#include "ComRegistry.h"
#include "ScopedRegistryFile.h"
#include "VorlantAPI.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

class Client : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry_.valid());
        dir_ = registry_.directory();
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(VORLANTAPI_PATH, resolved), nullptr);
        library_ = resolved;
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }
    // Runs the registration tool; its exit status.
    int regsvr(const std::string &arguments)
    {
        const std::string cmd = "'" REGSVR_PATH "' " + arguments + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string value(const std::string &key, const std::string &name)
    {
        std::string data;
        return ComRegistry::GetValue(key, name, &data) == ERROR_SUCCESS ? data : std::string("<none>");
    }

    ScopedRegistryFile registry_;
    std::string dir_, library_;
};

const std::string kClassKey = "CLSID\\{1E7BE91D-FAC6-4CDE-B52E-68844DF364F6}";
const std::string kTypeLibKey = "TypeLib\\{5FF6856C-F8DA-41D9-B457-E6889D512B6B}";

TEST_F(Client, RegisterCreateUnregister)
{
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery, &p),
              REGDB_E_CLASSNOTREG);

    ASSERT_EQ(regsvr("'" + library_ + "'"), 0);
    EXPECT_EQ(value(kClassKey, ""), "Vorlant API, Pellomaris Design");
    EXPECT_EQ(value(kClassKey + "\\InprocServer32", ""), library_);
    EXPECT_EQ(value(kClassKey + "\\InprocServer32", "ThreadingModel"), "Both");
    EXPECT_EQ(value(kTypeLibKey + "\\1.1", ""), "Pellomaris Vorlant API Library");
    EXPECT_EQ(value(kTypeLibKey + "\\1.1\\409\\linux64", ""), library_);
    // A second registration overwrites the same values.
    ASSERT_EQ(regsvr("'" + library_ + "'"), 0);
    EXPECT_EQ(ComRegistry::SubKeys("CLSID").size(), 1u);

    IVorlantDiscovery *discovery = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery,
                               reinterpret_cast<void **>(&discovery)),
              S_OK);
    ASSERT_NE(discovery, nullptr);
    IVorlantIterator *list = nullptr;
    EXPECT_EQ(discovery->FindDevices(&list), S_OK);
    // A second creation gives the same object.
    ComPtr<IUnknown> again;
    ASSERT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               again.putVoid()),
              S_OK);
    EXPECT_EQ(static_cast<void *>(again.get()), static_cast<void *>(discovery));
    again.reset();
    EXPECT_EQ(discovery->Release(), 0u);

    // Wrong interface, wrong class.
    p = reinterpret_cast<void *>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDevice, &p),
              E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CoCreateInstance(IID_IVorlantDevice, nullptr, CLSCTX_ALL, IID_IUnknown, &p),
              REGDB_E_CLASSNOTREG);

    ASSERT_EQ(regsvr("-u '" + library_ + "'"), 0);
    EXPECT_FALSE(ComRegistry::KeyExists(kClassKey));
    EXPECT_FALSE(ComRegistry::KeyExists(kTypeLibKey));
    EXPECT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery, &p),
              REGDB_E_CLASSNOTREG);
    // Unregistering again finds nothing to remove, which is no failure.
    EXPECT_EQ(regsvr("-u -s '" + library_ + "'"), 0);
}

TEST_F(Client, ToolFailuresShowInTheExitStatus)
{
    EXPECT_EQ(regsvr(""), 2);
    EXPECT_EQ(regsvr("-x '" + library_ + "'"), 2);
    EXPECT_EQ(regsvr("'" + dir_ + "/missing.so'"), 3);
    // A registry file that cannot be written: the registration fails.
    std::string blocker = dir_ + "/file";
    ASSERT_EQ(std::system(("touch '" + blocker + "'").c_str()), 0);
    setenv("VORLANT_REGISTRY", (blocker + "/registry.reg").c_str(), 1);
    EXPECT_EQ(regsvr("'" + library_ + "'"), 1);
}

} // namespace
