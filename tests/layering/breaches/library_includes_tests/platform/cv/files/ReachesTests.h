// An image file library that uses what the tests share.
#include "support/TempDir.h"
