#pragma once
// What the video window writes over the picture to say where in the clip it is: "0:12 / 1:30",
// position and length, in minutes and seconds; in hours, minutes and seconds ("0:00:12 / 1:02:03")
// when the clip lasts an hour or more, so that both halves read alike.

#include <string>

#include "platform/media/graph/MediaGraph.h"

// `duration` below 0 when unknown: then the position alone.
std::string PositionText(REFERENCE_TIME position, REFERENCE_TIME duration);
