// The COM server as a client process sees it: libVorlantAPI.so loaded by
// path, its exports found by name, and the class factory's rules.

#include "VorlantAPI.h"
#include "VorlantFactory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

typedef IVorlantDiscovery *(*GetInstanceFunction)();

// Opens the library once for the whole suite and looks its exports up again before each test.
// Every test must start and end with the module unloadable, so each releases every reference it
// takes.
class Server : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW resolves every symbol at load, so a missing one fails here and not at a later
        // call. RTLD_LOCAL keeps the library's symbols away from libraries loaded later.
        handle_ = dlopen(VORLANTAPI_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void SetUp() override
    {
        // A failed open leaves the handle null; this ASSERT then stops each test before dlsym is
        // given it.
        ASSERT_NE(handle_, nullptr);
        getClassObject_ = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle_, "DllGetClassObject"));
        canUnloadNow_ = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle_, "DllCanUnloadNow"));
        getInstance_ =
            reinterpret_cast<GetInstanceFunction>(dlsym(handle_, "GetVorlantDiscoveryInstance_0000"));
        ASSERT_NE(getClassObject_, nullptr);
        ASSERT_NE(canUnloadNow_, nullptr);
        ASSERT_NE(getInstance_, nullptr);
        // Every test starts and must end with nothing alive.
        ASSERT_EQ(canUnloadNow_(), S_OK);
    }
    void TearDown() override { EXPECT_EQ(canUnloadNow_(), S_OK); }

    // Returns the factory with one reference the caller must release; while it lives, CanUnloadNow
    // answers S_FALSE.
    IClassFactory *factory()
    {
        IClassFactory *f = nullptr;
        EXPECT_EQ(getClassObject_(CLSID_CVorlantDiscovery, IID_IClassFactory, reinterpret_cast<void **>(&f)),
                  S_OK);
        return f;
    }

    static void *handle_;
    DllGetClassObjectFunction getClassObject_ = nullptr;
    DllCanUnloadNowFunction canUnloadNow_ = nullptr;
    GetInstanceFunction getInstance_ = nullptr;
};
void *Server::handle_ = nullptr;

TEST_F(Server, ExportsOnlyTheServerEntryPoints)
{
    for (const char *name : {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                             "DllUnregisterServer", "GetVorlantDiscoveryInstance_0000"})
        EXPECT_NE(dlsym(handle_, name), nullptr) << name;
    // Internals stay hidden.
    EXPECT_EQ(dlsym(handle_, "SysAllocString"), nullptr);
    // An internal C++ function, named by its mangled form, must not resolve either.
    EXPECT_EQ(dlsym(handle_, "_ZN3QZN10VorlantAPI13CanUnloadNowEv"), nullptr);
}

