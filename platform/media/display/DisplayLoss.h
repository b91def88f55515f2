#pragma once
// What the process does when its X server goes away (a desktop logout, a display restarted) while
// the display thread holds connections of SDL's. Xlib's answer is to call exit() on whichever
// thread meets the broken connection; with the GUI thread ending the process at the same moment
// for its own connection, the exit handlers would run on two threads at once, or on a thread that
// does not own what they destroy.
//
// Here a thread of the display layer that meets the loss leaves the ending to the GUI thread
// (Qt's X connection breaks with the same server, and Qt ends the process with status 1) when that
// thread is free to notice; when it is not (it waits for a clip to end, or the server closed only
// SDL's connections), the process ends at once with status 1 and one line on stderr, running no
// exit handler on any thread. While the process ends, the display thread stops where it is, so
// that nothing it uses is destroyed under it.

// Installs the process's answer, once; on the display thread, before SDL opens its connections.
void HandleDisplayLoss();

// The display thread's side. Enter/Leave bracket its loop; at each turn of the loop it asks
// ProcessEnding() and, when true, calls StopDisplayThread(), which does not return.
void EnterDisplayThread();
void LeaveDisplayThread();
bool ProcessEnding();
[[noreturn]] void StopDisplayThread();
