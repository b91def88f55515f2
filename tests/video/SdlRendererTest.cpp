// Playback through the real video renderer, in a real window on the X display the suite runs on
// (Xvfb under scripts/test.sh).

#include "video/AviPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "VideoTestSupport.h"
#include "X11Window.h"

namespace {

// Builds the player's chain by hand so that the test can reach the renderer.
class Graph {
public:
    explicit Graph(const std::string& path)
    {
        CoInitialize(nullptr);
        CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&builder));
        builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
        builder->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
        std::u16string wide(path.begin(), path.end());
        IBaseFilter *source = nullptr, *splitter = nullptr, *decoder = nullptr;
        builder->AddSourceFilter(wide.c_str(), nullptr, &source);
        CoCreateInstance(CLSID_AviSplitter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&splitter));
        CoCreateInstance(CLSID_AVIDec, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&decoder));
        builder->AddFilter(splitter, u"Splitter");
        builder->AddFilter(decoder, u"Decoder");
        Link(source, splitter);
        Link(splitter, decoder);
        IPin* out = FindPinByDirection(decoder, PINDIR_OUTPUT);
        rendered = builder->Render(out);
        out->Release();
        IBaseFilter* renderer = nullptr;
        if (SUCCEEDED(builder->FindFilterByName(u"Video Renderer", &renderer))) {
            renderer->QueryInterface(IID_IQualProp, reinterpret_cast<void**>(&stats));
            renderer->Release();
        }
        source->Release();
        splitter->Release();
        decoder->Release();
    }
    ~Graph()
    {
        SafeRelease(stats);
        SafeRelease(events);
        SafeRelease(control);
        SafeRelease(builder);
        CoUninitialize();
    }

    IGraphBuilder* builder = nullptr;
    IMediaControl* control = nullptr;
    IMediaEvent* events = nullptr;
    IQualProp* stats = nullptr;
    HRESULT rendered = E_FAIL;

private:
    void Link(IBaseFilter* from, IBaseFilter* to)
    {
        IPin* out = FindPinByDirection(from, PINDIR_OUTPUT);
        IPin* in = FindPinByDirection(to, PINDIR_INPUT);
        ASSERT_TRUE(SUCCEEDED(builder->Connect(out, in)));
        out->Release();
        in->Release();
    }
};

class SdlRendererTest : public VideoTest {
protected:
    MessageBoxRecorder boxes;
};

TEST_F(SdlRendererTest, PlayerReturnsOnlyAfterTheClipHasPlayed)
{
    const auto begin = std::chrono::steady_clock::now();
    AviPlayer player(CString(Clip("one-second.avi").c_str()), true);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_TRUE(boxes.boxes.empty());
    // The last of 25 frames at 25 fps is due at 0.96 s and shown until 1 s.
    EXPECT_GE(took, std::chrono::milliseconds(990));
    const std::vector<CString> names = player.GetFilterNames();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[3], CString("Video Renderer"));
}

