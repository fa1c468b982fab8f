// edit_data.h - the state shared by the single-line and the multi-line edit (private).
// Both kinds keep their text in the window record, so the window text is the edit text.
#pragma once
#include "platform/winsys/window_record.h"

struct EditData : WsControlData {
    int anchor = 0, caret = 0;  // selection from anchor to caret
    int limit = 30000;
    int scroll = 0;  // first shown character (single-line) or first shown column (multi-line)
    int topLine = 0;
    char passwordChar = 0;
};
EditData* EditOf(WinHandle w);
