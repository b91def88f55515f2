// A call of the image layer that reaches the windows beside it.
#include "platform/cv/windows/ImageWindow.h"
