// terminal_keys.h - what a key read from the terminal means for the window system (private to
// the terminal display). ncurses reports special keys by code and name, characters by value;
// the escape sequences it does not know (a mouse report in a form its TERM does not name, a key
// its terminfo lacks) are read here.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/winsys/queue.h"

enum class TermInputKind { None, Key, Typed, Escape, Mouse, Resize };
enum class TermMouseAction { Press, Release, WheelUp, WheelDown };
struct TermInput {
    TermInputKind kind = TermInputKind::None;
    WsKeyInput key;     // Key
    uint8_t typed = 0;  // Typed: a Windows-1252 byte
    // Mouse: the left button pressed or released, or the wheel turned, on a terminal cell
    // (0-based).
    TermMouseAction mouse = TermMouseAction::Press;
    int row = 0, column = 0;
};

// A special key: its ncurses code and the name ncurses gives it ("kEND5" is Ctrl+End).
TermInput TermSpecialKey(int code, std::string_view name);
// A character: its Unicode code point.
TermInput TermCharacter(uint32_t ch);

// What follows an Escape so far, as read: the rest of a sequence still to come, a whole one,
// or no sequence at all (the Escape key, then a character of its own).
enum class TermSequence { Incomplete, Complete, NotASequence };
TermSequence TermSequenceScan(std::u32string_view rest);
// A whole sequence after its Escape ("[<0;12;5M", "[M" and three bytes, "[1;5F", "OP"): a
// press or release of the left button, a turn of the wheel, a key, or None (another button, a
// key of no use here, a sequence not known). Never the Escape key.
TermInput TermEscapeSequence(std::u32string_view rest);
