// report_window.h - the report window: the console device's output shown in a read-only
// multi-line edit under an optional row of buttons, run modally until the user closes it.
#pragma once
#include "core/types.h"

enum : u16 {
    REPORTWIN_NO_BUTTONS = 1,  // no button row: the edit takes the whole window
    REPORTWIN_FIRST_BUTTON = 3000,
};

// Shows the text of the open temporary file `slot`. Escape closes the window; a button
// stores its number (identifier - 3000) in _CUREDFLD and closes it. 0, 146 for a text of
// more than 67 108 863 bytes, 130 when the file cannot be read, 179 when the window cannot
// be made.
StatusCode ReportWindowShow(u16 slot, u16 flags);
