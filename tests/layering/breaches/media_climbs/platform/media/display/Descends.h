// A display file that keeps to itself and what is below it, relative paths included.
#include "platform/media/display/SdlDisplay.h"
#include "../decoding/FramePool.h"
#include "platform/media/graph/MediaGraph.h"
#include "platform/com/ComRuntime.h"
#include "SdlVideoWindow.h"
