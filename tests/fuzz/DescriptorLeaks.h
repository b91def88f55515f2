#pragma once
// Whether handling an input leaves descriptors open. A library may open one the first time it is
// used and keep it for good; an input that leaks leaves more behind every time it is handled.

#include "support/OpenDescriptors.h"

// Runs `handle` and, when the process then holds more descriptors than before, runs it again:
// true when the second time leaves more behind too.
template <class Handle>
bool LeavesDescriptorsOpen(Handle handle)
{
    const int before = OpenDescriptors();
    handle();
    const int after = OpenDescriptors();
    if (after <= before) return false;
    handle();
    return OpenDescriptors() > after;
}
