// button.cpp - the "BUTTON" class: push buttons (plain, default, owner-drawn, image) and the
// dispatch to check boxes, which share the class. A click notifies the parent last, because
// the parent may destroy the button while it handles the click.
#include "platform/winsys/navigate.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window_record.h"

namespace {

struct ButtonData : WsControlData {
    int check = CHECK_OFF;
    bool pressed = false;
    LResult image = 0;  // an image button's ImageHandle
};

void Clicked(WinHandle w) {
    if (WsIsCheckBox(WsStyle(w))) WsCheckBoxClicked(w);
    WsNotifyParent(w, BUTTON_CLICKED);
}

bool IsModifier(uint16_t vk) {
    return vk == KEY_SHIFT || vk == KEY_CONTROL;
}

// The keys of a focused push button: Enter presses it, Tab and the arrows move the focus on,
// and every other key is the window's (Escape closes it), as if the window had the focus.
LResult PushButtonKey(WinHandle w, uint16_t vk, LParam lp) {
    if (vk == KEY_RETURN) {
        Clicked(w);
        return 0;
    }
    if (IsModifier(vk) || WsNavigateFrom(w, vk, WsKeyDown(KEY_SHIFT))) return 0;
    if (WinHandle top = WsTopLevelOf(w); top != w) WsSendMessage(top, MSG_KEYDOWN, vk, lp);
    return 0;
}

}  // namespace

int WsButtonCheckState(WinHandle w) {
    ButtonData* d = WsDataOf<ButtonData>(w);
    return d ? d->check : CHECK_OFF;
}

void WsButtonSetCheckState(WinHandle w, int check) {
    if (ButtonData* d = WsDataOf<ButtonData>(w)) d->check = check;
    WsNotifyDisplay();
}

LResult WsButtonProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_CREATE) {
        if (WsWindowRecord* r = WsFind(w)) r->data = std::make_unique<ButtonData>();
        return 0;
    }
    ButtonData* d = WsDataOf<ButtonData>(w);
    if (!d) return WsDefaultProc(w, m, wp, lp);
    switch (m) {
        case BUTTON_GETCHECK:
            return d->check;
        case BUTTON_SETCHECK:
            WsButtonSetCheckState(w, static_cast<int>(wp));
            return 0;
        case BUTTON_GETSTATE:
            return d->check | (d->pressed ? 4 : 0);
        case BUTTON_SETSTATE:
            d->pressed = wp != 0;
            WsNotifyDisplay();
            return 0;
        case BUTTON_CLICK:
            Clicked(w);
            return 0;
        case BUTTON_GETIMAGE:
            return d->image;
        case BUTTON_SETIMAGE: {
            LResult previous = d->image;
            d->image = lp;
            WsNotifyDisplay();
            return previous;
        }
        case MSG_LBUTTONDOWN:
        case MSG_LBUTTONDBLCLK:
            d->pressed = true;
            WsSetFocus(w);
            return 0;
        case MSG_LBUTTONUP: {
            if (!d->pressed) return 0;
            d->pressed = false;
            WsRect r = WsClientRect(w);
            WsPoint at = PointOfParam(lp);
            if (at.x >= 0 && at.y >= 0 && at.x < r.width() && at.y < r.height())
                Clicked(w);  // released on the button
            else
                WsNotifyDisplay();
            return 0;
        }
        case MSG_KEYDOWN:
            if (wp == KEY_SPACE) {
                d->pressed = true;
                WsNotifyDisplay();
                return 0;
            }
            if (!WsIsCheckBox(WsStyle(w))) return PushButtonKey(w, static_cast<uint16_t>(wp), lp);
            return 0;
        case MSG_KEYUP:
            if (wp != KEY_SPACE || !d->pressed) return 0;
            d->pressed = false;
            Clicked(w);
            return 0;
        case MSG_CHAR:
            return 0;
        default:
            return WsDefaultProc(w, m, wp, lp);
    }
}

WsControlView WsButtonView(WinHandle w) {
    if (WsIsCheckBox(WsStyle(w))) return WsCheckBoxView(w);
    WsControlView v;
    v.kind = WsViewKind::PushButton;
    v.text = WsText(w);
    if (ButtonData* d = WsDataOf<ButtonData>(w)) v.pressed = d->pressed;
    v.columns = WsVisibleColumns(w);
    return v;
}
