// controls.h - the window side of screens: the window procedures of screen, dialog and main
// windows, the edit and check-box subclasses, push buttons and the "Ok" button, button grids,
// control attributes, the maintenance and capture dialog, and the progress pop-up names.
#pragma once
#include "core/hooks.h"
#include "core/types.h"
#include "platform/winsys/types.h"

// --- window procedures ---
LResult ScreenWindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam);
LResult DialogWindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam);
LResult MainWindowProc(WinHandle window, u32 message, WParam wParam, LParam lParam);

// --- subclasses ---
enum : u16 { SUBCLASS_EDIT = 1, SUBCLASS_CHECKBOX = 3 };
enum : u16 { COMPAT_NO_SUBCLASS = 512 };  // _COMPAT bit: controls keep their own procedure
void SubclassControl(WinHandle control, u16 kind);
void ToggleCheck(WinHandle control);

// --- buttons ---
enum : u16 { ID_OK_BUTTON = 3100, ID_BUTTON_BAR = 3000, ID_MENU_BUTTONS = 1500 };
// A menu window whose entries take pages: its buttons to the previous and the next page, the
// last two of the 256 menu button identifiers (PgUp and PgDn on the window press them).
enum : u16 {
    ID_MENU_PAGE_PREVIOUS = ID_MENU_BUTTONS + 254,
    ID_MENU_PAGE_NEXT = ID_MENU_BUTTONS + 255,
};
WinHandle ButtonCreate(WinHandle parent, i16 x, i16 y, i16 width, i16 height, StrValue text,
                       u16 id);
// Reads (attribute -1) or sets a control's attribute; returns the stored one (-1: none).
using AttributeHandler = i16 (*)(WinHandle window, u16 id, i16 attribute);
enum : u16 { BUTTON_FLAG_IMAGE = 2 };  // the text names a bitmap file
WinHandle ButtonCreateEx(WinHandle parent, i16 x, i16 y, i16 width, i16 height, StrValue text,
                         u16 id, i16 attribute, u16 flags, AttributeHandler handler);
void OkButtonAdd(WinHandle window);
// The attribute handler of the current screen's attribute table.
i16 ControlAttribute(WinHandle window, u16 id, i16 attribute);

// --- button grids ---
enum : u16 { GRID_FIT_ROWS = 1, GRID_FIT_COLUMNS = 2, GRID_NO_LEFT_OFFSET = 4 };
struct ButtonGridRequest {
    i16 width = 0, height = 0;                // the room available, pixels
    u16 count = 0;                            // buttons
    i16 columns = -1, rows = -1;              // -1: automatic
    i16 buttonWidth = -1, buttonHeight = -1;  // -1: 200 and 50
    u16 flags = 0;
};
struct ButtonGrid {
    i16 columns = 0, rows = 0;
    i16 buttonWidth = 0, buttonHeight = 0;
    i16 gapX = 0, gapY = 0;
    i16 offsetX = 0, offsetY = 0;  // half the gaps
};
ButtonGrid ButtonGridLayout(const ButtonGridRequest& request);
// A laid-out grid fitted to the screen's character cells, where the displays draw it: buttons
// one cell high and of one width, wide enough for the longest caption ("[ caption ]") when the
// room allows (fewer columns than laid out when not), a blank column between them and at the
// sides, and a blank row between rows when there is room for it. The sizes are whole cells,
// in pixels.
ButtonGrid ButtonGridCells(const ButtonGrid& grid, const ButtonGridRequest& request,
                           u16 longestCaption);
// The top-left corner of button k (0-based) filled row by row; the layout's left margin
// (unless GRID_NO_LEFT_OFFSET) and top margin are added as pixels.
WsPoint ButtonGridPosition(const ButtonGrid& grid, u16 k, u16 flags);
// "text/#n" alone gives n and leaves "text"; a list beginning with "/" gives the n of its first
// entry and leaves the rest of the list; otherwise -1 and the list unchanged. `list` is a view
// into the given text.
i16 ButtonGridParse(StrValue* list);

// --- maintenance and capture dialogs ---
// An AcceptRun request (fewer than 4 entries, or entry 7 is 8) runs the Accept of its
// parameter record; otherwise a MantDlg window is opened and the document loaded into it.
// handler -1: chosen from the parameters.
StatusCode MantDialogOpen(StrValue moduleText, u16 flags, i16 handler);
// Loads the document of a maintenance dialog into its new window (the maintenance layer).
inline Hook<StatusCode(StrValue moduleText, u16 flags)> MantDocumentLoadHook{
    "maintenance document loader"};

// --- progress pop-ups (names only: no pop-up is shown) ---
StatusCode ProgressPopUp();                    // 148 with the detail "ProgressPopUp"
u16 ProgressPopUpCancel();                     // 0: not cancelled
StatusCode ProgressNoOp(u32 done, u32 total);  // the progress hook of long operations: 0
