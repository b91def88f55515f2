// A benchmark that takes a dialog test's files.
#include "tests/ui/FilesToOpen.h"
