/*
 * Turns a key press into a KeyAction by value, touching no window or playback state; the caller
 * carries it out. Small builders set the fields their kind needs and leave the rest at the
 * struct's defaults.
 */
#include "platform/media/display/VideoKeys.h"

#include <SDL_keyboard.h>

namespace {

KeyAction MoveBy(long long seconds, bool exact)
{
    KeyAction action;
    action.kind = KeyAction::Move;
    action.amount = seconds * kUnitsPerSecond;
    // Shift+Left gives -1 * kUnitsPerSecond with both flags, plain Left -5 * kUnitsPerSecond with
    // SEEK_RELATIVE alone.
    action.flags = SEEK_RELATIVE | (exact ? SEEK_EXACT : 0);
    action.repeats = true;
    return action;
}

KeyAction StepBy(int frames)
{
    KeyAction action;
    action.kind = KeyAction::Step;
    action.frames = frames;
    action.repeats = true;
    return action;
}

KeyAction Plain(KeyAction::Kind kind)
{
    KeyAction action;
    action.kind = kind;
    return action;
}

}  // namespace

KeyAction ActionOfKey(std::int32_t key, std::uint16_t mod)
{
    // Plain arrows move from key frame to key frame: 5 s and 60 s. With Shift they move exactly:
    // 1 s and 5 s, to the picture at that time.
    const bool shift = (mod & KMOD_SHIFT) != 0;
    switch (key) {
    case SDLK_LEFT: return MoveBy(shift ? -1 : -5, shift);
    case SDLK_RIGHT: return MoveBy(shift ? 1 : 5, shift);
    case SDLK_DOWN: return MoveBy(shift ? -5 : -60, shift);
    case SDLK_UP: return MoveBy(shift ? 5 : 60, shift);
    // Modifiers make no difference from here on: Ctrl+Q closes just as Q does.
    case SDLK_PERIOD: return StepBy(1);
    case SDLK_COMMA: return StepBy(-1);
    // The amount stays 0, which SEEK_ABSOLUTE makes the clip's start; repeats stays false, so a
    // held Home moves once.
    case SDLK_HOME: {
        KeyAction action = Plain(KeyAction::Move);
        action.flags = SEEK_ABSOLUTE;
        return action;
    }
    case SDLK_SPACE: return Plain(KeyAction::TogglePause);
    case SDLK_ESCAPE:
    case SDLK_q: return Plain(KeyAction::Close);
    case SDLK_f: return Plain(KeyAction::FullScreen);
    case SDLK_s: return Plain(KeyAction::SavePicture);
    default: return KeyAction();
    }
}
