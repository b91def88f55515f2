#pragma once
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
