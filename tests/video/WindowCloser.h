#pragma once

// Asks the mapped top-level window titled `title` to close, as a window manager does when the user
// clicks its close button (WM_DELETE_WINDOW). False when no such window is mapped.
bool CloseWindowTitled(const char* title);
