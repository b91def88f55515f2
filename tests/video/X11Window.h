#pragma once
// What a test does to and reads from a top-level window of this process on the X display, by
// its title (tests in parallel share the display).

// Asks the mapped window titled `title` to close, as a window manager does when the user clicks its
// close button (WM_DELETE_WINDOW). False when no such window is mapped.
bool CloseWindowTitled(const char* title);

// Reads the pixel at the centre of the mapped window titled `title` as red, green, blue. False when
// no such window is mapped.
bool WindowCentrePixel(const char* title, unsigned char rgb[3]);
