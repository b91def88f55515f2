// The program's single application object; the platform's entry code runs it.

#include "app/ImageLabApp.h"

CImageLabApp theApp;
