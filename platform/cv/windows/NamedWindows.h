#pragma once
// The image windows of OpenCV's display functions, as the system calls them, made by this layer
// on Qt Widgets (ImageWindow.h). A window is known by its name, which is also its exact title.
//
// - cvNamedWindow makes the window of a name, or does nothing when it exists. It appears on the
//   screen with its first picture. The first window to show a picture and the one after it (the
//   original and the result) are laid out together with the dialog the user works in
//   (WindowLayout.h), again whenever the first shows a picture of a new size; a window the user
//   moved or resized stays as the user left it. Any further window goes beside the dialog.
// - cvShowImage copies the picture into the window, which keeps its copy: the caller may release
//   the image at once. A window the user closed is made again by the next show (or named window).
// - The windows are served by the application's Qt event loop, on its thread; there is no wait
//   call and no thread of their own.
//
// None of these calls throws. Called without a Qt application, or from another thread than the
// application's, they do nothing: cvNamedWindow and cvShowImage then return false.

#include <opencv2/core/core_c.h>

// The only flag the system passes: the window takes the size of its picture.
constexpr int CV_WINDOW_AUTOSIZE = 1;

// True when a window of that name exists afterwards. `flags` is accepted for the call's sake:
// every window sizes itself to its picture.
bool cvNamedWindow(const char* name, int flags = CV_WINDOW_AUTOSIZE);
// True when the window of that name shows a copy of `image` afterwards. Images of 8-bit samples,
// 3 per pixel in blue, green, red order, or 1 (grey), are shown; the window is made when missing.
// Another layout, or no memory for the copy, leaves the window as it was.
bool cvShowImage(const char* name, const IplImage* image);
// Closes the window of that name and frees its copy; nothing when there is none.
void cvDestroyWindow(const char* name);
void cvDestroyAllWindows();
// The window of that name (an ImageWindow), or null when there is none or the user closed it.
void* cvGetWindowHandle(const char* name);
