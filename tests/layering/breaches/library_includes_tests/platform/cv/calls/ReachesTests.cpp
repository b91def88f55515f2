// A library of OpenCV calls that borrows a test's driver.
#include "tests/ui/DialogDriver.h"
