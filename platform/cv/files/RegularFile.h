#pragma once
// Opening a file that is to be read whole: only a regular file is opened at all. A FIFO would
// block a reader or never end, and opening some devices does something by itself (a tape rewinds,
// a FIFO's waiting writer is let through), so the name is looked at before it is opened, and what
// was opened is looked at again, in case the name came to stand for another file in between.

#include <cstdint>

#include "platform/cv/files/FileDescriptor.h"

// Opens `path` for reading when it names a regular file (through symbolic links); otherwise
// returns an owner of no descriptor (get() < 0) without opening it. `size`, when given, receives
// the opened file's size.
FileDescriptor OpenRegularFile(const char* path, std::uint64_t* size = nullptr);
