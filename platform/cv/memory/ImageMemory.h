#pragma once
// Picture memory: what each technique here buys, measured with a 6000x4000 photo (72 MB a copy,
// 17,578 pages of 4 KiB) on a 2-core virtual machine whose host takes free memory back (virtio
// balloon with free page reporting), and where it is turned on.
// - Freed pictures kept for reuse (KeepImageMemoryForReuse): a command's fresh copy of the source
//   lands on present pages, 5.5 ms and 0 faults instead of 40-50 ms and 17,578 faults. Everywhere.
// - Memory prepared during a wait (PreparedImageMemory): the two copies of a photo opened at start
//   fault in nothing while the dialog waits for its decoding. Everywhere; only for a photo given on
//   the command line.
// - Fresh pages made present in one call (MakePagesPresent): copying a picture into fresh memory
//   41 -> 32 ms. Wherever the kernel can (Linux 5.14 and later).
// - Huge pages (PreferHugePages): the same copy 40 -> 20 ms on machines that give them; decided
//   from what the machine reports in sysfs (HugePagesPay): off on a virtual machine whose balloon
//   reports free pages, where they cost up to 195 ms; on elsewhere.
// - A picture being written kept out of forks (OutOfChildProcesses): after a fork, writing the
//   photo costs 94-112 ms of CPU instead of 265-362 ms and 17,579 faults. Pays wherever something
//   forks while a picture is made (a start without a session bus); two system calls elsewhere.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Every processing command allocates and frees whole images (the fresh copy of the source, the
// edge map's snapshot). With the C library's defaults a freed image of a few megabytes goes back
// to the system at once, and the next command pays a page fault for every 4 KiB of its new copy,
// which costs more than copying the bytes (a photo's fresh copy: 40-50 ms with 17,578 faults, 5.5 ms
// into kept memory). Called once at start, this keeps freed image memory in
// the process for reuse: free memory at the top of the heap beyond a bound goes back to the
// system, a freed image between blocks still in use stays for the next one (the process keeps at
// most what it used at its peak).
void KeepImageMemoryForReuse();

// Memory for images about to be made, faulted in ahead while this thread would otherwise wait:
// `copies` blocks of `bytesEach` (with the room the allocator and OpenCV's alignment add to each),
// taken from the heap in one block, made present and written page by page (WriteEveryPage) and
// held; freed with this object, it stays in the process (when image memory is kept for reuse,
// KeepImageMemoryForReuse) and the images made next land on pages already there instead of
// faulting in their own: 0 faults instead of about
// 17,500 for each copy of a 24-megapixel photo. The room matters when something small was allocated
// behind the block meanwhile (another thread's 4 KiB in the main heap): the freed block then cannot
// merge with the free top of the heap, and two copies of exactly `bytesEach` with their headers do
// not fit in it; the second then took 72 MB of fresh memory (3.2 -> 4.1 copies of the photo
// resident). The touching stops early once `enough` is true: what it was waiting for is there.
// Nothing is made for 0 bytes, when image memory is not kept, or when there is no memory; never
// throws. For one thread at a time.
class PreparedImageMemory {
public:
    PreparedImageMemory(std::size_t copies, std::size_t bytesEach, const std::atomic<bool>& enough);
    ~PreparedImageMemory();
    PreparedImageMemory(const PreparedImageMemory&) = delete;
    PreparedImageMemory& operator=(const PreparedImageMemory&) = delete;

    bool Made() const { return m_block != nullptr; }

private:
    void* m_block = nullptr;
};

// While it lives, the whole pages inside a buffer being written are left out of any child process
// that a thread of the program forks meanwhile; the pages it only partly covers are left as they
// are, and the buffer is an ordinary part of the process again once this object goes (before the
// buffer is freed: freed heap memory holds other blocks next). A fork marks every page the process
// has as shared with the child, and each later write to such a page then faults, copying the page
// while the child lives. Qt's accessibility connects to the session bus as the dialog is built,
// and where no bus is running (an X session without D-Bus, a remote display, this test machine)
// libdbus forks to launch one, 120 ms into the start: a photo decoded ahead whose 72 MB were
// already made present then took 17,400-17,700 more faults while it was written, and its decode
// 170-250 ms more CPU (in most runs of bench/photo/run.sh; writing 72 MB after a fork: 265-362 ms
// of CPU against 94-112 ms kept out, and the fork itself 2-4 ms against 0.5). On a desktop with a
// session bus nothing forks and this costs two system calls. Nothing is done for a null or small buffer, or where the
// system cannot; never throws. For a buffer no child process reads: a child of this program
// either runs another program at once or ends.
class OutOfChildProcesses {
public:
    OutOfChildProcesses(void* data, std::size_t size);
    ~OutOfChildProcesses();
    OutOfChildProcesses(const OutOfChildProcesses&) = delete;
    OutOfChildProcesses& operator=(const OutOfChildProcesses&) = delete;

    bool Kept() const { return m_end > m_begin; }

private:
    std::uintptr_t m_begin = 0;
    std::uintptr_t m_end = 0;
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

// Writes each page of a buffer once from the program (leaving its bytes as they are), so that the
// page's first write is paid now rather than when the buffer is filled. Where the kernel alone
// keeps the page tables that costs what MakePagesPresent already paid, and little after it (a TLB
// miss a page). Under a hypervisor with page tables of its own for the guest (shadow paging, as on
// the project's virtual machine), each page's first write from user space is an exit to the
// hypervisor even after MakePagesPresent: there 302 MB (a 100-megapixel picture) took 45 ms to make
// present, then 380-420 ms of first writes, after which a copy of the picture into it took 25 ms
// instead of 410-570 ms. For a wait that has time to spare.
void WriteEveryPage(void* data, std::size_t size);

// Whether huge pages pay on the machine whose sysfs is at `sysfs` (the real one: "/sys"). Not on a
// virtual machine whose host takes free memory back in blocks of a huge page (a virtio balloon
// that reports free pages): the free huge pages are then mostly ones the host has to fault in
// again, 4 KiB at a time behind the guest's one fault, which costs several times what the huge
// page saves (a 72 MB copy there: 20 ms with huge pages the host still backs, up to 195 ms with
// ones it took back, 40-50 ms in small pages, which come from memory the host keeps).
bool HugePagesPay(const std::string& sysfs);
