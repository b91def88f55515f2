// A graph file that reaches the filters.
#include "platform/media/filters/FilterInternal.h"
