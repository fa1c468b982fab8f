// terminal_keys.h - what a key read from the terminal means for the window system (private to
// the terminal display). ncurses reports special keys by code and name, characters by value.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/winsys/queue.h"

enum class TermInputKind { None, Key, Typed, Escape, Mouse, Resize };
struct TermInput {
    TermInputKind kind = TermInputKind::None;
    WsKeyInput key;     // Key
    uint8_t typed = 0;  // Typed: a Windows-1252 byte
    WsPoint at;         // Mouse: the screen pixel clicked
    bool doubleClick = false;
};

// A special key: its ncurses code and the name ncurses gives it ("kEND5" is Ctrl+End).
TermInput TermSpecialKey(int code, std::string_view name);
// A character: its Unicode code point.
TermInput TermCharacter(uint32_t ch);
