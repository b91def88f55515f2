#pragma once
// Where the running program lies, so that the modules it loads are found beside it wherever it was
// installed or built. Header-only: the module loaders of several platform libraries use it, and none
// of them should link another library for five lines.

#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

// The folder of the running executable, without a trailing slash; empty when /proc cannot tell.
inline std::string ExecutableDirectory()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string executable(path, static_cast<size_t>(length));
    return executable.substr(0, executable.rfind('/'));
}

// Where a module `file` of the program's is looked for, in order: next to the running executable,
// then in `directory` relative to it (where the install rules put modules). Empty when /proc cannot
// tell where the executable is.
inline std::vector<std::string> ModuleCandidates(const std::string& directory, const std::string& file)
{
    const std::string executable = ExecutableDirectory();
    if (executable.empty()) return {};
    return {executable + "/" + file, executable + "/" + directory + "/" + file};
}
