// buttongrid.cpp - laying out a grid of buttons in the room available: the button size, the
// columns and rows, shrinking until every button fits, and the gaps between them; and the
// columns marker "text/#n" of a button list.
#include <algorithm>

#include "core/strlist.h"
#include "core/strvalue.h"
#include "screen/controls.h"
#include "ui/geometry.h"

namespace {

constexpr i32 kDefaultWidth = 200, kDefaultHeight = 50, kGap = 6;

i32 RoundedDiv(i32 a, i32 b) {
    return b == 0 ? 0 : RoundDiv(a, b);
}

i16 Narrow(i32 v) {
    return static_cast<i16>(std::clamp<i32>(v, -32768, 32767));
}

struct Work {
    i32 W = 0, H = 0, n = 0;
    i32 width = 0, height = 0, columns = 0, rows = 0;
    bool autoColumns = true, autoRows = true;
};

i32 ColumnsFor(const Work& g) {
    return std::max<i32>(g.W / std::max<i32>(g.width + g.width / 4, 1), 1);
}
i32 RowsFor(const Work& g) {
    return g.H / std::max<i32>(g.height + g.height / 4, 1);
}

// Steps 1 and 2: the button size and the grid it gives.
void FirstGuess(Work& g, const ButtonGridRequest& r) {
    g.width = r.buttonWidth >= 0 ? r.buttonWidth : kDefaultWidth;
    if (!g.autoColumns && g.columns > 0 && g.W < g.width * g.columns)
        g.width = (g.W - g.W / 16) / g.columns;
    g.height = r.buttonHeight >= 0 ? r.buttonHeight : kDefaultHeight;
    if (!g.autoRows && g.rows > 0 && g.H < g.height * g.rows) g.height = (g.H - g.H / 64) / g.rows;
    if (g.autoRows) g.rows = RowsFor(g);
    if (g.autoColumns) {
        g.columns = ColumnsFor(g);
        if (g.columns == 1) g.width = std::max(g.width, g.W - g.W / 4);
    }
}

// Step 3: automatic sizes shrink by a tenth until the grid holds every button (or nothing
// shrinks any more).
void Shrink(Work& g) {
    while (g.columns * g.rows != 0 && g.columns * g.rows < g.n && (g.autoColumns || g.autoRows)) {
        i32 width = g.width, height = g.height;
        if (g.autoColumns) g.width = std::max<i32>(RoundedDiv(g.width * 90, 100), 1);
        if (g.autoRows) g.height = std::max<i32>(RoundedDiv(g.height * 90, 100), 1);
        g.columns = ColumnsFor(g);
        g.rows = RowsFor(g);
        if (g.width == width && g.height == height) break;
    }
}

// Step 4: no empty rows or columns at the end when asked to fit.
void Fit(Work& g, u16 flags) {
    if ((flags & GRID_FIT_ROWS) && g.autoRows)
        while (g.rows > 1 && g.columns * (g.rows - 1) >= g.n) --g.rows;
    if ((flags & GRID_FIT_COLUMNS) && g.autoColumns)
        while (g.columns > 1 && (g.columns - 1) * g.rows >= g.n) --g.columns;
}

// The number after "/#" (or after "/") of an entry; -1 when there is none.
i16 MarkerOf(StrValue entry, u16* textLength) {
    u16 slash = StrFindChar(entry, '/', QuoteAware);
    if (slash == kNotFound) return -1;
    u16 at = static_cast<u16>(slash + 1);
    if (at < entry.length && entry.text[at] == '#') ++at;
    if (at >= entry.length || entry.text[at] < '0' || entry.text[at] > '9') return -1;
    *textLength = slash;
    return StrToInt(StrMid(entry, at, static_cast<u16>(entry.length - at)));
}

}  // namespace

