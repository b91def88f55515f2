#include "platform/cv/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>

FileDescriptor OpenRegularFile(const char* path, std::uint64_t* size)
{
    struct stat info {};
    if (!path || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return FileDescriptor(-1);
    // Non-blocking and never the controlling terminal, should the name have changed meanwhile.
    FileDescriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileDescriptor(-1);
    if (size) *size = static_cast<std::uint64_t>(info.st_size);
    return file;
}
