// terminal_keys_test.cpp - what the terminal's keys mean: special keys by code and by the
// names ncurses gives keys with modifiers, control characters, and typed UTF-8 characters as
// Windows-1252 bytes (none for a character Windows-1252 does not have).
#include <gtest/gtest.h>

#ifdef VELMORA_HAVE_NCURSES
#include "platform/display/terminal/terminal_keys.h"

namespace {

// The window system's numbers, taken before curses.h names its own keys alike.
constexpr uint16_t kTab = KEY_TAB, kEnd = KEY_END, kUp = KEY_UP, kReturn = KEY_RETURN;
constexpr uint16_t kBack = KEY_BACK, kF1 = KEY_F1, kPrior = KEY_PRIOR, kBracket = KEY_RBRACKET;

}  // namespace

#include <curses.h>

namespace {

struct KeyCase {
    TermInput in;
    TermInputKind kind;
    uint16_t vk;
    bool shift, ctrl;
    const char* what;
};

TEST(TerminalKeysTest, SpecialKeysAndControlCharacters) {
    const KeyCase cases[] = {
        {TermSpecialKey(KEY_BTAB, "KEY_BTAB"), TermInputKind::Key, kTab, true, false, "Shift+Tab"},
        {TermSpecialKey(0x21a, "kEND5"), TermInputKind::Key, kEnd, false, true, "Ctrl+End"},
        {TermSpecialKey(0x237, "kUP2"), TermInputKind::Key, kUp, true, false, "Shift+Up"},
        {TermSpecialKey(KEY_F(5), "KEY_F(5)"), TermInputKind::Key, uint16_t(kF1 + 4), false, false,
         "F5"},
        {TermSpecialKey(KEY_F(13), "KEY_F(13)"), TermInputKind::Key, kF1, true, false,
         "Shift+F1 as xterm sends it"},
        {TermSpecialKey(KEY_PPAGE, "KEY_PPAGE"), TermInputKind::Key, kPrior, false, false, "PgUp"},
        {TermSpecialKey(KEY_ENTER, "KEY_ENTER"), TermInputKind::Key, kReturn, false, false,
         "keypad Enter"},
        {TermSpecialKey(KEY_RESIZE, "KEY_RESIZE"), TermInputKind::Resize, 0, false, false,
         "resize"},
        {TermSpecialKey(0x250, "kFOO5"), TermInputKind::None, 0, false, false, "unknown"},
        {TermCharacter(9), TermInputKind::Key, kTab, false, false, "Tab"},
        {TermCharacter(13), TermInputKind::Key, kReturn, false, false, "Enter"},
        {TermCharacter(127), TermInputKind::Key, kBack, false, false, "Backspace"},
        {TermCharacter(29), TermInputKind::Key, kBracket, false, true, "Ctrl+]"},
        {TermCharacter(5), TermInputKind::Key, uint16_t('E'), false, true, "Ctrl+E"},
        {TermCharacter(27), TermInputKind::Escape, 0, false, false, "Escape"},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(c.in.kind, c.kind) << c.what;
        if (c.kind != TermInputKind::Key) continue;
        EXPECT_EQ(c.in.key.vk, c.vk) << c.what;
        EXPECT_EQ(c.in.key.shift, c.shift) << c.what;
        EXPECT_EQ(c.in.key.ctrl, c.ctrl) << c.what;
    }
}

TEST(TerminalKeysTest, TypedCharactersBecomeWindows1252) {
    struct Case {
        uint32_t ch;
        TermInputKind kind;
        uint8_t typed;
    };
    const Case cases[] = {
        {'a', TermInputKind::Typed, 'a'},     {0xe9, TermInputKind::Typed, 0xe9},    // é
        {0x20ac, TermInputKind::Typed, 0x80}, {0x2019, TermInputKind::Typed, 0x92},  // € ’
        {0x4e2d, TermInputKind::None, 0},     {0x1f600, TermInputKind::None, 0},     // none
    };
    for (const Case& c : cases) {
        TermInput in = TermCharacter(c.ch);
        EXPECT_EQ(in.kind, c.kind) << c.ch;
        EXPECT_EQ(in.typed, c.typed) << c.ch;
    }
}

}  // namespace

#else

TEST(TerminalKeysTest, Skipped) {
    GTEST_SKIP() << "the terminal display is not built into this program";
}

#endif
