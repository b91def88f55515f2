#pragma once

#include <atomic>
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

// Memory for images about to be made, faulted in ahead while this thread would otherwise wait:
// `bytes` of the heap, touched page by page and held; freed with this object, it stays in the
// process (when image memory is kept for reuse, KeepImageMemoryForReuse) and the images made next
// land on pages already there instead of faulting in their own. The touching stops early once
// `enough` is true: what it was waiting for is there. Nothing is made for 0 bytes, when image
// memory is not kept, or when there is no memory; never throws. For one thread at a time.
class PreparedImageMemory {
public:
    PreparedImageMemory(std::size_t bytes, const std::atomic<bool>& enough);
    ~PreparedImageMemory();
    PreparedImageMemory(const PreparedImageMemory&) = delete;
    PreparedImageMemory& operator=(const PreparedImageMemory&) = delete;

    bool Made() const { return m_block != nullptr; }

private:
    void* m_block = nullptr;
};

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

// Makes the whole pages of a fresh buffer that is about to be filled present in one call, instead
// of one page fault at a time as it is filled: the kernel allocates and clears the same pages, and
// is spared 17,600 traps for a 72 MB picture (41 -> 32 ms for copying one into fresh memory). Not
// for memory that may be present already: going over its pages again costs 1-4 ms for the same
// picture. False where the kernel cannot (before Linux 5.14) or there is no memory; the buffer is
// then as before.
bool MakePagesPresent(void* data, std::size_t size);

// Whether huge pages pay on the machine whose sysfs is at `sysfs` (the real one: "/sys"). Not on a
// virtual machine whose host takes free memory back in blocks of a huge page (a virtio balloon
// that reports free pages): the free huge pages are then mostly ones the host has to fault in
// again, 4 KiB at a time behind the guest's one fault, which costs several times what the huge
// page saves (a 72 MB copy there: 20 ms with huge pages the host still backs, up to 195 ms with
// ones it took back, 40-50 ms in small pages, which come from memory the host keeps).
bool HugePagesPay(const std::string& sysfs);
