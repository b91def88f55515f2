// video_play_bench CLIP: builds the player's chain for CLIP (file source, AVI splitter, AVI
// decompressor, rendered by the graph manager), plays it to its end through the real video
// renderer and prints what the renderer reports:
//   frames_drawn=N frames_dropped=N first_frame_ms=N run_ms=N
// first_frame_ms counts from the start of the clock, run_ms is how long Run took to start it (the
// graph prerolls: it decodes the first frame before the clock starts).
// Exit status 1 when the chain cannot be built.

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/media/graph/MediaGraph.h"
#include "platform/win/TextConversion.h"
#include "video/AviChain.h"

namespace {

int Play(IGraphBuilder* graph, const std::u16string& path)
{
    IBaseFilter* renderer = nullptr;
    IMediaControl* control = nullptr;
    IMediaEvent* events = nullptr;
    IQualProp* stats = nullptr;
    int status = 1;
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
    const std::optional<ChainStage> failed = BuildAviChain(graph, path.c_str());
    if (!failed && SUCCEEDED(graph->FindFilterByName(u"Video Renderer", &renderer)) &&
        SUCCEEDED(renderer->QueryInterface(IID_IQualProp, reinterpret_cast<void**>(&stats)))) {
        const auto before = std::chrono::steady_clock::now();
        control->Run();
        const auto runMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
        long code = 0;
        events->WaitForCompletion(INFINITE, &code);
        int drawn = 0, dropped = 0, firstMs = -1;
        stats->get_FramesDrawn(&drawn);
        stats->get_FramesDroppedInRenderer(&dropped);
        stats->get_FirstFrameDelay(&firstMs);
        std::printf("frames_drawn=%d frames_dropped=%d first_frame_ms=%d run_ms=%lld\n", drawn, dropped, firstMs,
                    static_cast<long long>(runMs));
        status = 0;
    } else {
        std::fprintf(stderr, "video_play_bench: the chain could not be built (stage %d)\n",
                     failed ? static_cast<int>(*failed) : 0);
    }
    SafeRelease(stats);
    SafeRelease(renderer);
    SafeRelease(events);
    SafeRelease(control);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: video_play_bench CLIP\n");
        return 2;
    }
    const int units = MultiByteToWideChar(CP_ACP, 0, argv[1], -1, nullptr, 0);
    std::u16string path(static_cast<size_t>(units > 0 ? units : 1), u'\0');
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, path.data(), units);
    path.resize(path.size() - 1);
    CoInitialize(nullptr);
    IGraphBuilder* graph = nullptr;
    int status = 1;
    if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&graph)))) {
        status = Play(graph, path);
        graph->Release();
    }
    CoUninitialize();
    return status;
}
