// checkbox.cpp - check boxes of the "BUTTON" class: the plain style leaves the check state to
// its owner (the runtime toggles it itself), the automatic style flips it on every click.
#include "platform/winsys/window_record.h"

int WsButtonCheckState(WinHandle w);
void WsButtonSetCheckState(WinHandle w, int check);

bool WsIsCheckBox(uint32_t style) {
    uint32_t type = style & BUTTON_TYPEMASK;
    return type == BUTTON_CHECKBOX || type == BUTTON_AUTOCHECKBOX;
}

void WsCheckBoxClicked(WinHandle w) {
    if ((WsStyle(w) & BUTTON_TYPEMASK) != BUTTON_AUTOCHECKBOX) return;
    WsButtonSetCheckState(w, WsButtonCheckState(w) == CHECK_ON ? CHECK_OFF : CHECK_ON);
}

WsControlView WsCheckBoxView(WinHandle w) {
    WsControlView v;
    v.kind = WsViewKind::CheckBox;
    v.text = WsText(w);
    v.checked = WsButtonCheckState(w) == CHECK_ON;
    v.columns = WsVisibleColumns(w);
    return v;
}
