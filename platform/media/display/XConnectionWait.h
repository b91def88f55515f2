#pragma once
// How the display thread waits between pictures on X: on the connection itself and on an event
// counter other threads bump, in one poll. SDL's own wait, on X, reads the connection several
// times before and after each sleep and wakes a sleeping thread by sending an X event to a window
// of its own through the server, a round trip; at 25 pictures a second or more that is most of
// the display thread's system calls. SDL is then asked to read events only when the connection
// has some (and now and then regardless, for what SDL does when it reads: keeping the screen
// saver off during playback).

#include <chrono>

struct _XDisplay;

class XConnectionWait {
public:
    XConnectionWait();
    ~XConnectionWait();
    XConnectionWait(const XConnectionWait&) = delete;
    XConnectionWait& operator=(const XConnectionWait&) = delete;

    // False when the system gave no event counter: waiting is then left to SDL.
    bool Usable() const { return m_counter >= 0; }
    // Ends the current or next Wait, from any thread.
    void Wake();
    // Waits on `display`'s connection, for a Wake and for up to `timeoutMs`; does not wait at all
    // when Xlib already holds events it read. True when SDL should read the connection now.
    bool Wait(_XDisplay* display, int timeoutMs);

private:
    int m_counter = -1;
    std::chrono::steady_clock::time_point m_lastRead{};
};
