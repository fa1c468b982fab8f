// screenset.cpp - ScreenSetWin and the field controls: one edit or check box per field with
// its identifier, style, size and font; reading, writing, focusing and selecting them; the
// labels of a layout; and where help pop-ups are placed.
#include "screen/screenset.h"

#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/types.h"
#include "platform/winsys/constants.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen_internal.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

constexpr u16 kFontCurrentSlot = 2;
constexpr u16 kLastFieldSelectable = 80;
constexpr i16 kMinEditPixels = 15;
constexpr u16 kCheckBoxCells = 4;
constexpr StatusCode kScreenChanged = 32;  // FieldControlFocus: another screen became current

u16 FieldIdOf(u16 n) {
    return static_cast<u16>(ID_FIELD_FIRST + n - 1);
}

// The style of field n's control.
u32 FieldStyle(const ScreenDefinition& def, const ScreenField& f, u16 n) {
    // A logical field gets its right alignment here, before the chain below, so it keeps it even
    // when it is read-only. Other right-aligned types reach EDIT_RIGHT only in the last branch and
    // lose it when the field is read-only.
    u32 style = STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP | EDIT_AUTOHSCROLL;
    if (f.type == 'L') style |= EDIT_RIGHT;
    if (f.editMode == EDITMODE_READONLY || n == def.firstField)
        style |= EDIT_READONLY;
    else if (f.type == 'P')
        style |= EDIT_PASSWORD;
    else if (TypeIsRightAligned(f.type))
        style |= EDIT_RIGHT;
    return style;
}

// The _AUXSTAT bit is read at each call and not remembered with the field, so it has to stay the
// same between creating a control and writing to it.
bool IsCheckBox(const ScreenField& f) {
    return f.type == 'L' && WordTest(SV_AUXSTAT, AUXSTAT_CHECKBOXES);
}

// Both ends are included and field numbers start at 1. A range whose end lies before its start
// creates nothing, which ScreenSetWin relies on. The first failure stops the loop and leaves the
// controls made so far in place.
StatusCode CreateRange(u16 from, u16 to) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    for (u16 n = from; def != nullptr && n <= to; ++n) {
        const ScreenField& f = def->fields[n - 1];
        // The control starts a quarter of a character left of its grid column, 2 pixels with
        // 8-pixel cells, but never left of pixel 1.
        i16 x = static_cast<i16>(GridX(static_cast<i16>(f.column)) - CharCell().width / 4);
        if (x < 1) x = 1;
        StatusCode status = FieldControlCreate(n, x, GridY(static_cast<i16>(f.row)));
        if (status != 0) return status;
    }
    return 0;
}

// Falls back to the top window while there is no current instance or its window is not yet set.
WinHandle ScreenWindow() {
    ScreenInstance* inst = ScreenCurrentInstance();
    return inst != nullptr && inst->window != 0 ? inst->window : WinTop();
}

}  // namespace

i16 FieldEditPixels(u16 n) {
    i32 w = CharCell().width;
    // Tens of characters, rounded up only when the last digit is above 5: 15 gives 1, 16 gives 2.
    i32 q = n / 10 + (n % 10 > 5 ? 1 : 0);
    // Each ten after the first takes off half a character. With 8-pixel cells, 20 characters give
    // 160 - 4 = 156 pixels and 10 give exactly 80. Below 6 characters q is 0, so half a character
    // is added instead: 5 give 44, and 1 gives 12, which the minimum raises to 15.
    i32 pixels = static_cast<i32>(n) * w - (q - 1) * (w / 2);
    if (pixels < kMinEditPixels) pixels = kMinEditPixels;
    return static_cast<i16>(pixels > 0x7fff ? 0x7fff : pixels);
}

