#pragma once
// FFmpeg's libraries write their own messages (a damaged clip gives one or more per frame) to
// stderr unless told otherwise. The media layer sends them through one callback of its own: quiet
// unless the environment variable MORVANE_AV_LOG names a level (quiet, panic, fatal, error,
// warning, info, verbose, debug, trace, as ffmpeg's -loglevel); any other value is quiet.

// Reads MORVANE_AV_LOG and routes libav's log to stderr at that level. Called where the media
// module starts; calling it again reads the variable again.
void RouteLibavLog();
