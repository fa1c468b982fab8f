// controls.cpp - the standard controls reached by identifier, and their typed helpers.
// Each helper sends the control the message its class understands.
#include "platform/winsys/controls.h"

#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"

// Wraps control messages in typed calls, so that callers need not pack or cast parameters. The
// item helpers first resolve the identifier through WsDialogItem and act on the handle it gives,
// while the list and edit helpers take the control's handle directly. Where a message carries the
// address of a local or a parameter, the control must be done with it before WsSendMessage
// returns.
WinHandle WsDialogItem(WinHandle parent, uint16_t id) {
    return WsChildById(parent, id);
}

bool WsSetItemText(WinHandle parent, uint16_t id, std::string_view text) {
    return WsSetText(WsDialogItem(parent, id), text);
}

std::string WsItemText(WinHandle parent, uint16_t id) {
    return WsText(WsDialogItem(parent, id));
}

void WsCheckButton(WinHandle parent, uint16_t id, int check) {
    WsSendMessage(WsDialogItem(parent, id), BUTTON_SETCHECK, static_cast<WParam>(check), 0);
}

int WsButtonChecked(WinHandle parent, uint16_t id) {
    return static_cast<int>(WsSendMessage(WsDialogItem(parent, id), BUTTON_GETCHECK));
}

int WsListAdd(WinHandle list, std::string_view item) {
    // Index 0 is a valid answer, so a handle that is no window gets LIST_ERR instead.
    if (!WsIsWindow(list)) return static_cast<int>(LIST_ERR);
    return static_cast<int>(
        WsSendMessage(list, LIST_ADDSTRING, 0, reinterpret_cast<LParam>(&item)));
}

int WsListCount(WinHandle list) {
    return static_cast<int>(WsSendMessage(list, LIST_GETCOUNT));
}

std::string WsListItem(WinHandle list, int index) {
    // Stays empty when the list writes nothing into it.
    std::string out;
    WsSendMessage(list, LIST_GETTEXT, static_cast<WParam>(index), reinterpret_cast<LParam>(&out));
    return out;
}

int WsListSelection(WinHandle list) {
    if (!WsIsWindow(list)) return -1;
    return static_cast<int>(WsSendMessage(list, LIST_GETCURSEL));
}

void WsListSelect(WinHandle list, int index) {
    // An index of -1 becomes a WParam with all bits set, which narrows back to -1 as an int.
    WsSendMessage(list, LIST_SETCURSEL, static_cast<WParam>(static_cast<intptr_t>(index)), 0);
}

WsSelection WsEditSelection(WinHandle edit) {
    int from = 0, to = 0;
    WsSendMessage(edit, EDIT_GETSEL, reinterpret_cast<WParam>(&from),
                  reinterpret_cast<LParam>(&to));
    return WsSelection{from, to};
}

void WsEditSelect(WinHandle edit, int start, int end) {
    WsSendMessage(edit, EDIT_SETSEL, static_cast<WParam>(static_cast<intptr_t>(start)), end);
}
