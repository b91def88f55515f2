// The COM runtime reaching a media library above it.
#include "platform/media/graph/MediaGraph.h"
