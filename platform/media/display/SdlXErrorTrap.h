#pragma once
// A window destroyed by another X client leaves SDL holding its id: SDL's next request about it
// fails, and Xlib's default answer to an error is to end the process. The trap takes errors about
// the display's own windows as news that the window is gone; every other error goes where it went.

struct SDL_Window;

// On the display thread: watches `window` (installing the trap the first time) and returns its X
// window id; 0 when the window is not on X, and then nothing is watched.
unsigned long TrapErrorsOf(SDL_Window* window);
// True once an X error has named `xWindow`, a window given to TrapErrorsOf; from any thread.
bool ErrorNamed(unsigned long xWindow);
