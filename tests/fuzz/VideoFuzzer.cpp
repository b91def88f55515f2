// Bytes become a .avi file, then the player's whole construction with playback, on a renderer that
// records frames without waiting for the clock. Every input must return, with every reference
// released, COM balanced and no descriptor left open; stage messages go to a recorder.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "DescriptorLeaks.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"
#include "video/AviPlayer.h"
#include "video/VideoFixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TempDir dir;
    const std::string file = dir.Write("input.avi", std::string(reinterpret_cast<const char*>(data), size));

    MessageBoxRecorder boxes;
    const bool leaks = LeavesDescriptorsOpen([&file] {
        UseRecordingRenderer(std::make_shared<Recording>());
        AviPlayer player(file.c_str(), true);
        player.GetFilterNames();
    });
    if (leaks) {
        std::fprintf(stderr, "a clip left descriptors open\n");
        std::abort();
    }
    std::string why;
    if (!ResetAndCheckCom(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    return 0;
}
