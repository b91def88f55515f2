#include "platform/com/ComRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "FakeServer.h"
#include "support/LoaderRequests.h"

namespace {

// Every test ends with the class registry restored, COM balanced and every object released.
class ComRuntimeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CoResetClassRegistry();
        EXPECT_EQ(CoInitializeDepth(), 0);
        EXPECT_EQ(ComLiveObjectCount(), 0);
    }
};

// Two interfaces of one object, and a third that it lacks.
struct IFront : IUnknown {
    virtual int Front() = 0;
};
struct IBack : IUnknown {
    virtual int Back() = 0;
};
constexpr IID IID_IFront = {0x7a3c1e20, 0x8881, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID IID_IBack = {0x7a3c1e20, 0x8882, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID IID_ILacking = {0x7a3c1e20, 0x8883, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};

class TwoFaced final : public ComObject<TwoFaced, IFront, IBack> {
public:
    int Front() override { return 1; }
    int Back() override { return 2; }
    void* FindInterface(REFIID iid)
    {
        if (iid == IID_IFront) return static_cast<IFront*>(this);
        if (iid == IID_IBack) return static_cast<IBack*>(this);
        return nullptr;
    }

private:
    friend class ComObject<TwoFaced, IFront, IBack>;
    ~TwoFaced() override = default;
};

constexpr CLSID CLSID_TwoFaced = {0x7a3c1e20, 0x8884, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID CATEGORY_Faces = {0x7a3c1e20, 0x8885, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID CLSID_RegisteredAtStart = {0x7a3c1e20, 0x3333, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};

HRESULT MakeTwoFaced(REFIID iid, void** out) { return HandOut(new TwoFaced, iid, out); }

// Registered as a library registers its classes: by static initialisation, before main.
const ComClassRegistrar kRegisteredAtStart({
    {CLSID_TwoFaced, u"Two-faced", CATEGORY_Faces, CLSCTX_INPROC_SERVER, MakeTwoFaced},
    {CLSID_RegisteredAtStart, u"Registered at start", GUID_NULL, CLSCTX_INPROC_SERVER,
     [](REFIID, void** out) {
         *out = nullptr;
         return E_NOTIMPL;
     }},
});

TEST_F(ComRuntimeTest, InitialisationIsCountedPerThread)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeDepth(), 2);
    std::thread([] { EXPECT_EQ(CoInitializeDepth(), 0); }).join();
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many changes nothing
    EXPECT_EQ(CoInitializeDepth(), 0);
}

TEST_F(ComRuntimeTest, CreationFailures)
{
    struct Case {
        const char* label;
        bool initialised;
        CLSID clsid;
        DWORD contexts;
        IID iid;
        HRESULT expected;
    } cases[] = {
        {"not initialised", false, CLSID_TwoFaced, CLSCTX_INPROC_SERVER, IID_IFront, CO_E_NOTINITIALIZED},
        {"unknown class", true, GUID_NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, REGDB_E_CLASSNOTREG},
        {"context not served", true, CLSID_TwoFaced, CLSCTX_LOCAL_SERVER, IID_IFront, REGDB_E_CLASSNOTREG},
        {"interface not implemented", true, CLSID_TwoFaced, CLSCTX_INPROC_SERVER, IID_ILacking, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.initialised) CoInitialize(nullptr);
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, c.contexts, c.iid, &object), c.expected);
        EXPECT_EQ(object, nullptr);
        if (c.initialised) CoUninitialize();
    }
}

TEST_F(ComRuntimeTest, InterfacesOfOneObjectShareOneCount)
{
    CoInitialize(nullptr);
    IFront* front = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TwoFaced, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IFront,
                               reinterpret_cast<void**>(&front)),
              S_OK);
    EXPECT_EQ(ComLiveObjectCount(), 1);
    IBack* back = nullptr;
    ASSERT_EQ(front->QueryInterface(IID_IBack, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(front->Front() + back->Back(), 3);
    IUnknown* viaFront = nullptr;
    IUnknown* viaBack = nullptr;
    front->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaFront));
    back->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaBack));
    EXPECT_EQ(viaFront, viaBack);  // identity
    EXPECT_EQ(front->Release(), 3u);
    viaFront->Release();
    viaBack->Release();
    EXPECT_EQ(ComLiveObjectCount(), 1);
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(ComLiveObjectCount(), 0);
    CoUninitialize();
}

TEST_F(ComRuntimeTest, RegistryChangesTakeEffectAndResetRestores)
{
    CoInitialize(nullptr);
    void* object = nullptr;
    EXPECT_TRUE(CoRevokeClass(CLSID_TwoFaced));
    EXPECT_FALSE(CoRevokeClass(CLSID_TwoFaced));
    EXPECT_EQ(CoCreateInstance(CLSID_TwoFaced, nullptr, CLSCTX_INPROC_SERVER, IID_IFront, &object), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(CoClassesOfCategory(CATEGORY_Faces).empty());
    CoResetClassRegistry();
    ASSERT_EQ(CoCreateInstance(CLSID_TwoFaced, nullptr, CLSCTX_INPROC_SERVER, IID_IFront, &object), S_OK);
    static_cast<IFront*>(object)->Release();
    ASSERT_EQ(CoClassesOfCategory(CATEGORY_Faces).size(), 1u);
    constexpr CLSID CLSID_Added = {0x7a3c1e20, 0x8886, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
    CoRegisterClass({CLSID_Added, u"Added", CATEGORY_Faces, CLSCTX_INPROC_SERVER, MakeTwoFaced});
    const std::vector<ClassEntry> faces = CoClassesOfCategory(CATEGORY_Faces);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[1].name, u"Added");  // added at the end, tried last
    // Registered again, a class keeps its place and takes the new entry.
    CoRegisterClass({CLSID_TwoFaced, u"Two-faced again", CATEGORY_Faces, CLSCTX_INPROC_SERVER, MakeTwoFaced});
    const std::vector<ClassEntry> again = CoClassesOfCategory(CATEGORY_Faces);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].name, u"Two-faced again");
    CoUninitialize();
}

