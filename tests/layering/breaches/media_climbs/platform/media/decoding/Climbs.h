// A decoding file that reaches the display.
#include "platform/media/display/SdlDisplay.h"
