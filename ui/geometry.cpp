// geometry.cpp - the ScreenLayout copies and their setters, the character cell, the grid of
// columns and rows in pixels, and the screen size that every sizing decision uses.
#include "ui/geometry.h"

#include "platform/winsys/fonts.h"
#include "platform/winsys/window.h"
#include "ui/fonts.h"

namespace {

// Turns grid columns and rows, counted from 1, into pixels. One shared state holds two layout
// copies and the fixed screen size; the grid functions read the copy in force through LayoutGet
// and multiply by the cell from CharCell. The products are formed in 64 bits, and most results are
// then narrowed to 16. CharCell follows the current font slot, so adding a slot changes the pixels
// that an unchanged layout gives.
const ScreenLayout kStartLayout{26, 8, 0, 0, 0, 0};

struct Geometry {
    ScreenLayout defaults = kStartLayout;
    ScreenLayout override;
    WsSize fixed;
};

Geometry& G() {
    static Geometry g;
    return g;
}

// An override with 0 columns is off, whatever its rows and margins hold. The reference is to the
// live copy, so LayoutSetMargins changes whichever copy is picked here.
ScreenLayout& InForce() {
    return G().override.columns != 0 ? G().override : G().defaults;
}

// rows x cell height scaled by the line spacing, in 64 bits: layouts come from files, and
// their product may not fit 32 bits.
i32 ScaledRows(i32 rows, const ScreenLayout& l) {
    int64_t product = int64_t{rows} * CharCell().height * (100 + int64_t{l.spacing});
    // Adding 50 before the division by 100 rounds, and working on the magnitude sends halves away
    // from zero for negative rows too. 8 rows of 19 pixels at spacing 10 give 16720, then 16770 /
    // 100 = 167.
    int64_t magnitude = (product < 0 ? -product : product) + 50;
    return static_cast<i32>(product < 0 ? -(magnitude / 100) : magnitude / 100);
}

// n x cell width, in 64 bits for the same reason.
i32 ScaledColumns(i32 columns) {
    return static_cast<i32>(int64_t{columns} * CharCell().width);
}

}  // namespace

i32 RoundDiv(i32 a, i32 b) {
    if (b == 0) return 0;
    if (b < 0) a = -a, b = -b;
    // The sign is taken off first because integer division truncates towards zero: -5 / 2 becomes
    // -((5 + 1) / 2) = -3.
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

ScreenLayout LayoutGet() {
    return InForce();
}
ScreenLayout LayoutDefault() {
    return G().defaults;
}
ScreenLayout LayoutOverride() {
    return G().override;
}

void LayoutSetDefault(i16 columns, i16 rows) {
    G().defaults.columns = columns;
    G().defaults.rows = rows;
}

void LayoutSetOverride(i16 columns, i16 rows) {
    ScreenLayout& o = G().override;
    // With these three at 0 the copy starts again from the defaults, so a value passed as -1 comes
    // from there: over 26 x 8, columns 40 and rows -1 give 40 x 8.
    if (o.left == 0 && o.top == 0 && o.spacing == 0) o = G().defaults;
    if (columns != -1) {
        o.columns = columns;
        if (columns == 0) o.left = 0;
    }
    if (rows != -1) {
        o.rows = rows;
        if (rows == 0) o.top = o.bottom = o.spacing = 0;
    }
}

void LayoutSetMargins(i16 left, i16 top, i16 bottom, i16 spacing) {
    ScreenLayout& l = InForce();
    if (left != -1) l.left = left;
    if (top != -1) l.top = top;
    if (bottom != -1) l.bottom = bottom;
    if (spacing != -1) l.spacing = spacing;
}

void LayoutReset() {
    G().defaults = kStartLayout;
    G().override = ScreenLayout{};
}

WsSize CharCell() {
    if (const FontSlot* f = FontCurrent()) return WsSize{f->cellWidth, f->cellHeight};
    WsTextMetrics m = WsFontMetrics(FONT_SYSTEM);
    return WsSize{m.averageWidth + 1, m.height + 3};
}

i16 GridX(i16 column) {
    ScreenLayout l = LayoutGet();
    if (column == -1) return static_cast<i16>(ScaledColumns(l.columns) + 1);
    // With cell width 8 and left margin 2, column 3 starts at (3 + 2 - 1) * 8 + 1 = 33.
    return static_cast<i16>(ScaledColumns(column + l.left - 1) + 1);
}

i16 GridXRight(i16 column) {
    ScreenLayout l = LayoutGet();
    // The cap keeps the difference from going below 0, as GridX would take -1 for its special
    // value.
    return GridX(static_cast<i16>(l.columns - (column < l.columns ? column : l.columns)));
}

i16 GridWidth(i16 columns) {
    ScreenLayout l = LayoutGet();
    if (columns == -1) columns = static_cast<i16>(l.columns + l.left);
    return static_cast<i16>(ScaledColumns(columns));
}

i16 GridY(i16 row) {
    ScreenLayout l = LayoutGet();
    if (row == -1) return static_cast<i16>(ScaledRows(l.rows, l) + 1);
    return static_cast<i16>(ScaledRows(row + l.top - 1, l) + 1);
}

i16 GridYBottom(i16 row) {
    ScreenLayout l = LayoutGet();
    return GridY(static_cast<i16>(l.rows + l.bottom - row));
}

i16 GridHeight(i16 rows) {
    ScreenLayout l = LayoutGet();
    if (rows == -1) rows = static_cast<i16>(l.rows + l.top + l.bottom);
    return static_cast<i16>(ScaledRows(rows, l));
}

WsSize GridClientSize(i16 columns, i16 rows) {
    ScreenLayout l = LayoutGet();
    if (columns == -1) columns = l.columns;
    if (rows == -1) rows = l.rows;
    // A count of 0 stays 0 and gets no margins.
    int width = columns == 0 ? 0 : ScaledColumns(columns + l.left);
    int height = rows == 0 ? 0 : ScaledRows(rows + l.top + l.bottom, l);
    return WsSize{width, height};
}

void SetFixedScreenSize(u16 width, u16 height) {
    G().fixed = WsSize{width, height};
}
WsSize FixedScreenSize() {
    return G().fixed;
}

WsSize ScreenSize() {
    // The height alone decides; a fixed width with height 0 is ignored.
    if (G().fixed.height != 0) return G().fixed;
    WsRect area = WsWorkArea();
    return WsSize{area.width(), area.height()};
}
