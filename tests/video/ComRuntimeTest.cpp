#include "platform/com/ComRuntime.h"

#include <gtest/gtest.h>

#include <thread>

#include "VideoTestSupport.h"
#include "platform/media/MediaGraph.h"

namespace {

using ComRuntimeTest = VideoTest;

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

}  // namespace