StatusCode ScreenSetWin(u16 flags) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    Assert(def != nullptr, StrLit("ScreenSetWin"));
    if (def == nullptr) return SCREENSTRUCTERR;
    def->setWinFlags = static_cast<u8>(flags);
    if (flags & SETWIN_NO_CONTROLS) {
        AreaTruncate(AREA_LINEQUEUE2, 0);
        return 0;
    }
    // With bounds set, the fields from boundsFirst to boundsLast get no control here. Bounds 3 to
    // 5 in a screen of 8 fields create 1 to 2 and 6 to 8; when the bounds start at 1 the first
    // range is 1 to 0 and empty.
    if (def->boundsFirst == 0) return CreateRange(1, def->fieldCount);
    StatusCode status = CreateRange(1, static_cast<u16>(def->boundsFirst - 1));
    if (status == 0) status = CreateRange(static_cast<u16>(def->boundsLast + 1), def->fieldCount);
    return status;
}

// A control that cannot be made leaves the field without one: its value buffer still works.
StatusCode FieldControlCreate(u16 n, i16 x, i16 y) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    ScreenField* f = CurrentField(n);
    if (def == nullptr || f == nullptr) return BadFieldStatus();
    if (f->editMode == EDITMODE_HIDDEN) return 0;
    WinHandle parent = ScreenWindow();
    WsSize cell = CharCell();
    bool check = IsCheckBox(*f);
    WsCreateParams p;
    p.className = check ? kButtonClass : kEditClass;
    p.style = FieldStyle(*def, *f, n);
    p.exStyle = check ? 0u : static_cast<u32>(EXSTYLE_CLIENTEDGE);
    p.x = x;
    p.y = y;
    p.width = check ? static_cast<int>(kCheckBoxCells) * cell.width
                    : static_cast<int>(FieldEditPixels(f->displayWidth));
    p.height = cell.height;
    p.parent = parent;
    p.id = FieldIdOf(n);
    // Creating a field's control again replaces the earlier one, so that a lookup by identifier
    // cannot find the old window.
    if (WinHandle old = WsChildById(parent, p.id)) WsDestroyWindow(old);
    WinHandle control = WsCreateWindow(p);
    // Stored even when it is 0, so the field does not keep the handle of the control just
    // destroyed.
    f->control = control;
    if (control == 0) return 0;
    if (check) {
        SubclassControl(control, SUBCLASS_CHECKBOX);
    } else {
        WsSendMessage(control, EDIT_SETLIMITTEXT, f->editWidth, 0);
        ControlSetFont(control, kFontCurrentSlot);
        SubclassControl(control, SUBCLASS_EDIT);
    }
    return 0;
}

StrValue FieldControlRead(WinHandle window, u16 id) {
    TempScope scope;
    u16 n = static_cast<u16>(id - ID_FIELD_FIRST + 1);
    // The field is looked up in the current definition, whichever window is passed, so the screen
    // of that window must be current. An identifier below 2000 would wrap around in the
    // subtraction above and is rejected here before n is used.
    ScreenField* f = id >= ID_FIELD_FIRST ? CurrentField(n) : nullptr;
    if (f == nullptr) return scope.Return(StrUndefined(BadFieldStatus()));
    if (f->status != 0) return scope.Return(StrUndefined(f->status));
    WinHandle control = WsChildById(window, id);
    if (control == 0) control = f->control;
    if (control == 0 || !WsIsWindow(control)) return scope.Return(StrUndefined(UNDEFWARNING));
    std::string text = WsText(control);
    // StorageForm gets at most editWidth characters, whatever the control holds.
    if (text.size() > f->editWidth) text.resize(f->editWidth);
    StrValue typed = StrCopy(StrMake(text.data(), static_cast<u32>(text.size())));
    char type = f->type == 'P' ? 'A' : f->type;
    return scope.Return(StorageForm(type, typed, f->storageWidth));
}

