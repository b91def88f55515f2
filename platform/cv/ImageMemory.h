#pragma once

#include <cstddef>
#include <string>

// Every processing command allocates and frees whole images (the fresh copy of the source, the
// edge map's snapshot). With the C library's defaults a freed image of a few megabytes goes back
// to the system at once, and the next command pays a page fault for every 4 KiB of its new copy,
// which costs more than copying the bytes. Called once at start, this keeps freed image memory in
// the process for reuse: free memory at the top of the heap beyond a bound goes back to the
// system, a freed image between blocks still in use stays for the next one (the process keeps at
// most what it used at its peak).
void KeepImageMemoryForReuse();

// Gives the free memory the process keeps back to the system, wherever it lies in the heap: for
// after a passing use of large buffers, not between releasing an image and making the next.
void ReturnFreeMemory();

// Asks the kernel to back a large buffer, before its first touch, with huge pages (2 MiB on
// x86-64) where it gives them on request (transparent huge pages in "madvise" or "always" mode,
// as desktops have them): a 24-megapixel picture then faults in 36 times instead of 17,600, and
// filling fresh memory costs about half as much. Only whole huge pages inside the buffer change,
// so nothing beyond it becomes resident. Buffers under a few megabytes, systems without the
// feature, and machines where huge pages do not pay (HugePagesPay) are left as they are.
void PreferHugePages(void* data, std::size_t size);

// The request itself, wherever the program runs.
void AskForHugePages(void* data, std::size_t size);

// Whether huge pages pay on the machine whose sysfs is at `sysfs` (the real one: "/sys"). Not on a
// virtual machine whose host takes free memory back in blocks of a huge page (a virtio balloon
// that reports free pages): the free huge pages are then mostly ones the host has to fault in
// again, 4 KiB at a time behind the guest's one fault, which costs several times what the huge
// page saves (a 72 MB copy there: 20 ms with huge pages the host still backs, up to 195 ms with
// ones it took back, 40-50 ms in small pages, which come from memory the host keeps).
bool HugePagesPay(const std::string& sysfs);
