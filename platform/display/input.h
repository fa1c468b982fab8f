// input.h - what the drawing displays share in turning a person's input into the window
// system's events: typed characters, clicks, and Escape on the main window. Scripts type
// through the same path, so that a script's typing is a person's.
#pragma once
#include <cstdint>

#include "platform/winsys/queue.h"

// A typed character (a Windows-1252 byte): letters, digits and the blank arrive as the key
// that types them (so key handlers see them, as on a keyboard), any other as the character.
// False when no window takes input.
bool InputTyped(uint8_t ansi);
// A click of the left button at a screen pixel; a double click is a click, then the double.
enum class ClickKind { Single, Double };
void InputClick(WsPoint at, ClickKind kind);
// Escape. On the main window (WsSetMainWindow) alone, no other window open, it closes that
// window as its close box would: how a terminal, which has no close box, ends the program.
// Elsewhere (a dialog, a screen, a box) it is the key.
void InputEscape();
