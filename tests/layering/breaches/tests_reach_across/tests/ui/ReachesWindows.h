// A dialog test that takes the image windows' tests' helpers.
#include "tests/platform/cv/windows/WindowTestSupport.h"
