// sdl_keys.cpp - the SDL key table: function keys, arrows, page keys, Home / End, Tab, Enter,
// Escape, Backspace and Delete, and with Ctrl the letters and ']'.
#include "platform/display/sdl/sdl_keys.h"

namespace {

// Turns a pressed SDL key and its modifiers into a window system key: function keys by offset,
// then the table by lookup, then letters and digits by offset if Ctrl is held. The first match
// returns.
struct KeyPair {
    SDL_Keycode sdl;
    uint16_t vk;
};
const KeyPair kKeys[] = {
    {SDLK_RETURN, KEY_RETURN}, {SDLK_KP_ENTER, KEY_RETURN}, {SDLK_TAB, KEY_TAB},
    {SDLK_ESCAPE, KEY_ESCAPE}, {SDLK_BACKSPACE, KEY_BACK},  {SDLK_DELETE, KEY_DELETE},
    {SDLK_UP, KEY_UP},         {SDLK_DOWN, KEY_DOWN},       {SDLK_LEFT, KEY_LEFT},
    {SDLK_RIGHT, KEY_RIGHT},   {SDLK_PAGEUP, KEY_PRIOR},    {SDLK_PAGEDOWN, KEY_NEXT},
    {SDLK_HOME, KEY_HOME},     {SDLK_END, KEY_END},         {SDLK_RIGHTBRACKET, KEY_RBRACKET},
};

}  // namespace

std::optional<WsKeyInput> SdlKeyOf(SDL_Keycode key, Uint16 modifiers) {
    bool shift = (modifiers & KMOD_SHIFT) != 0, ctrl = (modifiers & KMOD_CTRL) != 0;
    // Needs both runs of codes to be without gaps: SDLK_F3 is 2 past SDLK_F1, so it gives KEY_F1 +
    // 2.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return WsKeyInput{uint16_t(KEY_F1 + (key - SDLK_F1)), shift, ctrl};
    for (const KeyPair& k : kKeys) {
        if (k.sdl != key) continue;
        if (k.vk == KEY_RBRACKET && !ctrl) return std::nullopt;  // types ']'
        return WsKeyInput{k.vk, shift, ctrl};
    }
    // SDL's letter codes are lowercase even with Shift down, so 'c' gives 'A' + 2, 'C', and Shift
    // shows only in the flag.
    if (ctrl && key >= SDLK_a && key <= SDLK_z)
        return WsKeyInput{uint16_t('A' + (key - SDLK_a)), shift, true};
    if (ctrl && key >= SDLK_0 && key <= SDLK_9)
        return WsKeyInput{uint16_t('0' + (key - SDLK_0)), shift, true};
    return std::nullopt;
}
