// video_play_bench CLIP: builds the player's chain for CLIP (file source, AVI splitter, AVI
// decompressor, rendered by the graph manager), plays it to its end through the real video
// renderer and prints what the renderer reports:
//   frames_drawn=N frames_dropped=N first_frame_ms=N run_ms=N
// first_frame_ms counts from the start of the clock, run_ms is how long Run took to start it (the
// graph prerolls: it decodes the first frame before the clock starts).
// Exit status 1 when the chain cannot be built.

#include <chrono>
#include <cstdio>

#include "support/ClipGraph.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: video_play_bench CLIP\n");
        return 2;
    }
    ClipGraph graph(argv[1]);
    if (!graph.Built()) {
        std::fprintf(stderr, "video_play_bench: the chain could not be built (stage %d)\n",
                     graph.Failed() ? static_cast<int>(*graph.Failed()) : 0);
        return 1;
    }
    const auto before = std::chrono::steady_clock::now();
    graph.Control()->Run();
    const auto runMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
    long code = 0;
    graph.Events()->WaitForCompletion(INFINITE, &code);
    int drawn = 0, dropped = 0, firstMs = -1;
    graph.Stats()->get_FramesDrawn(&drawn);
    graph.Stats()->get_FramesDroppedInRenderer(&dropped);
    graph.Stats()->get_FirstFrameDelay(&firstMs);
    std::printf("frames_drawn=%d frames_dropped=%d first_frame_ms=%d run_ms=%lld\n", drawn, dropped, firstMs,
                static_cast<long long>(runMs));
    return 0;
}
