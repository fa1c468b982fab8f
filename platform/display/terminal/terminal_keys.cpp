// terminal_keys.cpp - terminal keys to window-system keys: the special keys ncurses names
// (with the xterm modifier digit for Shift and Ctrl: "kEND5" is Ctrl+End, "kUP2" Shift+Up),
// control characters as Ctrl and a letter, typed characters as Windows-1252 bytes, and the
// escape sequences ncurses leaves unread (mouse reports, keys its terminfo lacks).
#include "platform/display/terminal/terminal_keys.h"

#include <string>
#include <vector>

#include "platform/os/os.h"

namespace {

// The window system's key numbers, named before curses.h takes the same names as macros.
namespace vk {
constexpr uint16_t Back = KEY_BACK, Tab = KEY_TAB, Return = KEY_RETURN;
constexpr uint16_t Prior = KEY_PRIOR, Next = KEY_NEXT, End = KEY_END, Home = KEY_HOME;
constexpr uint16_t Left = KEY_LEFT, Up = KEY_UP, Right = KEY_RIGHT, Down = KEY_DOWN;
constexpr uint16_t Delete = KEY_DELETE, F1 = KEY_F1, RBracket = KEY_RBRACKET;
}  // namespace vk

// --- escape sequences ---

constexpr size_t kLongestSequence = 32;  // longer: not a sequence this display reads
constexpr char32_t kCsi = U'[', kSs3 = U'O';
constexpr char32_t kX10Mouse = U'M';  // "[M" and three bytes: button, column, row, each + 32
constexpr int kX10Offset = 32;
constexpr int kMouseButtonBits = 3;  // 0 left, 1 middle, 2 right, 3 released (X10)
constexpr int kMouseReleased = 3;
constexpr int kMouseModifierBits = 4 | 8 | 16;  // Shift, Alt, Ctrl held
constexpr int kMouseMotion = 32;
constexpr int kMouseWheel = 64;  // with button 0 up, 1 down

bool IsFinalByte(char32_t c) {
    return c >= 0x40 && c <= 0x7e;
}
bool IsParameterByte(char32_t c) {
    return c >= 0x20 && c <= 0x3f;
}

// The numbers of a CSI sequence's parameters ("1;5" is {1, 5}); an empty one is 0.
std::vector<int> Numbers(std::u32string_view params) {
    std::vector<int> out(1, 0);
    for (char32_t c : params) {
        if (c == U';')
            out.push_back(0);
        else if (c >= U'0' && c <= U'9' && out.back() < 10000)
            out.back() = out.back() * 10 + int(c - U'0');
        else
            return {};
    }
    return out;
}

TermInput MouseReport(int button, int column, int row, bool released) {
    TermInput in;
    if ((button & kMouseMotion) || column < 1 || row < 1) return in;
    int which = button & ~kMouseModifierBits & kMouseButtonBits;
    TermMouseAction action = released ? TermMouseAction::Release : TermMouseAction::Press;
    if (button & kMouseWheel) {
        if (released || which > 1) return in;  // a wheel has no release; sideways: none
        action = which == 0 ? TermMouseAction::WheelUp : TermMouseAction::WheelDown;
    } else if (which == kMouseReleased) {
        action = TermMouseAction::Release;
    } else if (which != 0) {
        return in;  // the middle or right button
    }
    in.kind = TermInputKind::Mouse;
    in.mouse = action;
    in.row = row - 1;
    in.column = column - 1;
    return in;
}

TermInput KeyOf(uint16_t key, int modifier) {
    TermInput in;
    in.kind = TermInputKind::Key;
    int mods = modifier >= 2 ? modifier - 1 : 0;  // xterm: 1 + (Shift 1, Alt 2, Ctrl 4)
    in.key = WsKeyInput{key, (mods & 1) != 0, (mods & 4) != 0};
    return in;
}

// The final letter of an arrow, Home, End or F1..F4 key ("[A", "[1;5F", "OP").
uint16_t LetterKey(char32_t final) {
    switch (final) {
        case U'A':
            return vk::Up;
        case U'B':
            return vk::Down;
        case U'C':
            return vk::Right;
        case U'D':
            return vk::Left;
        case U'H':
            return vk::Home;
        case U'F':
            return vk::End;
        case U'P':
        case U'Q':
        case U'R':
        case U'S':
            return uint16_t(vk::F1 + (final - U'P'));
        case U'M':
            return vk::Return;  // the keypad's Enter
        default:
            return 0;
    }
}

// The number of a "[n~" key.
uint16_t TildeKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return vk::Home;
        case 3:
            return vk::Delete;
        case 4:
        case 8:
            return vk::End;
        case 5:
            return vk::Prior;
        case 6:
            return vk::Next;
        default:
            break;
    }
    if (n >= 11 && n <= 15) return uint16_t(vk::F1 + (n - 11));       // F1..F5
    if (n >= 17 && n <= 21) return uint16_t(vk::F1 + 5 + (n - 17));   // F6..F10
    if (n == 23 || n == 24) return uint16_t(vk::F1 + 10 + (n - 23));  // F11, F12
    return 0;
}

