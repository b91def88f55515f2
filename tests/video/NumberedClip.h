#pragma once
// The numbered clips of scripts/make-clips.sh: frame N carries N in binary in eight bars of 16
// pixels across its middle row. Reading the number back, and the clip's key frames as libavcodec
// decodes them on its own, which the seek tests hold the graph to.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "VideoFixtures.h"

// The number a recorded frame carries; -1 when it carries none (a picture too narrow for the bars).
int NumberOf(const RecordedFrame& frame);

// The clip's key frames, as the file marks them, by their timestamps in the stream's time base
// (for AVI, the place of their chunk: the order of decoding), each with the number of the frame
// libavcodec decodes from it when the file is decoded straight; empty when it cannot be.
std::map<std::int64_t, int> KeyFramesOf(const std::string& path);

// Where a move from the picture at tenth of a second `shown` to `target` must land among `keys`
// (as KeyFramesOf gives them, for clips of 10 frames a second): the key frame at or before the
// target, or, for a move forward whose key frame is not after the picture shown, the next one
// after it; end() when there is none (the stream ends).
std::map<std::int64_t, int>::const_iterator ExpectedLanding(const std::map<std::int64_t, int>& keys, std::int64_t shown,
                                                            std::int64_t target);

// A test's name for a case on a numbered clip: "numbered-h264.avi" and "forward" give "h264_forward".
std::string NumberedCaseName(const std::string& clip, const std::string& name);