TEST_F(Server, ClassObjectForAnotherClassOrInterfaceLeavesTheOutPointerAlone)
{
    // A non-null sentinel shows whether a failing call wrote the out pointer. DllGetClassObject
    // leaves it as it was, unlike the factory's QueryInterface, which nulls it.
    void *const marker = reinterpret_cast<void *>(0x1234);
    void *p = marker;
    const CLSID other = {0x1E7BE91D, 0xFAC6, 0x4CDE, {0xB5, 0x2E, 0x68, 0x84, 0x4D, 0xF3, 0x64, 0xF7}};
    EXPECT_EQ(getClassObject_(other, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(p, marker);
    EXPECT_EQ(getClassObject_(CLSID_CVorlantDiscovery, IID_IVorlantDiscovery, &p), E_NOINTERFACE);
    EXPECT_EQ(p, marker);
    EXPECT_EQ(canUnloadNow_(), S_OK); // the lock taken for the factory was given back
    EXPECT_EQ(getClassObject_(CLSID_CVorlantDiscovery, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(Server, FactoryInterfacesAndLockServer)
{
    IClassFactory *f = factory();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    IUnknown *unknown = nullptr;
    EXPECT_EQ(f->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&unknown)), S_OK);
    // The IUnknown answer is the factory pointer itself, with an added reference that is released
    // at once.
    EXPECT_EQ(static_cast<void *>(unknown), static_cast<void *>(f));
    unknown->Release();
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(f->QueryInterface(IID_IVorlantDiscovery, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(f->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(f->LockServer(1), E_NOTIMPL);
    EXPECT_EQ(f->LockServer(0), E_NOTIMPL);
    // factory() handed over one reference, so AddRef gives 2. The two Releases give 1 and then 0,
    // which destroys the factory and lets TearDown see S_OK.
    EXPECT_EQ(f->AddRef(), 2u);
    EXPECT_EQ(f->Release(), 1u);
    EXPECT_EQ(f->Release(), 0u);
}

TEST_F(Server, CreateInstanceHandsOutOneObjectUntilItIsReleased)
{
    IClassFactory *f = factory();
    ASSERT_NE(f, nullptr);

    // Aggregation is refused before any object exists.
    IUnknown *outer = f;
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(f->CreateInstance(outer, IID_IVorlantDiscovery, &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(f->CreateInstance(nullptr, IID_IVorlantDiscovery, nullptr), E_POINTER);

    IVorlantDiscovery *first = nullptr;
    IVorlantDiscovery *second = nullptr;
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IVorlantDiscovery, reinterpret_cast<void **>(&first)), S_OK);
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IVorlantDiscovery, reinterpret_cast<void **>(&second)), S_OK);
    // Both requests return the same object, and so do IID_IUnknown and the exported getter. One
    // discovery object exists at a time, and each request adds a reference to it.
    EXPECT_EQ(first, second);
    IUnknown *unknown = nullptr;
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void **>(&unknown)), S_OK);
    EXPECT_EQ(static_cast<void *>(unknown), static_cast<void *>(first));
    IVorlantDiscovery *exported = getInstance_();
    EXPECT_EQ(exported, first);

    // An interface the discovery object does not have.
    p = reinterpret_cast<void *>(1);
    // A refused interface adds no reference, as the count of five below confirms.
    EXPECT_EQ(f->CreateInstance(nullptr, IID_IVorlantDevice, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);

    // Four references are out: this one makes five.
    EXPECT_EQ(first->AddRef(), 5u);
    EXPECT_EQ(first->Release(), 4u);
    exported->Release();
    unknown->Release();
    second->Release();
    // The fourth Release brings the count to 0 and destroys the object.
    EXPECT_EQ(first->Release(), 0u);

    // The factory still holds the module; the object is gone. A new request
    // makes a new object, with one reference only.
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    IVorlantDiscovery *third = nullptr;
    ASSERT_EQ(f->CreateInstance(nullptr, IID_IVorlantDiscovery, reinterpret_cast<void **>(&third)), S_OK);
    EXPECT_EQ(third->AddRef(), 2u);
    third->Release();
    f->Release();
    EXPECT_EQ(canUnloadNow_(), S_FALSE); // the discovery object is alive
    EXPECT_EQ(third->Release(), 0u);
}

TEST_F(Server, DiscoveryObjectInterfaces)
{
    // The exported getter hands out a reference that the test owns and releases at the end.
    IVorlantDiscovery *d = getInstance_();
    ASSERT_NE(d, nullptr);
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(d->QueryInterface(IID_IClassFactory, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(d->QueryInterface(IID_IVorlantDiscovery, nullptr), E_POINTER);
    IVorlantIterator *list = reinterpret_cast<IVorlantIterator *>(1);
    // A successful search can still hand back a null list, as here, so the result alone does not
    // show that a list exists.
    EXPECT_EQ(d->FindDevices(&list), S_OK);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(d->Disconnect(nullptr), E_POINTER);
    IVorlantDevice *device = nullptr;
    EXPECT_EQ(d->Connect(nullptr, &device, nullptr), E_POINTER);
    EXPECT_EQ(d->ConnectAsync(nullptr, &device, nullptr), E_POINTER);
    EXPECT_EQ(d->Release(), 0u);
}

// Built directly with new, so it starts with one reference. While it lives it holds the module, so
// CanUnloadNow stays S_FALSE until the Release brings the count to 0.
TEST(Factory, AFactoryForAnotherClassMakesNothing)
{
    const CLSID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    auto *f = new QZN::VorlantAPI::CVorlantFactory(other);
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(f->CreateInstance(nullptr, IID_IVorlantDiscovery, &p), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(QZN::VorlantAPI::CanUnloadNow(), S_FALSE);
    EXPECT_EQ(f->Release(), 0u);
    EXPECT_EQ(QZN::VorlantAPI::CanUnloadNow(), S_OK);
}

} // namespace