TEST_F(SdlRendererTest, EveryFrameIsShownOrAccountedForAndTheWindowStaysAfterTheEnd)
{
    Graph graph(Clip("one-second.avi"));
    ASSERT_EQ(graph.rendered, S_OK);
    ASSERT_NE(graph.stats, nullptr);
    graph.control->Run();
    long code = 0;
    EXPECT_EQ(graph.events->WaitForCompletion(INFINITE, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    int drawn = 0, dropped = 0;
    graph.stats->get_FramesDrawn(&drawn);
    graph.stats->get_FramesDroppedInRenderer(&dropped);
    EXPECT_GE(drawn, 1);
    EXPECT_EQ(drawn + dropped, 25);
    // Still there with its last frame until the graph goes: the user can close it.
    EXPECT_TRUE(CloseWindowTitled("one-second.avi"));
}

// The window shows the decoded colour whichever way the frames reach it: full-range YUV planes
// as decoded (MJPEG 4:2:0), converted to studio range (MJPEG 4:2:2), studio-range planes as decoded
// (MPEG-4), or RGB.
TEST_F(SdlRendererTest, WindowShowsTheClipsColour)
{
    for (const char* clip : {"codec-mjpeg.avi", "codec-mjpeg-422.avi", "codec-mpeg4.avi", "codec-rawvideo.avi"}) {
        SCOPED_TRACE(clip);
        Graph graph(Clip(clip));
        ASSERT_EQ(graph.rendered, S_OK);
        graph.control->Run();
        long code = 0;
        graph.events->WaitForCompletion(INFINITE, &code);
        unsigned char rgb[3] = {};
        // The last frame stays on screen after the end. The X server may take a moment to show it,
        // and windows of tests running beside this one may briefly cover it: read until it shows.
        auto near = [&] { return std::abs(rgb[0] - 0x33) <= 8 && std::abs(rgb[1] - 0x66) <= 8 && std::abs(rgb[2] - 0xCC) <= 8; };
        bool read = false;
        for (int attempt = 0; attempt < 100 && !(read && near()); ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            read = WindowCentrePixel(clip, rgb);
        }
        ASSERT_TRUE(read);
        EXPECT_NEAR(rgb[0], 0x33, 8);
        EXPECT_NEAR(rgb[1], 0x66, 8);
        EXPECT_NEAR(rgb[2], 0xCC, 8);
    }
}

TEST_F(SdlRendererTest, ClosingTheWindowEndsPlayback)
{
    Graph graph(Clip("ten-seconds.avi"));
    ASSERT_EQ(graph.rendered, S_OK);
    graph.control->Run();
    long code = 0;
    // Wait for the window to be on screen, then close it; playback must end long before 10 s.
    while (graph.events->WaitForCompletion(50, &code) == E_ABORT) {
        int drawn = 0;
        graph.stats->get_FramesDrawn(&drawn);
        if (drawn > 0 && CloseWindowTitled("ten-seconds.avi")) break;
    }
    EXPECT_EQ(graph.events->WaitForCompletion(INFINITE, &code), S_OK);
    EXPECT_EQ(code, EC_USERABORT);
    int drawn = 0;
    graph.stats->get_FramesDrawn(&drawn);
    EXPECT_LT(drawn, 250);
}

// Letting go of a graph in the middle of playback stops it: every thread ends, the window goes,
// every object is released (checked by the fixture).
TEST_F(SdlRendererTest, ReleasingAPlayingGraphEndsEverything)
{
    {
        Graph graph(Clip("ten-seconds.avi"));
        ASSERT_EQ(graph.rendered, S_OK);
        graph.control->Run();
        long code = 0;
        int drawn = 0;
        while (drawn < 3 && graph.events->WaitForCompletion(20, &code) == E_ABORT) graph.stats->get_FramesDrawn(&drawn);
        EXPECT_GE(drawn, 3);
        unsigned char rgb[3];
        EXPECT_TRUE(WindowCentrePixel("ten-seconds.avi", rgb));
    }
    unsigned char rgb[3];
    EXPECT_FALSE(WindowCentrePixel("ten-seconds.avi", rgb));  // the window went with the graph
}

TEST_F(SdlRendererTest, StopThenRunPlaysFromTheStartAgain)
{
    Graph graph(Clip("one-second.avi"));
    ASSERT_EQ(graph.rendered, S_OK);
    long code = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        graph.control->Run();
        EXPECT_EQ(graph.events->WaitForCompletion(INFINITE, &code), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
        int drawn = 0, dropped = 0;
        graph.stats->get_FramesDrawn(&drawn);
        graph.stats->get_FramesDroppedInRenderer(&dropped);
        EXPECT_EQ(drawn + dropped, 25);
        graph.control->Stop();
        EXPECT_EQ(graph.events->WaitForCompletion(0, &code), VFW_E_WRONG_STATE);
    }
}

// SDL's video, once up, stays up for the process, so the display is taken away in a fresh process.
TEST_F(SdlRendererTest, WithoutADisplayNoRendererConnects)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            ::setenv("DISPLAY", ":987", 1);  // a display no server answers
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            bool ok = false;
            {
                AviPlayer player(CString(Clip("one-second.avi").c_str()), true);
                ok = boxes.boxes.size() == 1 && boxes.boxes[0].text == "Unable to connect to renderer" &&
                     player.GetFilterNames().size() == 3;
            }
            std::exit(ok && ComLiveObjectCount() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
