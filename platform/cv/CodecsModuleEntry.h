#pragma once
// The one function that the image-codec module exports, shared by the module and the program that
// loads it. The name carries the version of the function's contract, so that a module of another
// build with a different contract is not called.

#include <opencv2/core/core_c.h>

constexpr const char* kCodecsModuleEntry = "morvane_decode_image_v1";

extern "C" IplImage* morvane_decode_image_v1(const char* path, int iscolor);