ButtonGrid ButtonGridLayout(const ButtonGridRequest& r) {
    Work g;
    g.W = std::max<i32>(r.width, 0);
    g.H = std::max<i32>(r.height, 0);
    g.n = r.count;
    g.autoColumns = r.columns < 0;
    g.autoRows = r.rows < 0;
    g.columns = r.columns;
    g.rows = r.rows;
    FirstGuess(g, r);
    Shrink(g);
    Fit(g, r.flags);
    ButtonGrid out;
    out.columns = Narrow(g.columns);
    out.rows = Narrow(g.rows);
    out.buttonWidth = Narrow(g.width);
    out.buttonHeight = Narrow(g.height);
    out.gapX = out.gapY = kGap;
    if ((r.flags & GRID_FIT_COLUMNS) && g.columns > 0)
        out.gapX = Narrow(RoundedDiv(g.W - std::min(g.W, g.columns * g.width), g.columns));
    if ((r.flags & GRID_FIT_ROWS) && g.rows > 0)
        out.gapY = Narrow(RoundedDiv(g.H - std::min(g.H, g.rows * g.height), g.rows));
    out.offsetX = static_cast<i16>(out.gapX / 2);
    out.offsetY = static_cast<i16>(out.gapY / 2);
    return out;
}

ButtonGrid ButtonGridCells(const ButtonGrid& grid, const ButtonGridRequest& r, u16 longestCaption) {
    WsSize cell = CharCell();
    i32 across = std::max<i32>(r.width / std::max(cell.width, 1), 1);
    i32 down = std::max<i32>(r.height / std::max(cell.height, 1), 1);
    i32 n = std::max<i32>(r.count, 1);
    i32 need = std::min<i32>(longestCaption + 4, across);
    auto rowWidth = [&](i32 columns) { return columns * need + columns - 1; };
    i32 columns = std::clamp<i32>(grid.columns, 1, n);
    while (columns > 1 && rowWidth(columns) > across) --columns;
    // More columns while the rows overflow and the captions still fit.
    while ((n + columns - 1) / columns > down && columns < n && rowWidth(columns + 1) <= across)
        ++columns;
    // Rows that still overflow the window take more columns with their captions cut: a button
    // below the window's client area could never be pressed.
    while ((n + columns - 1) / columns > down && columns < n && columns + 1 <= (across + 1) / 2)
        ++columns;
    i32 rows = (n + columns - 1) / columns;
    // A blank column at the left where it fits (the focus shows there in a dump), and at the
    // right where it fits too.
    i32 margin = rowWidth(columns) + 1 <= across ? 1 : 0;
    i32 right = rowWidth(columns) + 2 <= across ? 1 : 0;
    i32 width = (across - margin - right - (columns - 1)) / columns;
    i32 pitch = std::clamp<i32>(down / rows, 1, 2);
    ButtonGrid out;
    out.columns = Narrow(columns);
    out.rows = Narrow(rows);
    out.buttonWidth = Narrow(width * cell.width);
    out.buttonHeight = Narrow(cell.height);
    out.gapX = Narrow(cell.width);
    out.gapY = Narrow((pitch - 1) * cell.height);
    out.offsetX = Narrow(margin * cell.width);
    out.offsetY = 0;
    return out;
}

WsPoint ButtonGridPosition(const ButtonGrid& grid, u16 k, u16 flags) {
    i32 columns = std::max<i32>(grid.columns, 1);
    i32 i = k % columns, j = k / columns;
    ScreenLayout layout = LayoutGet();
    i32 x = (grid.buttonWidth + grid.gapX) * i + grid.offsetX;
    if (!(flags & GRID_NO_LEFT_OFFSET)) x += layout.left;
    i32 y = (grid.buttonHeight + grid.gapY) * j + grid.offsetY + layout.top;
    return WsPoint{x, y};
}

i16 ButtonGridParse(StrValue* list) {
    if (list == nullptr || !list->defined() || list->length == 0) return -1;
    u16 textLength = 0;
    if (list->text[0] == '/') {
        StrValue first = ListField(*list, ',', 1);
        i16 n = MarkerOf(first, &textLength);
        if (n < 0) return -1;
        u16 rest = first.length < list->length ? static_cast<u16>(first.length + 1) : first.length;
        *list = StrMid(*list, rest, static_cast<u16>(list->length - rest));
        return n;
    }
    if (ListFieldCount(*list, ',') != 1) return -1;
    i16 n = MarkerOf(*list, &textLength);
    if (n < 0) return -1;
    *list = StrMid(*list, 0, textLength);
    return n;
}
