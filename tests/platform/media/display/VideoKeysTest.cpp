// The video window's keys, as a table: what each does, with and without Shift, and which repeat
// when held.

#include "platform/media/display/VideoKeys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

namespace {

// Runs each row's key and modifiers through ActionOfKey and compares the action returned with the
// rest of the row. The kind and the repeat flag are checked for every row, while amount and flags
// count only for moves and frames only for steps. A new key needs only a new row.
struct KeyRow {
    const char* name;
    SDL_Keycode key;
    Uint16 mod;
    KeyAction::Kind kind;
    LONGLONG amount;
    DWORD flags;
    int frames;
    bool repeats;
};

// Shortens the amounts below, so that -5 * kS means five seconds back.
constexpr LONGLONG kS = kUnitsPerSecond;

// Shift makes an arrow's move shorter and exact: Left goes from 5 seconds to 1, Down from 60 to 5.
// Both Shift keys appear, since each sets its own modifier bit. The last row is a key with no
// action, which must give None.
const KeyRow kKeys[] = {
    {"Left", SDLK_LEFT, KMOD_NONE, KeyAction::Move, -5 * kS, SEEK_RELATIVE, 0, true},
    {"Right", SDLK_RIGHT, KMOD_NONE, KeyAction::Move, 5 * kS, SEEK_RELATIVE, 0, true},
    {"Down", SDLK_DOWN, KMOD_NONE, KeyAction::Move, -60 * kS, SEEK_RELATIVE, 0, true},
    {"Up", SDLK_UP, KMOD_NONE, KeyAction::Move, 60 * kS, SEEK_RELATIVE, 0, true},
    {"Shift+Left", SDLK_LEFT, KMOD_LSHIFT, KeyAction::Move, -1 * kS, SEEK_RELATIVE | SEEK_EXACT, 0, true},
    {"Shift+Right", SDLK_RIGHT, KMOD_RSHIFT, KeyAction::Move, 1 * kS, SEEK_RELATIVE | SEEK_EXACT, 0, true},
    {"Shift+Down", SDLK_DOWN, KMOD_LSHIFT, KeyAction::Move, -5 * kS, SEEK_RELATIVE | SEEK_EXACT, 0, true},
    {"Shift+Up", SDLK_UP, KMOD_LSHIFT, KeyAction::Move, 5 * kS, SEEK_RELATIVE | SEEK_EXACT, 0, true},
    {"Home", SDLK_HOME, KMOD_NONE, KeyAction::Move, 0, SEEK_ABSOLUTE, 0, false},
    {".", SDLK_PERIOD, KMOD_NONE, KeyAction::Step, 0, SEEK_RELATIVE, 1, true},
    {",", SDLK_COMMA, KMOD_NONE, KeyAction::Step, 0, SEEK_RELATIVE, -1, true},
    {"Space", SDLK_SPACE, KMOD_NONE, KeyAction::TogglePause, 0, SEEK_RELATIVE, 0, false},
    {"Escape", SDLK_ESCAPE, KMOD_NONE, KeyAction::Close, 0, SEEK_RELATIVE, 0, false},
    {"q", SDLK_q, KMOD_NONE, KeyAction::Close, 0, SEEK_RELATIVE, 0, false},
    {"f", SDLK_f, KMOD_NONE, KeyAction::FullScreen, 0, SEEK_RELATIVE, 0, false},
    {"s", SDLK_s, KMOD_NONE, KeyAction::SavePicture, 0, SEEK_RELATIVE, 0, false},
    {"a", SDLK_a, KMOD_NONE, KeyAction::None, 0, SEEK_RELATIVE, 0, false},
};

TEST(VideoKeys, EachKeyDoesWhatPlayersHaveItDo)
{
    for (const KeyRow& row : kKeys) {
        // Adds the row's name to a failure, which would otherwise point at the same line for every
        // key.
        SCOPED_TRACE(row.name);
        const KeyAction action = ActionOfKey(row.key, row.mod);
        EXPECT_EQ(action.kind, row.kind);
        EXPECT_EQ(action.repeats, row.repeats);
        // In rows of other kinds, amount and flags are mere fillers and are not compared.
        if (row.kind == KeyAction::Move) {
            EXPECT_EQ(action.amount, row.amount);
            EXPECT_EQ(action.flags, row.flags);
        }
        if (row.kind == KeyAction::Step) EXPECT_EQ(action.frames, row.frames);
    }
}

}  // namespace
