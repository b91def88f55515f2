#pragma once
// What a test does to and reads from a top-level window of this process on the X display, by
// its title (tests in parallel share the display).

// Asks the mapped window titled `title` to close, as a window manager does when the user clicks its
// close button (WM_DELETE_WINDOW). False when no such window is mapped.
bool CloseWindowTitled(const char* title);

// Reads the pixel at the centre of the mapped window titled `title` as red, green, blue. False when
// no such window is mapped.
bool WindowCentrePixel(const char* title, unsigned char rgb[3]);
// The same at (x, y) as fractions of the window's width and height.
bool WindowPixel(const char* title, double x, double y, unsigned char rgb[3]);

// Gives the mapped window titled `title` the keyboard focus and sends it a press and a release of
// the key named `key` (an X keysym name: "space", "Escape", "q", "f"), as the X server would
// deliver them. False when no such window is mapped, or when it does not take the focus.
bool PressKeyInWindowTitled(const char* title, const char* key);

// Like PressKeyInWindowTitled, but the key is held down: a press, then `repeats` times a release
// and a press at one time (the X server's auto-repeat, which clients tell by the shared time), all
// at once, then the release.
bool HoldKeyInWindowTitled(const char* title, const char* key, int repeats);

// Destroys the mapped window titled `title` from this test's own X connection, as another client
// (xdotool windowkill's XDestroyWindow, a crashing window manager) may. False when none is mapped.
bool DestroyWindowTitled(const char* title);

// The size of the mapped window titled `title`. False when no such window is mapped.
bool WindowSizeTitled(const char* title, int* width, int* height);

// True when a window manager (one that follows the desktop conventions) runs on the display.
bool WindowManagerRuns();
