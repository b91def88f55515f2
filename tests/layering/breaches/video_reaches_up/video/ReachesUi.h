// The player reaching the dialog above it.
#include "ui/ImageLabDlg.h"
