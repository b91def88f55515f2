#pragma once
// Whether handling an input leaves descriptors open. A library may open one the first time it is
// used and keep it for good; an input that leaks leaves more behind every time it is handled.

#include <dirent.h>

inline int OpenDescriptors()
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int count = 0;
    while (readdir(dir)) ++count;
    closedir(dir);
    return count;
}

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
