/*
 * Tests the string, GUID, result-code, initialisation and activation functions with gtest. The
 * Activation fixture gets its own ScopedRegistryFile for each test and initialises the test
 * thread. It writes an InprocServer32 entry for a fixed class identifier before each activation
 * attempt, so every failure path is checked, from the registry lookup to the missing
 * DllGetClassObject export.
 */
#include "Com.h"
#include "ComRegistry.h"
#include "ScopedRegistryFile.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(Bstr, HoldsLengthTextAndTerminator)
{
    BSTR s = SysAllocString(u"Vorlant");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 7u);
    EXPECT_EQ(std::u16string(s), u"Vorlant");
    // Seven two-byte characters give a prefix of 14.
    EXPECT_EQ(reinterpret_cast<uint32_t *>(s)[-1], 14u); // byte length before the text
    SysFreeString(s);

    // Embedded zeros count; the text is still terminated.
    const char16_t withZero[] = {u'a', 0, u'b'};
    // A length of 3 keeps the zero at index 1 and writes the terminator at index 3.
    s = SysAllocStringLen(withZero, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[2], u'b');
    EXPECT_EQ(s[3], 0);
    SysFreeString(s);

    // No source gives a zero-filled text of that length.
    s = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 4u);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(s[i], 0);
    SysFreeString(s);

    s = SysAllocString(u"");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 0u);
    SysFreeString(s);
}

TEST(Bstr, NullAndImpossibleLengths)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    // 0xFFFFFFFF exceeds the largest length whose bytes, prefix and terminator fit in 32 bits, so
    // the allocation is refused before malloc.
    EXPECT_EQ(SysAllocStringLen(u"x", 0xFFFFFFFFu), nullptr);
}

TEST(Guid, RegistryFormRoundTrip)
{
    const GUID g = {0x1E7BE91D, 0xFAC6, 0x4CDE, {0xB5, 0x2E, 0x68, 0x84, 0x4D, 0xF3, 0x64, 0xF6}};
    EXPECT_EQ(GuidToString(g), "{1E7BE91D-FAC6-4CDE-B52E-68844DF364F6}");
    GUID back{};
    ASSERT_TRUE(GuidFromString("{1e7be91d-fac6-4cde-b52e-68844df364f6}", &back));
    EXPECT_EQ(back, g);
    ASSERT_TRUE(GuidFromString("1E7BE91D-FAC6-4CDE-B52E-68844DF364F6", &back));
    EXPECT_EQ(back, g);
    EXPECT_EQ(GuidToString(IID_IUnknown), "{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(GuidToString(IID_IClassFactory), "{00000001-0000-0000-C000-000000000046}");
}

TEST(Guid, MalformedTextsAreRefused)
{
    const char *bad[] = {"",
                         "{1E7BE91D-FAC6-4CDE-B52E-68844DF364F6",
                         "(1E7BE91D-FAC6-4CDE-B52E-68844DF364F6)",
                         "{1E7BE91D-FAC6-4CDE-B52E-68844DF364F}",
                         "{1E7BE91DXFAC6-4CDE-B52E-68844DF364F6}",
                         "{1E7BE91D-FAC6-4CDE-B52E-68844DF364G6}",
                         "{1E7BE91D-FAC6-4CDE-B52E-68844DF364F6}x"};
    // Starts from a known value to prove that a failed parse leaves the output untouched.
    GUID g = IID_IClassFactory;
    for (const char *text : bad) {
        EXPECT_FALSE(GuidFromString(text, &g)) << text;
        EXPECT_EQ(g, IID_IClassFactory) << text;
    }
    EXPECT_FALSE(GuidFromString("{1E7BE91D-FAC6-4CDE-B52E-68844DF364F6}", nullptr));
}

TEST(Hresult, Win32ErrorsMapToFacilitySeven)
{
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), static_cast<HRESULT>(0x80070005u));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(CoInitialize, CountsPerThread)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    // The count is thread_local, so a fresh thread's first call gets S_OK even after two calls on
    // this thread.
    std::thread([] {
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    }).join();
    CoUninitialize();
    CoUninitialize();
    // Two uninitialisations bring the count back to zero, so the count starts over.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

class Activation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry_.valid());
        dir_ = registry_.directory();
        // Either S_OK or S_FALSE leaves the count above zero, which activation requires; TearDown
        // undoes it.
        CoInitialize(nullptr);
    }
    void TearDown() override { CoUninitialize(); }
    void registerServer(const std::string &path)
    {
        ASSERT_EQ(ComRegistry::SetValue("CLSID\\" + GuidToString(kClsid) + "\\InprocServer32", "", path),
                  ERROR_SUCCESS);
    }
    HRESULT create()
    {
        // A non-null sentinel proves that CoCreateInstance clears the out pointer on failure.
        void *p = reinterpret_cast<void *>(1);
        const HRESULT hr = CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, IID_IUnknown, &p);
        EXPECT_EQ(p, nullptr);
        return hr;
    }

    static constexpr CLSID kClsid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    ScopedRegistryFile registry_;
    std::string dir_;
};

TEST_F(Activation, FailuresBeforeAnyLibraryIsCalled)
{
    EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(create(), REGDB_E_CLASSNOTREG);

    // A path that does not start with a slash is refused before dlopen.
    registerServer("relative/libVorlantAPI.so");
    EXPECT_EQ(create(), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    registerServer(dir_ + "/missing.so");
    EXPECT_EQ(create(), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    // The plain module loads but exports no DllGetClassObject.
    registerServer(PLAIN_MODULE_PATH);
    EXPECT_EQ(create(), CO_E_ERRORINDLL);

    // Only in-process servers exist.
    void *p = nullptr;
    // Without CLSCTX_INPROC_SERVER in the context, activation fails before the registry is read.
    EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
}

TEST_F(Activation, NeedsInitialisationOnTheCallingThread)
{
    registerServer(PLAIN_MODULE_PATH);
    // The new thread never calls CoInitialize, so activation fails even with a registered server.
    std::thread([this] { EXPECT_EQ(create(), CO_E_NOTINITIALIZED); }).join();
}

} // namespace
