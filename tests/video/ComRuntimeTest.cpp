#include "platform/com/ComRuntime.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "FakeServer.h"
#include "VideoTestSupport.h"
#include "platform/media/graph/MediaGraph.h"

namespace {

using ComRuntimeTest = VideoTest;

constexpr CLSID CLSID_RegisteredAtStart = {0x7a3c1e20, 0x3333, 0x4a4a, {1, 2, 3, 4, 5, 6, 7, 8}};

// Registered as a library registers its classes: by static initialisation, before main.
const ComClassRegistrar kRegisteredAtStart({{CLSID_RegisteredAtStart, u"Registered at start", GUID_NULL,
                                             CLSCTX_INPROC_SERVER, [](REFIID, void** out) {
                                                 *out = nullptr;
                                                 return E_NOTIMPL;
                                             }}});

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
        {"not initialised", false, CLSID_FilterGraph, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, CO_E_NOTINITIALIZED},
        {"unknown class", true, GUID_NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, REGDB_E_CLASSNOTREG},
        {"context not served", true, CLSID_FilterGraph, CLSCTX_LOCAL_SERVER, IID_IGraphBuilder, REGDB_E_CLASSNOTREG},
        {"interface not implemented", true, CLSID_AviSplitter, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, E_NOINTERFACE},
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
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    EXPECT_EQ(ComLiveObjectCount(), 1);
    IMediaControl* control = nullptr;
    ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
    IUnknown* viaGraph = nullptr;
    IUnknown* viaControl = nullptr;
    graph->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaGraph));
    control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaControl));
    EXPECT_EQ(viaGraph, viaControl);  // identity
    EXPECT_EQ(graph->Release(), 3u);
    viaGraph->Release();
    viaControl->Release();
    EXPECT_EQ(ComLiveObjectCount(), 1);
    EXPECT_EQ(control->Release(), 0u);
    EXPECT_EQ(ComLiveObjectCount(), 0);
    CoUninitialize();
}

TEST_F(ComRuntimeTest, RegistryChangesTakeEffectAndResetRestores)
{
    CoInitialize(nullptr);
    void* object = nullptr;
    EXPECT_TRUE(CoRevokeClass(CLSID_AVIDec));
    EXPECT_FALSE(CoRevokeClass(CLSID_AVIDec));
    EXPECT_EQ(CoCreateInstance(CLSID_AVIDec, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, &object), REGDB_E_CLASSNOTREG);
    CoResetClassRegistry();
    ASSERT_EQ(CoCreateInstance(CLSID_AVIDec, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, &object), S_OK);
    static_cast<IBaseFilter*>(object)->Release();
    ASSERT_EQ(CoClassesOfCategory(CLSID_VideoRendererCategory).size(), 1u);
    AddStubRenderer();
    const std::vector<ClassEntry> renderers = CoClassesOfCategory(CLSID_VideoRendererCategory);
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[1].name, u"Stub Renderer");  // added at the end, tried last
    CoUninitialize();
}

// The table starts out with every registrar's classes, the media layer's among them, and a reset
// brings back exactly those.
TEST_F(ComRuntimeTest, RegistrarsFillTheTableAndResetRestoresThem)
{
    CoInitialize(nullptr);
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_RegisteredAtStart, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), E_NOTIMPL);
    EXPECT_TRUE(CoRevokeClass(CLSID_RegisteredAtStart));
    EXPECT_TRUE(CoRevokeClass(CLSID_FilterGraph));
    CoResetClassRegistry();
    EXPECT_EQ(CoCreateInstance(CLSID_RegisteredAtStart, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), E_NOTIMPL);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object), S_OK);
    static_cast<IGraphBuilder*>(object)->Release();
    CoUninitialize();
}

// A class that an in-process server provides is created through it once the module is loaded:
// threads that ask at the same time all wait for the one load, the module's category lists it, and
// after that the class is an ordinary registered one (revoked, it stays away; a reset restores it).
// Candidates that do not load are passed over.
TEST_F(ComRuntimeTest, InprocServerIsLoadedOnFirstUseOnce)
{
    CoRegisterInprocServer({{"/nonexistent/fake-server.so", MORVANE_FAKE_SERVER}, {CLSID_ServedByModule},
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
        ComPtr<IGraphBuilder> graph;
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.PutVoid()), S_OK);
        {
            const ComPtr<IGraphBuilder> copy = graph;
            EXPECT_EQ(graph->AddRef(), 3u);
            graph->Release();
        }
        ComPtr<IGraphBuilder> moved = std::move(graph);
        EXPECT_FALSE(graph);
        EXPECT_EQ(moved->AddRef(), 2u);
        moved->Release();
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, moved.PutVoid()), S_OK);
        EXPECT_EQ(ComLiveObjectCount(), 1);  // the first graph went with Put
        IGraphBuilder* raw = moved.Detach();
        EXPECT_FALSE(moved);
        EXPECT_EQ(raw->Release(), 0u);
    }
    EXPECT_EQ(ComLiveObjectCount(), 0);
    CoUninitialize();
}

}  // namespace
