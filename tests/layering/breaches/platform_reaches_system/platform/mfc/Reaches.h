// A layer file that reaches into the system.
#include "ui/ImageLabDlg.h"
