// keynames.cpp - script key names to virtual keys with their Shift and Ctrl state. A name may
// carry the prefixes "Shift+" and "Ctrl+"; "ShiftTab" and "CtrlEnd" are names of their own.
#include "platform/display/keynames.h"

#include <cctype>
#include <string>

namespace {

// Turns the written name of a key into a virtual key with its Shift and Ctrl state. The name is
// put in capitals, its prefixes are stripped into flags, and the rest is looked up in the table,
// then as a function key, then as a single letter or digit. A name that fits none of these gives
// no value.
struct KeyName {
    const char* name;
    uint16_t vk;
    bool shift, ctrl;
};

// Names here must be in capitals, since they are compared exactly with a name already capitalised.
const KeyName kKeys[] = {
    {"ENTER", KEY_RETURN, false, false},  {"TAB", KEY_TAB, false, false},
    {"SHIFTTAB", KEY_TAB, true, false},   {"ESC", KEY_ESCAPE, false, false},
    {"ESCAPE", KEY_ESCAPE, false, false}, {"SPACE", KEY_SPACE, false, false},
    {"UP", KEY_UP, false, false},         {"DOWN", KEY_DOWN, false, false},
    {"LEFT", KEY_LEFT, false, false},     {"RIGHT", KEY_RIGHT, false, false},
    {"PGUP", KEY_PRIOR, false, false},    {"PGDN", KEY_NEXT, false, false},
    {"HOME", KEY_HOME, false, false},     {"END", KEY_END, false, false},
    {"CTRLEND", KEY_END, false, true},    {"BACKSPACE", KEY_BACK, false, false},
    {"DELETE", KEY_DELETE, false, false}, {"DEL", KEY_DELETE, false, false},
    {"]", KEY_RBRACKET, false, false},
};

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::optional<WsKeyInput> BaseKey(const std::string& name) {
    for (const KeyName& k : kKeys)
        if (name == k.name) return WsKeyInput{k.vk, k.shift, k.ctrl};
    // Asks for two characters, so that a lone "F" falls through to the letter.
    if (name.size() >= 2 && name[0] == 'F') {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
            n = n * 10 + (name[i] - '0');
        }
        // "F12" gives KEY_F1 + 11, while "F0" and "F13" are refused.
        if (n >= 1 && n <= 12)
            return WsKeyInput{static_cast<uint16_t>(KEY_F1 + n - 1), false, false};
        return std::nullopt;
    }
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return WsKeyInput{static_cast<uint16_t>(name[0]), false, false};
    return std::nullopt;
}

}  // namespace

std::optional<WsKeyInput> KeyByName(std::string_view name) {
    std::string n = Upper(name);
    bool shift = false, ctrl = false;
    // Loops so that prefixes may come in either order.
    for (;;) {
        if (n.rfind("SHIFT+", 0) == 0)
            shift = true, n.erase(0, 6);
        else if (n.rfind("CTRL+", 0) == 0)
            ctrl = true, n.erase(0, 5);
        else
            break;
    }
    std::optional<WsKeyInput> key = BaseKey(n);
    if (!key) return std::nullopt;
    // Adds to the state the name itself carries: "Ctrl+ShiftTab" keeps the Shift of its table
    // entry.
    key->shift = key->shift || shift;
    key->ctrl = key->ctrl || ctrl;
    return key;
}
