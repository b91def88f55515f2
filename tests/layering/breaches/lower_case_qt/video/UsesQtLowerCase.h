// The player that uses Qt through its lower-case header, quoted.
#include "qwidget.h"
