#pragma once
// What each key does in the video window, as players have them (mpv's keys): the table alone,
// without a window, so that it can be read and tested on its own.

#include <cstdint>

#include "platform/media/graph/MediaGraph.h"

struct KeyAction {
    enum Kind { None, Move, Step, TogglePause, Close, FullScreen, SavePicture } kind = None;
    LONGLONG amount = 0;  // Move: the time (SEEK_ABSOLUTE) or the move (SEEK_RELATIVE)
    DWORD flags = SEEK_RELATIVE;  // Move: how to read `amount`, SEEK_EXACT for Shift's exact moves
    int frames = 0;       // Step: 1 forward, -1 back
    // Held down, the key acts again as it repeats (moves and steps, each once the last one's
    // picture is up); any other key acts once per press.
    bool repeats = false;
};

// The action of key `key` (an SDL_Keycode) pressed with modifiers `mod` (SDL's KMOD_ bits).
KeyAction ActionOfKey(std::int32_t key, std::uint16_t mod);
