// Bytes become a .avi file, then the player's whole construction with playback, on a renderer that
// records frames without waiting for the clock. Every input must return, with every reference
// released and COM balanced; stage messages go to a recorder.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/TempDir.h"
#include "video/AviPlayer.h"
#include "video/VideoTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TempDir dir;
    const std::string file = dir.Write("input.avi", std::string(reinterpret_cast<const char*>(data), size));

    MessageBoxRecorder boxes;
    UseRecordingRenderer(std::make_shared<Recording>());
    {
        AviPlayer player(file.c_str(), true);
        player.GetFilterNames();
    }
    CoResetClassRegistry();
    if (CoInitializeDepth() != 0 || ComLiveObjectCount() != 0) {
        std::fprintf(stderr, "COM unbalanced (%d) or objects left (%ld)\n", CoInitializeDepth(),
                     static_cast<long>(ComLiveObjectCount()));
        std::abort();
    }
    return 0;
}
