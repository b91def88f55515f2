#include "platform/media/display/PositionText.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr REFERENCE_TIME kSecond = 10000000;

// Whole seconds gone: a picture shows "0:12" from 12.0 s until 13.0 s, as players count.
std::string Clock(REFERENCE_TIME time, bool hours)
{
    const long long seconds = std::max<REFERENCE_TIME>(time, 0) / kSecond;
    char text[32];
    if (hours) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    }
    return text;
}

}  // namespace

std::string PositionText(REFERENCE_TIME position, REFERENCE_TIME duration)
{
    const bool hours = std::max(position, duration) >= 3600 * kSecond;
    if (duration < 0) return Clock(position, hours);
    return Clock(position, hours) + " / " + Clock(duration, hours);
}
