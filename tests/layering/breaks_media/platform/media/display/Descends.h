// A display file that keeps to itself and what is below it.
#include "platform/media/display/SdlDisplay.h"
#include "platform/media/decoding/FramePool.h"
#include "platform/media/graph/MediaGraph.h"
#include "platform/com/ComPtr.h"
