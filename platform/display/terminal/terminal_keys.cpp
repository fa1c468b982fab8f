// terminal_keys.cpp - terminal keys to window-system keys: the special keys ncurses names
// (with the xterm modifier digit for Shift and Ctrl: "kEND5" is Ctrl+End, "kUP2" Shift+Up),
// control characters as Ctrl and a letter, and typed characters as Windows-1252 bytes.
#include "platform/display/terminal/terminal_keys.h"

#include <string>

#include "platform/os/os.h"

namespace {

// The window system's key numbers, named before curses.h takes the same names as macros.
namespace vk {
constexpr uint16_t Back = KEY_BACK, Tab = KEY_TAB, Return = KEY_RETURN;
constexpr uint16_t Prior = KEY_PRIOR, Next = KEY_NEXT, End = KEY_END, Home = KEY_HOME;
constexpr uint16_t Left = KEY_LEFT, Up = KEY_UP, Right = KEY_RIGHT, Down = KEY_DOWN;
constexpr uint16_t Delete = KEY_DELETE, F1 = KEY_F1, RBracket = KEY_RBRACKET;
}  // namespace vk

}  // namespace

#include <curses.h>

namespace {

TermInput Of(TermInputKind kind) {
    TermInput in;
    in.kind = kind;
    return in;
}

TermInput Key(uint16_t vk, bool shift = false, bool ctrl = false) {
    TermInput in;
    in.kind = TermInputKind::Key;
    in.key = WsKeyInput{vk, shift, ctrl};
    return in;
}

// The extended names of keys with modifiers: base name, then the modifier digit.
struct NamedKey {
    const char* name;
    uint16_t vk;
};
const NamedKey kNamed[] = {
    {"kUP", vk::Up},     {"kDN", vk::Down},   {"kLFT", vk::Left},
    {"kRIT", vk::Right}, {"kHOM", vk::Home},  {"kEND", vk::End},
    {"kNXT", vk::Next},  {"kPRV", vk::Prior}, {"kDC", vk::Delete},
};

// xterm's modifier digit: 1 + (Shift 1, Alt 2, Ctrl 4).
TermInput Modified(std::string_view name) {
    for (const NamedKey& k : kNamed) {
        std::string_view base = k.name;
        if (name.size() != base.size() + 1 || name.substr(0, base.size()) != base) continue;
        int digit = name.back() - '0';
        if (digit < 2 || digit > 8) return TermInput{};
        int mods = digit - 1;
        return Key(k.vk, (mods & 1) != 0, (mods & 4) != 0);
    }
    return TermInput{};
}

}  // namespace

TermInput TermSpecialKey(int code, std::string_view name) {
    switch (code) {
        case KEY_RESIZE:
            return Of(TermInputKind::Resize);
        case KEY_MOUSE:
            return Of(TermInputKind::Mouse);
        default:
            break;
    }
    if (code >= KEY_F(1) && code <= KEY_F(12)) return Key(uint16_t(vk::F1 + code - KEY_F(1)));
    if (code >= KEY_F(13) && code <= KEY_F(24))  // xterm: Shift+F1 .. Shift+F12
        return Key(uint16_t(vk::F1 + code - KEY_F(13)), true);
    switch (code) {
        case KEY_UP:
            return Key(vk::Up);
        case KEY_DOWN:
            return Key(vk::Down);
        case KEY_LEFT:
            return Key(vk::Left);
        case KEY_RIGHT:
            return Key(vk::Right);
        case KEY_PPAGE:
            return Key(vk::Prior);
        case KEY_NPAGE:
            return Key(vk::Next);
        case KEY_HOME:
            return Key(vk::Home);
        case KEY_END:
            return Key(vk::End);
        case KEY_BTAB:
            return Key(vk::Tab, true);
        case KEY_ENTER:
            return Key(vk::Return);
        case KEY_BACKSPACE:
            return Key(vk::Back);
        case KEY_DC:
            return Key(vk::Delete);
        case KEY_SLEFT:
            return Key(vk::Left, true);
        case KEY_SRIGHT:
            return Key(vk::Right, true);
        case KEY_SHOME:
            return Key(vk::Home, true);
        case KEY_SEND:
            return Key(vk::End, true);
        case KEY_SR:
            return Key(vk::Up, true);
        case KEY_SF:
            return Key(vk::Down, true);
        default:
            return Modified(name);
    }
}

TermInput TermCharacter(uint32_t ch) {
    switch (ch) {
        case 9:
            return Key(vk::Tab);
        case 10:
        case 13:
            return Key(vk::Return);
        case 27:
            return Of(TermInputKind::Escape);
        case 8:
        case 127:
            return Key(vk::Back);
        case 29:  // Ctrl+]
            return Key(vk::RBracket, false, true);
        default:
            break;
    }
    if (ch >= 1 && ch <= 26) return Key(uint16_t('A' + ch - 1), false, true);  // Ctrl+letter
    if (ch < 32) return TermInput{};
    int ansi = OsAnsiOfCodePoint(ch);
    if (ansi < 0) return TermInput{};  // no Windows-1252 form: not typed
    TermInput in;
    in.kind = TermInputKind::Typed;
    in.typed = static_cast<uint8_t>(ansi);
    return in;
}
