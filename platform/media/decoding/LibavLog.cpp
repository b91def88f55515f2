#include "platform/media/decoding/LibavLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/log.h>
}

namespace {

std::atomic<int> g_level{AV_LOG_QUIET};

int LevelNamed(const char* name)
{
    struct Named {
        const char* name;
        int level;
    };
    static constexpr Named kLevels[] = {
        {"quiet", AV_LOG_QUIET}, {"panic", AV_LOG_PANIC},     {"fatal", AV_LOG_FATAL}, {"error", AV_LOG_ERROR},
        {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO}, {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG},
        {"trace", AV_LOG_TRACE},
    };
    if (!name) return AV_LOG_QUIET;
    for (const Named& named : kLevels) {
        if (std::strcmp(name, named.name) == 0) return named.level;
    }
    return AV_LOG_QUIET;
}

// libav calls this on its own threads too (frame threads of a decoder).
void ToStderr(void* object, int level, const char* format, va_list args)
{
    if (level > g_level.load(std::memory_order_relaxed)) return;
    // A message may come in parts; the "[codec @ 0x...]" prefix goes only at a line's start.
    thread_local int printPrefix = 1;
    char line[1024];
    av_log_format_line2(object, level, format, args, line, sizeof line, &printPrefix);
    std::fputs(line, stderr);
}

}  // namespace

void RouteLibavLog()
{
    const int level = LevelNamed(std::getenv("MORVANE_AV_LOG"));
    g_level = level;
    // libav checks its own level before it formats anything: a quiet log costs nothing per frame.
    av_log_set_level(level);
    av_log_set_callback(ToStderr);
}
