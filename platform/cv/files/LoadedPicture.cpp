/*
 * Stateless arithmetic: the colour flag's sign alone picks the channel count, which callers pass
 * on to size a row.
 */
#include "platform/cv/files/LoadedPicture.h"

namespace {
// IplImage's default row alignment (IPL_ALIGN_4BYTES), which cvCreateImage uses.
constexpr std::uint64_t kRowAlign = 4;
}  // namespace

int LoadedChannels(int iscolor)
{
    if (iscolor > 0) return 3;
    return iscolor == 0 ? 1 : 4;
}

bool KeepsTheFilesChannels(int iscolor)
{
    return iscolor < 0;
}

std::uint64_t PaddedRowBytes(std::uint64_t width, int channels)
{
    // Adding 3 before the integer division rounds up: 5 pixels of 3 samples give (15 + 3) / 4 * 4
    // = 16.
    return (width * static_cast<std::uint64_t>(channels) + kRowAlign - 1) / kRowAlign * kRowAlign;
}
