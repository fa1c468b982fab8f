// screenset.h - the controls of a screen's window: one edit or check box per field, with its
// identifier, style, size and font, the labels of the layout, and the moves of text and check
// state between the controls and the fields.
#pragma once
#include "core/types.h"
#include "platform/winsys/types.h"

// Control identifiers: field n is 2000 + n - 1, the label at row r, column k is
// 4000 + r x columns + k.
enum : u16 { ID_FIELD_FIRST = 2000, ID_FIELD_LAST = 2999, ID_LABEL_FIRST = 4000 };
enum : u16 { SETWIN_NO_CONTROLS = 1 };   // ScreenSetWin flag: clear area group 38 only
enum : u16 { AUXSTAT_CHECKBOXES = 16 };  // _AUXSTAT bit: logical fields are check boxes
enum : u16 { FIELDWRITE_CHECK = 0x10, FIELDWRITE_CHECKED = 0x01 };

StatusCode ScreenSetWin(u16 flags);
StatusCode FieldControlCreate(u16 n, i16 x, i16 y);
// The control's text in the field's storage form; undefined with the field's status, or 124
// when the control does not exist.  T
StrValue FieldControlRead(WinHandle window, u16 id);
StatusCode FieldControlWrite(u16 n, StrValue display, u16 flags);
StatusCode FieldControlFocus(u16 id);  // 32 when the current screen changed meanwhile
void FieldControlSelect(u16 id);
// The bottom-right corner of the current field's control (screen pixels), or the mouse
// position; y in the low 16 bits, x in the high 16 bits.
u32 FieldHelpPosition();
// A right-aligned static label at a grid position in the TopWindow (font 2); an older control
// with its identifier is destroyed first. Returns the label, 0 when it cannot be made.
WinHandle ScreenLabelCreate(i16 row, i16 column, StrValue text);
// The pixel width of an edit showing n characters.
i16 FieldEditPixels(u16 characters);
