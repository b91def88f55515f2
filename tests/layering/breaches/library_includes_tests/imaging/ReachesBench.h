// The image processor timing itself with a benchmark's code.
#include "bench/photo/ShowBench.h"
