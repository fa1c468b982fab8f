// controls.h - the standard controls by identifier, and how each control looks.
// Push button and check box ("BUTTON"), edit ("EDIT"), label ("STATIC"), list box ("LISTBOX").
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/winsys/types.h"

// --- by identifier in a parent ---
WinHandle WsDialogItem(WinHandle parent, uint16_t id);
bool WsSetItemText(WinHandle parent, uint16_t id, std::string_view text);
std::string WsItemText(WinHandle parent, uint16_t id);
void WsCheckButton(WinHandle parent, uint16_t id, int check);
int WsButtonChecked(WinHandle parent, uint16_t id);

// --- list boxes ---
int WsListAdd(WinHandle list, std::string_view item);  // index of the new item
int WsListCount(WinHandle list);
std::string WsListItem(WinHandle list, int index);
int WsListSelection(WinHandle list);  // -1 for none
void WsListSelect(WinHandle list, int index);
int WsListItemTop(WinHandle list, int index);  // pixel row of an item in the list's client area

// --- edits ---
struct WsSelection {
    int start = 0, end = 0;  // start <= end
};
WsSelection WsEditSelection(WinHandle edit);
void WsEditSelect(WinHandle edit, int start, int end);  // end -1: to the end of the text

// How a control looks, for displays: what to draw inside its rectangle.
enum class WsViewKind { Window, PushButton, CheckBox, Edit, MultiEdit, Static, ListBox };
struct WsControlView {
    WsViewKind kind = WsViewKind::Window;
    std::string text;                // caption, label, or the edit's shown text
    bool checked = false;            // check boxes
    bool pressed = false;            // push buttons shown pressed
    int caret = -1;                  // edits: caret column within the shown text
    int selectionStart = 0;          // edits: the selected columns within the shown text,
    int selectionEnd = 0;            //   from start up to (not including) end
    bool rightAligned = false;       // edits: the text stands at the right end
    std::vector<std::string> lines;  // multi-line edits and list boxes: the rows shown
    int selected = -1;               // list boxes: row of the selection within `lines`
    int columns = 0;                 // visible width in characters
};
WsControlView WsDescribe(WinHandle window);
