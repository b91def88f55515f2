// Test programs are not installed next to the image-codec module: they load the one just built.

#include "support/BuiltCodecsModule.h"

#include "platform/cv/files/ImageCodecs.h"

const char* BuiltCodecsModulePath()
{
    return MORVANE_CODECS_MODULE;
}

namespace {
const bool kUsesBuiltModule = (UseImageCodecsModule(BuiltCodecsModulePath()), true);
}  // namespace
