// A graph file that reaches the filters by a relative path.
#include "../filters/FilterInternal.h"
