// screenset_test.cpp - the field controls of a screen's window: which fields get one, their
// identifiers, styles and sizes, reading and writing them, focus and selection, and where
// help pop-ups go.
#include "screen/screenset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/tempstack.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "screen/screen_fixture.h"
#include "ui/window.h"

namespace {

// Each case opens a dialog-type window, builds a screen definition from a parameter text and an
// array of fields, and starts an instance of it. That alone leaves the window without field
// controls: ScreenSetWin creates them, so a case calls it before it looks for a child window.
// Field n then has the control with identifier ID_FIELD_FIRST + n - 1, and the checks go through
// the window system's own calls (styles, rectangles, text, selection) or through the FieldControl
// functions. The definition, the instance and the current field are shared state that the screen
// functions reach without a handle, so the latest Open decides what they act on.
class ScreenSet : public ScreenTest {
  protected:
    // The order matters: the window comes first, then the definition, and the instance is made
    // from the definition that ScreenBuild has just made current. The fields are matched by
    // position to the names in FD$, so both lists need the same order and length.
    WinHandle Open(const std::string& params, std::vector<ScreenField> fields) {
        WinHandle w = WinOpen(KIND_DIALOGX, 0, StrLit("T"), 0, 24, 8, DialogWindowProc);
        ScreenDefinition partial;
        partial.fieldCount = static_cast<u16>(fields.size());
        partial.params = V(params);
        EXPECT_EQ(ScreenBuild(partial, fields.data(), StrLit("T")), 0);
        // The definition counts its users; this adds one for the instance created on the next
        // line.
        ScreenCurrentDefinition()->useCount++;
        EXPECT_EQ(ScreenNewInstance(), 0);
        return w;
    }
    // Storage, edit and display widths are all set to the same number, so a size checked later can
    // be traced back to one value.
    static ScreenField Field(char type, u16 width, u16 row, u16 column = 3) {
        ScreenField f;
        f.type = type;
        f.row = row;
        f.column = column;
        f.storageWidth = f.editWidth = f.displayWidth = width;
        return f;
    }
};

// BOUNDS$ names the first and last field of a range, and both ends belong to it: _3$ to _5$ takes
// out fields 3, 4 and 5, which leaves controls for 1, 2, 6, 7 and 8.
TEST_F(ScreenSet, FieldsInsideTheBoundsGetNoControls) {
    std::vector<ScreenField> fields;
    for (u16 n = 1; n <= 8; ++n) fields.push_back(Field('A', 2, n));
    WinHandle w = Open("FD$=\"_1$,_2$,_3$,_4$,_5$,_6$,_7$,_8$\":BOUNDS$=\"_3$,_5$\"", fields);
    ASSERT_EQ(ScreenSetWin(0), 0);
    std::vector<u16> made;
    // A child lookup that answers 0 means the field has no control, so only the numbers of fields
    // with one are collected.
    for (u16 n = 1; n <= 8; ++n)
        if (WsChildById(w, static_cast<u16>(ID_FIELD_FIRST + n - 1)) != 0) made.push_back(n);
    EXPECT_EQ(made, (std::vector<u16>{1, 2, 6, 7, 8}));
    // Flag 1: no controls at all, area group 38 emptied.
    AreaPush(AREA_LINEQUEUE2, StrLit("x"));
    // This second screen becomes the current one, so the calls below no longer concern the eight
    // fields above.
    Open("FD$=\"_A$\"", {Field('A', 2, 1)});
    EXPECT_EQ(ScreenSetWin(SETWIN_NO_CONTROLS), 0);
    EXPECT_EQ(AreaCount(AREA_LINEQUEUE2), 0);
    // The field itself still exists in the definition; just its control handle stays 0.
    EXPECT_EQ(ScreenGetField(1).control, 0u);
    EXPECT_EQ(ScreenCurrentDefinition()->setWinFlags, SETWIN_NO_CONTROLS);
}

TEST_F(ScreenSet, ControlStylesSizesAndPlaces) {
    WinHandle w = Open("FD$=\"_P$,_N,_RO$,_L,_H$,_W$\":NOEDIT$=\"_RO$\":HIDDEN$=\"_H$\"",
                       {Field('P', 8, 1), Field('N', 4, 2), Field('A', 4, 3), Field('L', 1, 4),
                        Field('A', 2, 5), Field('A', 30, 6, 1)});
    ASSERT_EQ(ScreenSetWin(0), 0);
    // Takes the field number counted from 1, as in FD$, and answers 0 if that field has no
    // control.
    auto control = [&](u16 n) { return WsChildById(w, static_cast<u16>(ID_FIELD_FIRST + n - 1)); };
    u32 common = STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP | EDIT_AUTOHSCROLL;
    // The disabled bit is masked out here, so the comparison holds whether field 1 is enabled or
    // not; the other fields are compared with all their bits.
    EXPECT_EQ(WsStyle(control(1)) & ~STYLE_DISABLED, common | EDIT_PASSWORD);
    EXPECT_EQ(WsStyle(control(2)), common | EDIT_RIGHT);
    EXPECT_EQ(WsStyle(control(3)), common | EDIT_READONLY);
    EXPECT_EQ(WsStyle(control(4)), common | EDIT_RIGHT);  // an edit without check boxes
    EXPECT_EQ(WsClassName(control(4)), "EDIT");
    EXPECT_EQ(control(5), 0u);  // hidden
    EXPECT_EQ(WsExStyle(control(1)), EXSTYLE_CLIENTEDGE);
    EXPECT_EQ(WsSendMessage(control(1), EDIT_GETLIMITTEXT), 8);
    // Display width 25 (30 cut to the 26 - 0 - 1 columns of the layout) at 9-pixel cells.
    WsPoint origin = WsClientToScreen(w, WsPoint{0, 0});
    // 25 cells of 9 pixels would be 225; the control is 4 pixels narrower, as with the longer
    // widths in EditWidthInPixels.
    WsRect r = WsWindowRect(control(6));
    EXPECT_EQ(r.width(), 221);
    EXPECT_EQ(r.height(), 26);
    EXPECT_EQ(r.left - origin.x, 1);  // at least 1
    EXPECT_EQ(r.top - origin.y, GridY(6));
    // A field in column 3 starts 2 pixels to the left of its grid position, whereas the one in
    // column 1 is held at pixel 1.
    WsRect p = WsWindowRect(control(1));
    EXPECT_EQ(p.left - origin.x, GridX(3) - 2);
    // Typed characters show as password characters.
    WsSetText(control(1), "secret");
    // The view gives what the user sees, one mark for each of the six characters, while the text
    // set in the control is "secret".
    EXPECT_EQ(WsDescribe(control(1)).text, "******");
    EXPECT_TRUE(WsDescribe(control(2)).rightAligned || WsText(control(2)).empty());
}

// Up to 15 characters the width is 9 pixels each (10 gives 90, 15 gives 135), but never under 15
// pixels, which covers 1 and 0. Longer fields get less than full cells: 16 gives 140 instead of
// 144, and 30 gives 262 instead of 270.
TEST_F(ScreenSet, EditWidthInPixels) {
    struct Case {
        u16 characters;
        i16 pixels;
    } cases[] = {{30, 262}, {10, 90}, {16, 140}, {15, 135}, {1, 15}, {0, 15}};
    for (const Case& c : cases) EXPECT_EQ(FieldEditPixels(c.characters), c.pixels) << c.characters;
}

// A field of n characters shows all n, full or not, although its control's client area is
// narrower than n cells for most n (the font is narrower than its cell).
TEST_F(ScreenSet, EveryFieldShowsAllItsCharacters) {
    const u16 widths[] = {1, 6, 10, 16, 25};
    std::vector<ScreenField> fields;
    std::string names;
    for (u16 i = 0; i < std::size(widths); ++i) {
        fields.push_back(Field('A', widths[i], static_cast<u16>(i + 1), 1));
        // Builds the list _F0$,_F1$ and so on, with a comma before every name but the first.
        names += std::string(i ? "," : "") + "_F" + std::to_string(i) + "$";
    }
    WinHandle w = Open("FD$=\"" + names + "\":BEGINFLD%=0", fields);
    ASSERT_EQ(ScreenSetWin(0), 0);
    // Holds 36 different characters, more than the widest field needs, so a text that has scrolled
    // by one position cannot pass for the right one.
    const std::string digits = "1234567890abcdefghijklmnopqrstuvwxyz";
    for (u16 i = 0; i < std::size(widths); ++i) {
        SCOPED_TRACE(widths[i]);
        WinHandle control = WsChildById(w, static_cast<u16>(ID_FIELD_FIRST + i));
        ASSERT_NE(control, 0u);
        std::string full = digits.substr(0, widths[i]);
        // An edit with EDIT_AUTOHSCROLL may scroll its text to keep the caret in view. Putting the
        // caret behind the last character of a full field is therefore the hardest case: one
        // missing column would push the first character out.
        WsSetFocus(control);
        WsSetText(control, full);
        WsEditSelect(control, widths[i], widths[i]);  // the caret after the last character
        WsControlView v = WsDescribe(control);
        EXPECT_EQ(v.columns, widths[i]);
        EXPECT_EQ(v.text, full);
        EXPECT_EQ(v.caret, widths[i]);
    }
}

TEST_F(ScreenSet, FirstFieldIsReadOnlyAndLogicalFieldsBecomeCheckBoxes) {
    // The flag has to be set before ScreenSetWin, which picks the control class; without it a
    // logical field becomes an edit, as in ControlStylesSizesAndPlaces.
    WordSet(SV_AUXSTAT, AUXSTAT_CHECKBOXES);
    WinHandle w = Open("FD$=\"_K$,_L\":BEGINFLD%=2", {Field('A', 4, 1), Field('L', 1, 2)});
    ASSERT_EQ(ScreenSetWin(0), 0);
    EXPECT_NE(WsStyle(WsChildById(w, ID_FIELD_FIRST)) & EDIT_READONLY, 0u);  // field 1
    WinHandle box = WsChildById(w, ID_FIELD_FIRST + 1);
    EXPECT_EQ(WsClassName(box), "BUTTON");
    EXPECT_EQ(WsWindowRect(box).width(), 36);
    EXPECT_EQ(FieldControlWrite(2, StrLit("Y"), FIELDWRITE_CHECK | FIELDWRITE_CHECKED), 0);
    EXPECT_EQ(WsSendMessage(box, BUTTON_GETCHECK), CHECK_ON);
    // A check box is read back by its state as "1", not as the "Y" that was written.
    EXPECT_EQ(S(FieldControlRead(w, ID_FIELD_FIRST + 1)), "1");
}

TEST_F(ScreenSet, ReadingConvertsToTheStorageForm) {
    WinHandle w = Open("FD$=\"_P#,_C$\"", {Field('2', 8, 1), Field('C', 5, 2)});
    ASSERT_EQ(ScreenSetWin(0), 0);
    WsSetText(WsChildById(w, ID_FIELD_FIRST), "12.5");
    WsSetText(WsChildById(w, ID_FIELD_FIRST + 1), "12");
    // The storage form fills the field's width: type 2 gives two decimals aligned right in 8
    // characters, and type C fills 12 with zeros on the right up to 5.
    EXPECT_EQ(S(FieldControlRead(w, ID_FIELD_FIRST)), "   12.50");
    EXPECT_EQ(S(FieldControlRead(w, ID_FIELD_FIRST + 1)), "12000");
    // Two different failures: an identifier past the last of the two fields is out of bounds,
    // while a known field whose control was destroyed gives an undefined value.
    EXPECT_EQ(StrStatus(FieldControlRead(w, ID_FIELD_FIRST + 5)), DATAOUTBOUND);
    WsDestroyWindow(WsChildById(w, ID_FIELD_FIRST));
    EXPECT_EQ(StrStatus(FieldControlRead(w, ID_FIELD_FIRST)), UNDEFWARNING);
    // Writing to a field whose control is gone writes nothing and fails nothing.
    EXPECT_EQ(ScreenPutValue(VALUE_UPDATE, 1, StrLit("3")), 0);
    // The current buffer still takes the value, converted to the storage form, although there is
    // no control to show it.
    EXPECT_EQ(S(ScreenRawValue(1, BUFFER_CURRENT)), "    3.00");
}

TEST_F(ScreenSet, SelectingAFieldMakesItCurrentAndSelectsItsText) {
    WinHandle w = Open("FD$=\"_A$,_B$\"", {Field('A', 4, 1), Field('A', 4, 2)});
    ASSERT_EQ(ScreenSetWin(0), 0);
    WinShow();
    WinHandle b = WsChildById(w, ID_FIELD_FIRST + 1);
    WsSetText(b, "abcd");
    // The whole text gets selected, from 0 up to the position behind the fourth character.
    FieldControlSelect(ID_FIELD_FIRST + 1);
    EXPECT_EQ(ScreenCurrentInstance()->currentField, 2);
    WsSelection s = WsEditSelection(b);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.end, 4);
    FieldControlSelect(ID_FIELD_FIRST + 200);  // beyond 80: the current field
    EXPECT_EQ(ScreenCurrentInstance()->currentField, 2);
    EXPECT_EQ(FieldControlFocus(ID_FIELD_FIRST + 1), 0);
    EXPECT_EQ(WsFocus(), b);
    // Help pop-ups: the current control's bottom-right corner, y low and x high.
    WordSet(SV_LASTKEY, KEYCLASS_ENTER);
    WsRect r = WsWindowRect(b);
    // A corner at x 60 and y 50 would give 60 * 65536 + 50 = 3932210.
    EXPECT_EQ(FieldHelpPosition(), (static_cast<u32>(r.right) << 16) | static_cast<u32>(r.bottom));
    WordSet(SV_LASTKEY, KEYCLASS_OTHER);  // after a click: the mouse position
    WsPoint m = WinCursorPos();
    EXPECT_EQ(FieldHelpPosition(), (static_cast<u32>(m.x) << 16) | static_cast<u32>(m.y));
}

}  // namespace
