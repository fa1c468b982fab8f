// sdl_keys.h - SDL keys to the window system's keys (private to the SDL display). Keys that
// type text arrive as text instead; these are the keys that do not.
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/winsys/queue.h"

// The key for a pressed SDL key with its modifiers; none for a key that types text (unless
// Ctrl is held) or that the window system does not know.
std::optional<WsKeyInput> SdlKeyOf(SDL_Keycode key, Uint16 modifiers);
