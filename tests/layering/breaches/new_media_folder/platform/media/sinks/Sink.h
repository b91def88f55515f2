// A media library that the architecture does not know, reaching a sibling.
#include "../filters/VideoRenderer.h"
