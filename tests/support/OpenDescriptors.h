#pragma once
// How many descriptors this process holds open: what a load or a playback that leaks leaves more of.

#include <filesystem>

inline int OpenDescriptors()
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end; entry.increment(error)) {
        ++count;
    }
    return error ? -1 : count;
}
