#pragma once
// The image-codec module of the build that made the test program.
const char* BuiltCodecsModulePath();