// A value shown in the field that has the focus is selected, as on entering the field, so that
// what is typed next replaces it (a dialog that fills its fields once the cursor is in the
// first one, a record read while the cursor stays in its field).
StatusCode FieldControlWrite(u16 n, StrValue display, u16 flags) {
    ScreenField* f = CurrentField(n);
    // A field without a live control counts as success, since its value is kept in the instance's
    // buffer.
    if (f == nullptr || f->control == 0 || !WsIsWindow(f->control)) return 0;
    StrValue text = display.defined() ? display : StrLit("");
    WsSetText(f->control, std::string_view(text.text, text.length));
    if (WsFocus() == f->control && !IsCheckBox(*f)) WsEditSelect(f->control, 0, -1);
    if (flags & FIELDWRITE_CHECK)
        WsSendMessage(f->control, BUTTON_SETCHECK,
                      (flags & FIELDWRITE_CHECKED) ? CHECK_ON : CHECK_OFF, 0);
    return 0;
}

StatusCode FieldControlFocus(u16 id) {
    // Setting the focus runs the focus events of the controls before it returns, and these can
    // make another screen current. Comparing the numbers tells the caller that its own screen is
    // no longer the current one.
    u16 before = ScreenCurrentNumber();
    WinHandle control = WsChildById(ScreenWindow(), id);
    if (control != 0) WsSetFocus(control);
    return ScreenCurrentNumber() != before ? kScreenChanged : 0;
}

void FieldControlSelect(u16 id) {
    ScreenInstance* inst = ScreenCurrentInstance();
    if (inst == nullptr) return;
    u16 n = static_cast<u16>(id - (ID_FIELD_FIRST - 1));
    // Identifier 2005 means field 6. An identifier below 2000, or one beyond field 80 such as
    // 2080, selects the current field instead, or field 1 when there is none.
    if (id < ID_FIELD_FIRST || n > kLastFieldSelectable)
        n = inst->currentField > 0 ? inst->currentField : 1;
    if (n != inst->currentField) ScreenGoField(n);
    WinHandle control = WsChildById(ScreenWindow(), static_cast<u16>(ID_FIELD_FIRST - 1 + n));
    if (control != 0) WsEditSelect(control, 0, -1);
}

u32 FieldHelpPosition() {
    ScreenInstance* inst = ScreenCurrentInstance();
    ScreenField* f = inst != nullptr ? CurrentField(inst->currentField) : nullptr;
    WsPoint p = WinCursorPos();
    // The corner of the control is used only when the last key had a class of its own; after any
    // other key, or without a live control, the mouse position stays.
    if (WordGet(SV_LASTKEY) != KEYCLASS_OTHER && f != nullptr && f->control != 0 &&
        WsIsWindow(f->control)) {
        WsRect r = WsWindowRect(f->control);
        p = WsPoint{r.right, r.bottom};
    }
    // Each coordinate is cut to 16 bits before the two are joined, so a negative y cannot spill
    // into the half of x. The point 300,200 gives 0x012C00C8.
    return (static_cast<u32>(static_cast<u16>(p.x)) << 16) | static_cast<u16>(p.y);
}

WinHandle ScreenLabelCreate(i16 row, i16 column, StrValue text) {
    // ScreenLoad creates the labels before it makes the new instance, so ScreenWindow could still
    // answer with the window of the previous screen.
    WinHandle parent = WinTop();
    if (parent == 0 || !text.defined()) return 0;
    WsSize cell = CharCell();
    // With 80 columns the label at row 3, column 10 gets 4000 + 240 + 10 = 4250. The number
    // depends on the layout in force, so the screen size has to be applied before labels are made.
    i32 id = ID_LABEL_FIRST + static_cast<i32>(row) * LayoutGet().columns + column;
    WsCreateParams p;
    p.className = kStaticClass;
    p.text = std::string(text.text, text.length);
    p.style = STYLE_CHILD | STYLE_VISIBLE | STATIC_RIGHT;
    p.x = GridX(column);
    p.y = GridY(row);
    p.width = static_cast<int>(text.length) * cell.width;
    p.height = cell.height;
    p.parent = parent;
    p.id = static_cast<u16>(id < 0 ? 0 : id > 0xffff ? 0xffff : id);
    if (WinHandle old = WsChildById(parent, p.id)) WsDestroyWindow(old);
    WinHandle label = WsCreateWindow(p);
    if (label != 0) ControlSetFont(label, kFontCurrentSlot);
    return label;
}
