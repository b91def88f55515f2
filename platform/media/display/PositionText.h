#pragma once
// What the video window writes over the picture to say where in the clip it is: "0:12 / 1:30",
// position and length, in minutes and seconds; in hours, minutes and seconds ("0:00:12 / 1:02:03")
// when the clip lasts an hour or more, so that both halves read alike. Paused or stepping, the
// position comes to the millisecond with the picture's number, counted from 0 at the clip's
// frame rate: "0:12.480 / 1:30 · fotogramma 312".

#include <string>

#include "platform/media/graph/MediaGraph.h"

// `duration` below 0 when unknown: then the position alone.
std::string PositionText(REFERENCE_TIME position, REFERENCE_TIME duration);
// With the frame number of a clip whose pictures last `frameDuration` (above 0).
std::string PositionTextWithFrame(REFERENCE_TIME position, REFERENCE_TIME duration, REFERENCE_TIME frameDuration);
// The number of the picture that starts at `position`.
long long FrameNumber(REFERENCE_TIME position, REFERENCE_TIME frameDuration);
