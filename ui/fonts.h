// fonts.h - the font slots (up to 7, the last added is current), the font set-up file
// "QXFONT.PPN" and the fonts given to controls.
#pragma once
#include "core/types.h"
#include "platform/winsys/types.h"

enum : u16 { FONT_SLOTS = 7, FACE_MAX = 31 };
struct FontSlot {
    i16 cellHeight = 0, cellWidth = 0;
    i16 weight = 400;
    char face[FACE_MAX + 1] = {};
};
// height or width -1: measured as for CharCell; weight 0 = 400, 1 = 700 (others as given).
// Returns the slot number, kNotFound when the seven slots are taken.
u16 FontSlotAdd(i16 cellHeight, i16 cellWidth, i16 weight, StrValue face);
u16 FontSlotCount();
const FontSlot* FontSlotAt(u16 n);  // null when absent
const FontSlot* FontCurrent();      // null when there are no slots
// Reads "QXFONT.PPN" (current folder, then the application folder); 0 when absent or added.
StatusCode FontLoadSetup();
// The font made from a slot: height - 3, width - max(round(width / 16), 1).
uint32_t FontOfSlot(u16 n);
// which: 0 the system font, 1 none (163), 2 the current slot's font (OEM fixed when none).
StatusCode ControlSetFont(WinHandle control, u16 which);
void FontsReset();
