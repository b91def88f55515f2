#pragma once
// The current objects of the program. Only the open command creates and destroys them; each
// pointer is null or owns a live object on the heap.

class AviPlayer;
class ImageProcessor;

extern ImageProcessor* g_pProcessor;
extern AviPlayer* g_pPlayer;

// Destroys the current processor, then the current player, and clears both pointers.
void ReleaseCurrentObjects();

// Leaves nothing behind the dialog when it ends: the current objects go, and so do the image
// windows, while the window system that shows them still exists.
void ReleaseEverythingShown();
