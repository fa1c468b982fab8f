// terminal_keys_test.cpp - what the terminal's keys mean: special keys by code and by the
// names ncurses gives keys with modifiers, control characters, and typed UTF-8 characters as
// Windows-1252 bytes (none for a character Windows-1252 does not have).
#include <gtest/gtest.h>

#ifdef VELMORA_HAVE_NCURSES
#include "platform/display/terminal/terminal_keys.h"

namespace {

// The window system's numbers, taken before curses.h names its own keys alike.
constexpr uint16_t kTab = KEY_TAB, kEnd = KEY_END, kUp = KEY_UP, kReturn = KEY_RETURN;
// The tables below write expected keys with the k names and ncurses input with the KEY_ names, so
// the two numberings stay apart. A key newly expected in a table needs its constant here, above
// the include of curses.h.
constexpr uint16_t kBack = KEY_BACK, kF1 = KEY_F1, kPrior = KEY_PRIOR, kBracket = KEY_RBRACKET;
constexpr uint16_t kHome = KEY_HOME, kDelete = KEY_DELETE, kLeft = KEY_LEFT;

}  // namespace

#include <curses.h>

namespace {

// A row holds the decoded input itself, not the code that was sent: the call in its first column
// runs while the table is built. The fields vk, shift and ctrl count only in rows whose kind is
// Key.
struct KeyCase {
    TermInput in;
    TermInputKind kind;
    uint16_t vk;
    bool shift, ctrl;
    const char* what;
};

TEST(TerminalKeysTest, SpecialKeysAndControlCharacters) {
    // For keys with modifiers the name decides: its last digit is one more than the sum of Shift 1
    // and Ctrl 4, so kEND5 is Ctrl (1 + 4) and kUP2 is Shift (1 + 1). A digit after an unknown
    // name gives None. Function keys go by twelves, so 13 is F1 with Shift. Control characters are
    // the letter less 0x40: 5 is Ctrl+E (0x45) and 29 is Ctrl+] (0x5D), but 9, 13 and 127 stay
    // Tab, Enter and Backspace without Ctrl.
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
        // Resize, Escape and None carry no key, so the zeros in their rows are fillers and are not
        // compared.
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
    // Up to 0xff the sample characters keep their number, as é does; the euro sign and the curly
    // quote lie far above it in Unicode, yet have the single bytes 0x80 and 0x92. The last two
    // have no byte at all.
    const Case cases[] = {
        {'a', TermInputKind::Typed, 'a'},     {0xe9, TermInputKind::Typed, 0xe9},    // é
        {0x20ac, TermInputKind::Typed, 0x80}, {0x2019, TermInputKind::Typed, 0x92},  // € ’
        {0x4e2d, TermInputKind::None, 0},     {0x1f600, TermInputKind::None, 0},     // none
    };
    for (const Case& c : cases) {
        TermInput in = TermCharacter(c.ch);
        EXPECT_EQ(in.kind, c.kind) << c.ch;
        // This is compared for None as well, so a character without a byte must also leave typed
        // at 0.
        EXPECT_EQ(in.typed, c.typed) << c.ch;
    }
}

// What follows an Escape that ncurses did not take: mouse reports in the SGR, X10 and urxvt
// forms (any TERM), keys terminfo may lack, and sequences of no use here. None is ever Escape.
TEST(TerminalKeysTest, EscapeSequencesAreMouseReportsKeysOrNothing) {
    // The text in rest begins after the Escape, which is not part of it. Row and column count from
    // 0, while the reports count from 1.
    struct Case {
        std::u32string rest;
        TermInputKind kind;
        TermMouseAction mouse;
        int row, column;
        uint16_t vk;
        bool shift, ctrl;
        const char* what;
    };
    const auto press = TermMouseAction::Press, release = TermMouseAction::Release;
    const auto mouse = TermInputKind::Mouse, key = TermInputKind::Key, none = TermInputKind::None;
    // SGR sends button, column and row in decimal: 0;12;5 is the left button at row 4, column 11,
    // and the last letter tells press (M) from release (m). The button number adds 16 for Ctrl, 32
    // for motion and 64 for the wheel. X10 sends three characters, each raised by 32: blank, ! and
    // & are button 0, column 1, row 6, and # is 3, a release. The urxvt form raises only the
    // button, so 32;7;2 is button 0. Keys carry the modifier digit after a semicolon, as 24;2 for
    // Shift+F12.
    const Case cases[] = {
        {U"[<0;12;5M", mouse, press, 4, 11, 0, false, false, "SGR press"},
        {U"[<0;12;5m", mouse, release, 4, 11, 0, false, false, "SGR release"},
        {U"[<0;250;60M", mouse, press, 59, 249, 0, false, false, "SGR past column 223"},
        {U"[<16;3;3M", mouse, press, 2, 2, 0, false, false, "SGR press with Ctrl"},
        {U"[<2;3;3M", none, press, 0, 0, 0, false, false, "SGR right button"},
        {U"[<64;3;3M", mouse, TermMouseAction::WheelUp, 2, 2, 0, false, false, "SGR wheel up"},
        {U"[<65;3;3M", mouse, TermMouseAction::WheelDown, 2, 2, 0, false, false, "wheel down"},
        {U"[<66;3;3M", none, press, 0, 0, 0, false, false, "SGR wheel sideways"},
        {U"[M`!&", mouse, TermMouseAction::WheelUp, 5, 0, 0, false, false, "X10 wheel up"},
        {U"[<32;3;3M", none, press, 0, 0, 0, false, false, "SGR motion"},
        {U"[<0;3M", none, press, 0, 0, 0, false, false, "SGR cut"},
        {U"[M !&", mouse, press, 5, 0, 0, false, false, "X10 press"},
        {U"[M#!&", mouse, release, 5, 0, 0, false, false, "X10 release"},
        {U"[M\"!&", none, press, 0, 0, 0, false, false, "X10 right button"},
        {U"[32;7;2M", mouse, press, 1, 6, 0, false, false, "urxvt press"},
        {U"[1;5F", key, press, 0, 0, kEnd, false, true, "Ctrl+End"},
        {U"[1;2A", key, press, 0, 0, kUp, true, false, "Shift+Up"},
        {U"[H", key, press, 0, 0, kHome, false, false, "Home"},
        {U"[3~", key, press, 0, 0, kDelete, false, false, "Delete"},
        {U"[5~", key, press, 0, 0, kPrior, false, false, "PgUp"},
        {U"[15~", key, press, 0, 0, uint16_t(kF1 + 4), false, false, "F5"},
        {U"[24;2~", key, press, 0, 0, uint16_t(kF1 + 11), true, false, "Shift+F12"},
        {U"[Z", key, press, 0, 0, kTab, true, false, "Shift+Tab"},
        {U"OP", key, press, 0, 0, kF1, false, false, "F1 as SS3"},
        {U"OD", key, press, 0, 0, kLeft, false, false, "Left as SS3"},
        {U"OM", key, press, 0, 0, kReturn, false, false, "keypad Enter"},
        {U"[2~", none, press, 0, 0, 0, false, false, "Insert"},
        {U"[99~", none, press, 0, 0, 0, false, false, "unknown number"},
        {U"[?1;2c", none, press, 0, 0, 0, false, false, "a terminal's answer"},
        {U"Ox", none, press, 0, 0, 0, false, false, "unknown SS3"},
    };
    for (const Case& c : cases) {
        // Sequences that mean nothing must scan as complete too, or their characters would be left
        // waiting. A row that fails here ends the test, since decoding half a sequence proves
        // nothing.
        ASSERT_EQ(TermSequenceScan(c.rest), TermSequence::Complete) << c.what;
        TermInput in = TermEscapeSequence(c.rest);
        EXPECT_EQ(in.kind, c.kind) << c.what;
        // Position and action are compared only for mouse rows; the press, 0, 0 of the others is
        // filler.
        if (c.kind == mouse) {
            EXPECT_EQ(in.mouse, c.mouse) << c.what;
            EXPECT_EQ(in.row, c.row) << c.what;
            EXPECT_EQ(in.column, c.column) << c.what;
        }
        if (c.kind == key) {
            EXPECT_EQ(in.key.vk, c.vk) << c.what;
            EXPECT_EQ(in.key.shift, c.shift) << c.what;
            EXPECT_EQ(in.key.ctrl, c.ctrl) << c.what;
        }
    }
}

// Where a sequence ends: Escape alone waits, a character that begins none is not one, and
// a sequence too long to be one ends there (and means nothing).
TEST(TerminalKeysTest, SequencesEndAtTheirFinalCharacter) {
    struct Case {
        std::u32string rest;
        TermSequence state;
    };
    // M alone does not end a sequence that starts with [M, because three more characters belong to
    // it; with two of them it still waits. The last row has 41 characters and no final one, yet
    // counts as complete, so that input without an end is not collected for ever. The exact limit
    // is not fixed by this test.
    const Case cases[] = {
        {U"", TermSequence::Incomplete},
        {U"[", TermSequence::Incomplete},
        {U"[<0;12", TermSequence::Incomplete},
        {U"[<0;12;5M", TermSequence::Complete},
        {U"[M", TermSequence::Incomplete},
        {U"[M !", TermSequence::Incomplete},
        {U"O", TermSequence::Incomplete},
        {U"a", TermSequence::NotASequence},
        {U"\x1b", TermSequence::NotASequence},
        {U"1", TermSequence::NotASequence},
        {std::u32string(U"[") + std::u32string(40, U'1'), TermSequence::Complete},
    };
    for (const Case& c : cases) EXPECT_EQ(TermSequenceScan(c.rest), c.state) << c.rest.size();
    // The overlong text that scans as complete must decode to nothing, so the two functions have
    // to agree on it.
    EXPECT_EQ(TermEscapeSequence(std::u32string(U"[") + std::u32string(40, U'1')).kind,
              TermInputKind::None);
}

}  // namespace

#else

// Without ncurses the suite still has one test, so a run reports it as skipped instead of leaving
// it out silently.
TEST(TerminalKeysTest, Skipped) {
    GTEST_SKIP() << "the terminal display is not built into this program";
}

#endif
