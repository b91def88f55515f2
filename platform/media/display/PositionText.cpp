#include "platform/media/display/PositionText.h"

#include <algorithm>
#include <cstdio>

namespace {

// Whole seconds gone: a picture shows "0:12" from 12.0 s until 13.0 s, as players count. With
// `millis`, the milliseconds gone too.
std::string Clock(REFERENCE_TIME time, bool hours, bool millis = false)
{
    time = std::max<REFERENCE_TIME>(time, 0);
    const long long seconds = time / kUnitsPerSecond;
    char text[48];
    if (hours) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    }
    std::string clock = text;
    if (millis) {
        std::snprintf(text, sizeof text, ".%03lld", MillisecondsOf(time) % 1000);
        clock += text;
    }
    return clock;
}

}  // namespace

std::string PositionText(REFERENCE_TIME position, REFERENCE_TIME duration)
{
    const bool hours = std::max(position, duration) >= 3600 * kUnitsPerSecond;
    if (duration < 0) return Clock(position, hours);
    return Clock(position, hours) + " / " + Clock(duration, hours);
}

long long FrameNumber(REFERENCE_TIME position, REFERENCE_TIME frameDuration)
{
    if (frameDuration <= 0) return 0;
    // Nearest: a picture's time is its number times a duration rounded to the unit.
    return (std::max<REFERENCE_TIME>(position, 0) + frameDuration / 2) / frameDuration;
}

std::string PositionTextWithFrame(REFERENCE_TIME position, REFERENCE_TIME duration, REFERENCE_TIME frameDuration)
{
    const bool hours = std::max(position, duration) >= 3600 * kUnitsPerSecond;
    std::string text = Clock(position, hours, true);
    if (duration >= 0) text += " / " + Clock(duration, hours);
    if (frameDuration > 0) text += " \u00b7 fotogramma " + std::to_string(FrameNumber(position, frameDuration));
    return text;
}
