// input.h - what the drawing displays share in turning a person's input into the window
// system's events: typed characters, clicks, scroll bars and the wheel, and Escape on the main
// window. Scripts type
// through the same path, so that a script's typing is a person's.
#pragma once
#include <cstdint>

#include "platform/display/compose.h"
#include "platform/winsys/queue.h"

// A typed character (a Windows-1252 byte): letters, digits and the blank arrive as the key
// that types them (so key handlers see them, as on a keyboard), any other as the character.
// False when no window takes input.
bool InputTyped(uint8_t ansi);
// A click of the left button at a screen pixel; a double click is a click, then the double.
enum class ClickKind { Single, Double };
void InputClick(WsPoint at, ClickKind kind);
// A press on a cell of the screen: on a scroll bar it scrolls the bar's window (an arrow a line,
// the track a page) and is no click; true when it was on a bar.
bool InputBarPress(const CellGrid& grid, int row, int column);
// The wheel turned over a screen pixel by `lines` (negative: up): the window under it, or the
// nearest window holding it that scrolls (its own vertical bar, or a list), scrolls by lines.
void InputWheel(WsPoint at, int lines);
// Escape. On the main window (WsSetMainWindow) alone, no other window open, it closes that
// window as its close box would: how a terminal, which has no close box, ends the program.
// Elsewhere (a dialog, a screen, a box) it is the key.
void InputEscape();
