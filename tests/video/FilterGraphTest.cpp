// The graph manager's own choices: how Render picks a renderer and how names are made unique.

#include <gtest/gtest.h>

#include "VideoTestSupport.h"
#include "platform/media/graph/MediaGraph.h"
#include "video/AviChain.h"
#include "video/AviPlayer.h"

namespace {

// Checks the choices a filter graph makes when it renders a pin and when it names filters. Each
// test gets a fresh graph inside its own CoInitialize and CoUninitialize pair. The render tests
// first arrange the registered renderers, then build a clip's chain up to the decoder and ask the
// graph to render the open output pin. The graph's list of filter names then shows which filters
// stayed.
class FilterGraphTest : public VideoTest {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&graph)),
                  S_OK);
    }
    void TearDown() override
    {
        // The graph goes before CoUninitialize, while COM is still initialised on this thread.
        SafeRelease(graph);
        CoUninitialize();
        VideoTest::TearDown();
    }

    // Source, splitter and decoder for `clip`, connected; returns the decoder's output pin.
    ComPtr<IPin> DecodedPin(const std::string& clip)
    {
        // Widens byte by byte, which is right only for ASCII paths.
        const std::u16string path(clip.begin(), clip.end());
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value;
        // without a decoder the result is a null pin.
        EXPECT_EQ(BuildAviChain(graph, path.c_str(), ChainStage::DecoderOutput), std::nullopt);
        ComPtr<IBaseFilter> decoder;
        EXPECT_EQ(graph->FindFilterByName(u"Decoder", decoder.Put()), S_OK);
        return ComPtr<IPin>(decoder ? FindPinByDirection(decoder.get(), PINDIR_OUTPUT) : nullptr);
    }

    std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> names;
        ComPtr<IEnumFilters> filters;
        graph->EnumFilters(filters.Put());
        ComPtr<IBaseFilter> filter;
        while (filters->Next(1, filter.Put(), nullptr) == S_OK) {
            FILTER_INFO info{};
            filter->QueryFilterInfo(&info);
            names.emplace_back(info.achName);
            // QueryFilterInfo hands out a counted reference to the graph, which would outlive the
            // test if it were kept.
            SafeRelease(info.pGraph);
        }
        return names;
    }

    IGraphBuilder* graph = nullptr;
};

TEST_F(FilterGraphTest, RenderTakesTheFirstRegisteredRendererThatConnects)
{
    auto recording = std::make_shared<Recording>();
    // Revoked first so that registering it again below puts it behind the other two.
    CoRevokeClass(CLSID_VideoRenderer);
    AddStubRenderer();                    // tried first, cannot connect, leaves no trace
    UseRecordingRenderer(recording);      // connects
    CoRegisterClass({CLSID_VideoRenderer, u"Video Renderer", CLSID_VideoRendererCategory, CLSCTX_INPROC_SERVER,
                     [](REFIID, void** out) { *out = nullptr; return E_UNEXPECTED; }});  // never reached
    const ComPtr<IPin> decoded = DecodedPin(Clip("colours.avi"));
    EXPECT_EQ(graph->Render(decoded.get()), S_OK);
    EXPECT_EQ(graph->Render(decoded.get()), VFW_E_ALREADY_CONNECTED);
    const std::u16string path = [] { std::string p = Clip("colours.avi"); return std::u16string(p.begin(), p.end()); }();
    // The source carries the clip's path as its name; four entries mean the stub was taken out
    // again.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{path, u"Splitter", u"Decoder", u"Recording Renderer"}));
}

TEST_F(FilterGraphTest, RenderFailsWhenNoRendererConnects)
{
    CoRevokeClass(CLSID_VideoRenderer);
    AddStubRenderer();
    const ComPtr<IPin> decoded = DecodedPin(Clip("colours.avi"));
    EXPECT_EQ(graph->Render(decoded.get()), VFW_E_CANNOT_RENDER);
    // Source, splitter and decoder stay, the failed renderer does not.
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(FilterGraphTest, TakenNamesGetANumber)
{
    ComPtr<IBaseFilter> filters[3];
    for (ComPtr<IBaseFilter>& f : filters) {
        CoCreateInstance(CLSID_AVIDec, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, f.PutVoid());
    }
    EXPECT_EQ(graph->AddFilter(filters[0].get(), u"Decoder"), S_OK);
    // A success code: the filter is added, under a changed name.
    EXPECT_EQ(graph->AddFilter(filters[1].get(), u"Decoder"), VFW_S_DUPLICATE_NAME);
    EXPECT_EQ(graph->AddFilter(filters[2].get(), u"Decoder"), VFW_S_DUPLICATE_NAME);
    EXPECT_EQ(graph->AddFilter(filters[2].get(), u"Other"), E_INVALIDARG);  // already a member
    // The refused second add neither renamed the third filter nor listed it twice.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Decoder", u"Decoder 0001", u"Decoder 0002"}));
}

}  // namespace