// "[" parameters final: a mouse report (SGR "<b;x;yM", urxvt "b;x;yM") or a key.
TermInput CsiSequence(std::u32string_view body) {
    char32_t final = body.back();
    std::u32string_view params = body.substr(0, body.size() - 1);
    bool sgr = !params.empty() && params.front() == U'<';
    std::vector<int> n = Numbers(sgr ? params.substr(1) : params);
    if (n.empty()) return TermInput{};
    if (sgr && n.size() == 3 && (final == U'M' || final == U'm'))
        return MouseReport(n[0], n[1], n[2], final == U'm');
    if (sgr) return TermInput{};
    if (n.size() == 3 && final == U'M') return MouseReport(n[0] - kX10Offset, n[1], n[2], false);
    int modifier = n.size() >= 2 ? n[1] : 0;
    if (final == U'~') {
        uint16_t key = TildeKey(n[0]);
        return key != 0 ? KeyOf(key, modifier) : TermInput{};
    }
    if (final == U'Z') return KeyOf(vk::Tab, 2);  // Shift+Tab
    uint16_t key = final == U'M' ? 0 : LetterKey(final);
    return key != 0 ? KeyOf(key, modifier) : TermInput{};
}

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

TermSequence TermSequenceScan(std::u32string_view rest) {
    if (rest.empty()) return TermSequence::Incomplete;
    if (rest[0] != kCsi && rest[0] != kSs3) return TermSequence::NotASequence;
    if (rest.size() >= kLongestSequence) return TermSequence::Complete;
    if (rest[0] == kSs3)
        return rest.size() >= 2 ? TermSequence::Complete : TermSequence::Incomplete;
    if (rest.size() >= 2 && rest[1] == kX10Mouse)  // its three bytes may be anything
        return rest.size() >= 5 ? TermSequence::Complete : TermSequence::Incomplete;
    for (size_t i = 1; i < rest.size(); ++i)
        if (!IsParameterByte(rest[i])) return TermSequence::Complete;
    return TermSequence::Incomplete;
}

TermInput TermEscapeSequence(std::u32string_view rest) {
    if (TermSequenceScan(rest) != TermSequence::Complete || rest.size() >= kLongestSequence)
        return TermInput{};
    if (rest[0] == kSs3) {
        uint16_t key = LetterKey(rest[1]);
        return key != 0 ? KeyOf(key, 0) : TermInput{};
    }
    if (rest.size() == 5 && rest[1] == kX10Mouse)
        return MouseReport(int(rest[2]) - kX10Offset, int(rest[3]) - kX10Offset,
                           int(rest[4]) - kX10Offset, false);
    if (!IsFinalByte(rest.back())) return TermInput{};
    return CsiSequence(rest.substr(1));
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