// The table starts out with every registrar's classes, and a reset brings back exactly those.
TEST_F(ComRuntimeTest, RegistrarsFillTheTableAndResetRestoresThem)
{
    CoInitialize(nullptr);
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_RegisteredAtStart, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), E_NOTIMPL);
    EXPECT_TRUE(CoRevokeClass(CLSID_RegisteredAtStart));
    EXPECT_TRUE(CoRevokeClass(CLSID_TwoFaced));
    constexpr CLSID CLSID_Added = {0x7a3c1e20, 0x8886, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
    CoRegisterClass({CLSID_Added, u"Added", GUID_NULL, CLSCTX_INPROC_SERVER, MakeTwoFaced});
    CoResetClassRegistry();
    EXPECT_EQ(CoCreateInstance(CLSID_RegisteredAtStart, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), E_NOTIMPL);
    ASSERT_EQ(CoCreateInstance(CLSID_TwoFaced, nullptr, CLSCTX_INPROC_SERVER, IID_IFront, &object), S_OK);
    static_cast<IFront*>(object)->Release();
    EXPECT_EQ(CoCreateInstance(CLSID_Added, nullptr, CLSCTX_INPROC_SERVER, IID_IFront, &object), REGDB_E_CLASSNOTREG);
    CoUninitialize();
}

constexpr const char* kMissingServer = "/nonexistent/fake-server.so";

// A class that an in-process server provides is created through it once the module is loaded:
// threads that ask at the same time all wait for the one load, the module's category lists it, and
// after that the class is an ordinary registered one (revoked, it stays away; a reset restores it).
// Candidates that do not load are passed over. Each candidate is asked for once, whatever asks.
TEST_F(ComRuntimeTest, InprocServerIsLoadedOnFirstUseOnce)
{
    CoRegisterInprocServer({{kMissingServer, MORVANE_FAKE_SERVER}, {CLSID_ServedByModule},
                            {CATEGORY_ServedByModule}});
    std::vector<std::thread> askers;
    std::vector<HRESULT> results(4, S_OK);
    for (HRESULT& result : results) {
        askers.emplace_back([&result] {
            CoInitialize(nullptr);
            void* object = nullptr;
            result = CoCreateInstance(CLSID_ServedByModule, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
            CoUninitialize();
        });
    }
    for (std::thread& asker : askers) asker.join();
    for (HRESULT result : results) EXPECT_EQ(result, E_NOTIMPL);

    CoInitialize(nullptr);
    ASSERT_EQ(CoClassesOfCategory(CATEGORY_ServedByModule).size(), 1u);
    EXPECT_TRUE(CoRevokeClass(CLSID_ServedByModule));
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ServedByModule, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    CoResetClassRegistry();
    EXPECT_EQ(CoCreateInstance(CLSID_ServedByModule, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), E_NOTIMPL);
    CoUninitialize();
    EXPECT_EQ(LoaderRequests(kMissingServer), 1);
    EXPECT_EQ(LoaderRequests(MORVANE_FAKE_SERVER), 1);
}

// A server that cannot be loaded serves nothing: its classes are not registered, its categories
// are empty, and the background load ends without it.
TEST_F(ComRuntimeTest, InprocServerThatCannotLoadServesNothing)
{
    constexpr CLSID CLSID_Unserved = {0x7a3c1e20, 0x6666, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
    constexpr GUID CATEGORY_Unserved = {0x7a3c1e20, 0x7777, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};
    CoRegisterInprocServer({{"/nonexistent/server.so"}, {CLSID_Unserved}, {CATEGORY_Unserved}});
    CoStartLoadingInprocServers();
    CoInitialize(nullptr);
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_Unserved, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(CoClassesOfCategory(CATEGORY_Unserved).empty());
    CoUninitialize();
}

// ComPtr holds exactly one reference: copies add one, moves and Detach hand it on, Put gives up
// the old one before the call fills it again.
TEST_F(ComRuntimeTest, ComPtrHoldsExactlyOneReference)
{
    CoInitialize(nullptr);
    {
        ComPtr<IFront> face;
        ASSERT_EQ(CoCreateInstance(CLSID_TwoFaced, nullptr, CLSCTX_INPROC_SERVER, IID_IFront, face.PutVoid()), S_OK);
        {
            const ComPtr<IFront> copy = face;
            EXPECT_EQ(face->AddRef(), 3u);
            face->Release();
        }
        ComPtr<IFront> moved = std::move(face);
        EXPECT_FALSE(face);
        EXPECT_EQ(moved->AddRef(), 2u);
        moved->Release();
        ASSERT_EQ(CoCreateInstance(CLSID_TwoFaced, nullptr, CLSCTX_INPROC_SERVER, IID_IFront, moved.PutVoid()), S_OK);
        EXPECT_EQ(ComLiveObjectCount(), 1);  // the first object went with Put
        IFront* raw = moved.Detach();
        EXPECT_FALSE(moved);
        EXPECT_EQ(raw->Release(), 0u);
    }
    EXPECT_EQ(ComLiveObjectCount(), 0);
    CoUninitialize();
}

}  // namespace
