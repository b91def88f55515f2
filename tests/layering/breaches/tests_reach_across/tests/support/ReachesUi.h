// What tests share, depending on one test's driver.
#include "tests/ui/DialogDriver.h"
