// The graph manager's own choices: how Render picks a renderer and how names are made unique.

#include <gtest/gtest.h>

#include "VideoTestSupport.h"
#include "platform/media/MediaGraph.h"
#include "video/AviPlayer.h"

namespace {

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
        SafeRelease(graph);
        CoUninitialize();
        VideoTest::TearDown();
    }

    // Source, splitter and decoder for `clip`, connected; returns the decoder's output pin.
    IPin* DecodedPin(const std::string& clip)
    {
        const std::u16string path(clip.begin(), clip.end());
        IBaseFilter *source = nullptr, *splitter = nullptr, *decoder = nullptr;
        EXPECT_EQ(graph->AddSourceFilter(path.c_str(), nullptr, &source), S_OK);
        CoCreateInstance(CLSID_AviSplitter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&splitter));
        CoCreateInstance(CLSID_AVIDec, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&decoder));
        graph->AddFilter(splitter, u"Splitter");
        graph->AddFilter(decoder, u"Decoder");
        for (auto [from, to] : {std::pair{source, splitter}, std::pair{splitter, decoder}}) {
            IPin* out = FindPinByDirection(from, PINDIR_OUTPUT);
            IPin* in = FindPinByDirection(to, PINDIR_INPUT);
            EXPECT_EQ(graph->Connect(out, in), S_OK);
            out->Release();
            in->Release();
        }
        IPin* decoded = FindPinByDirection(decoder, PINDIR_OUTPUT);
        source->Release();
        splitter->Release();
        decoder->Release();
        return decoded;
    }

    std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> names;
        IEnumFilters* filters = nullptr;
        graph->EnumFilters(&filters);
        IBaseFilter* filter = nullptr;
        while (filters->Next(1, &filter, nullptr) == S_OK) {
            FILTER_INFO info{};
            filter->QueryFilterInfo(&info);
            names.emplace_back(info.achName);
            SafeRelease(info.pGraph);
            filter->Release();
        }
        filters->Release();
        return names;
    }

    IGraphBuilder* graph = nullptr;
};

TEST_F(FilterGraphTest, RenderTakesTheFirstRegisteredRendererThatConnects)
{
    auto recording = std::make_shared<Recording>();
    CoRevokeClass(CLSID_VideoRenderer);
    AddStubRenderer();                    // tried first, cannot connect, leaves no trace
    UseRecordingRenderer(recording);      // connects
    CoRegisterClass({CLSID_VideoRenderer, u"Video Renderer", CLSID_VideoRendererCategory, CLSCTX_INPROC_SERVER,
                     [](REFIID, void** out) { *out = nullptr; return E_UNEXPECTED; }});  // never reached
    IPin* decoded = DecodedPin(Clip("colours.avi"));
    EXPECT_EQ(graph->Render(decoded), S_OK);
    EXPECT_EQ(graph->Render(decoded), VFW_E_ALREADY_CONNECTED);
    decoded->Release();
    const std::u16string path = [] { std::string p = Clip("colours.avi"); return std::u16string(p.begin(), p.end()); }();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{path, u"Splitter", u"Decoder", u"Recording Renderer"}));
}

TEST_F(FilterGraphTest, RenderFailsWhenNoRendererConnects)
{
    CoRevokeClass(CLSID_VideoRenderer);
    AddStubRenderer();
    IPin* decoded = DecodedPin(Clip("colours.avi"));
    EXPECT_EQ(graph->Render(decoded), VFW_E_CANNOT_RENDER);
    decoded->Release();
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(FilterGraphTest, TakenNamesGetANumber)
{
    IBaseFilter* filters[3] = {};
    for (IBaseFilter*& f : filters) {
        CoCreateInstance(CLSID_AVIDec, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&f));
    }
    EXPECT_EQ(graph->AddFilter(filters[0], u"Decoder"), S_OK);
    EXPECT_EQ(graph->AddFilter(filters[1], u"Decoder"), VFW_S_DUPLICATE_NAME);
    EXPECT_EQ(graph->AddFilter(filters[2], u"Decoder"), VFW_S_DUPLICATE_NAME);
    EXPECT_EQ(graph->AddFilter(filters[2], u"Other"), E_INVALIDARG);  // already a member
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Decoder", u"Decoder 0001", u"Decoder 0002"}));
    for (IBaseFilter* f : filters) f->Release();
}

}  // namespace
