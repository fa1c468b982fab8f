// geometry.h - the character cell, the ScreenLayout (default and override copies), the grid
// arithmetic of columns and rows, and the FixedScreenSize that stands for the screen.
#pragma once
#include "core/types.h"
#include "platform/winsys/types.h"

struct ScreenLayout {
    i16 columns = 0, rows = 0, left = 0, top = 0, bottom = 0, spacing = 0;
};
ScreenLayout LayoutGet();  // the copy in force
ScreenLayout LayoutDefault();
ScreenLayout LayoutOverride();
void LayoutSetDefault(i16 columns, i16 rows);
void LayoutSetOverride(i16 columns, i16 rows);  // -1 = leave; columns 0 switches it off
void LayoutSetMargins(i16 left, i16 top, i16 bottom, i16 spacing);  // -1 = leave
void LayoutReset();  // 26 x 8, margins 0, no override

// The character cell: from the current font slot, else measured from the system font.
WsSize CharCell();

// Grid arithmetic in pixels.
i16 GridX(i16 column);                         // -1: right of the last column
i16 GridXRight(i16 column);                    // counted from the right
i16 GridWidth(i16 columns);                    // -1: columns + left margin
i16 GridY(i16 row);                            // -1: below the last row
i16 GridYBottom(i16 row);                      // counted from the bottom
i16 GridHeight(i16 rows);                      // -1: rows + top + bottom margins
WsSize GridClientSize(i16 columns, i16 rows);  // -1 = the layout's

// FixedScreenSize: replaces the desktop work area while its height is non-zero.
void SetFixedScreenSize(u16 width, u16 height);
WsSize FixedScreenSize();
WsSize ScreenSize();  // the fixed size when set, else the work area

// round(a / b) with halves away from zero.
i32 RoundDiv(i32 a, i32 b);
