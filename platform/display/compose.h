// compose.h - the screen as a grid of character cells, each with the character it shows and
// the part of a window it belongs to; what the terminal and SDL displays draw. Built from the
// window system alone, with the same cell mapping as the screen dump.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winsys/types.h"

// The part of a window a cell shows; each display gives every role its colours.
enum class CellRole : uint8_t {
    Desktop,         // no window
    Frame,           // a top-level window's border
    Title,           // the title of a window that is not active
    TitleActive,     // the title of the window that holds the focus
    Client,          // a window's background and its labels
    Button,          // a push button or a check box
    ButtonFocus,     // the focused one
    ButtonPressed,   // a push button held down
    Field,           // an edit
    FieldFocus,      // the focused edit
    FieldReadOnly,   // an edit that takes no typing (a value shown, not asked for)
    Selection,       // the selected item of a list box
    FieldSelection,  // selected text of an edit (still part of its field)
    List,            // list-box items
    ScrollBar,       // a scroll bar's track and arrows
    ScrollThumb,     // its thumb
    Disabled,        // a disabled control, or the title of a disabled window
};
inline constexpr int kCellRoleCount = static_cast<int>(CellRole::Disabled) + 1;

struct Cell {
    char32_t ch = U' ';  // a Unicode character (texts are converted from Windows-1252)
    CellRole role = CellRole::Desktop;
    bool operator==(const Cell&) const = default;
};

// A scroll bar as drawn: its window, its first cell and its length in cells (the arrows at
// its ends included), and the cell of its thumb counted from the first.
struct CellBar {
    WinHandle window = 0;
    bool vertical = true;
    int row = 0, column = 0;
    int length = 0;
    int thumb = 0;
};

struct CellGrid {
    int columns = 0, rows = 0;
    std::vector<Cell> cells;  // row by row
    // The screen pixel each cell stands for (the middle of what it shows), row by row: where a
    // click on the cell lands. A window's frame takes a cell of its own around its client area,
    // so cells and pixels do not map by a plain division.
    std::vector<WsPoint> points;
    int caretRow = -1, caretColumn = -1;  // the typing caret of the focused edit; -1: none
    bool caretAfter = false;    // the caret follows the cell's character (the end of a full field)
    std::vector<CellBar> bars;  // in the order drawn

    CellGrid() = default;
    CellGrid(int columnCount, int rowCount)
        : columns(columnCount),
          rows(rowCount),
          cells(size_t(columnCount) * rowCount),
          points(size_t(columnCount) * rowCount) {}
    WsPoint point(int row, int column) const { return points[size_t(row) * columns + column]; }
    Cell& at(int row, int column) { return cells[size_t(row) * columns + column]; }
    const Cell& at(int row, int column) const { return cells[size_t(row) * columns + column]; }
    bool contains(int row, int column) const {
        return row >= 0 && row < rows && column >= 0 && column < columns;
    }
};

// The visible top-level windows, bottom first, over a desktop of columns x rows cells.
CellGrid ComposeScreen(int columns, int rows);

// The cells it takes to show every visible top-level window whole (columns x rows); with an
// area (pixels), only the windows that lie inside it count.
WsSize ScreenExtent();
WsSize ScreenExtent(WsRect within);

// The cell a control's edge at `pixels` (from its parent's client origin) stands in: the
// nearest cell boundary, so that a control set a pixel or two before a column (a field
// beside its label) starts in that column. Shared by the drawing displays and the dump.
int NearestCell(int pixels, int cell);

// A window title fitted to `room` characters: runs of blanks become one and, when it is still
// too long, trailing fields of a title made of fields separated by '|' are left out whole
// before the rest is cut, after a whole word when that loses at most a quarter of the room,
// and ends in an ellipsis (Windows-1252 0x85) that shows it was cut. Windows-1252 bytes.
std::string FitTitle(std::string_view title, int room);

// The lines of a window's text, split at LF with every CR dropped (there is always one).
std::vector<std::string> SplitLines(std::string_view text);

// The character a Windows-1252 byte shows as: its Unicode form, or '?' for a control byte.
char32_t CellCharOf(unsigned char ansi);

// What a press on a scroll bar's cell asks: the scroll message (MSG_VSCROLL or MSG_HSCROLL) and
// request (an arrow a line, the track before or after the thumb a page) for the bar's window;
// no window when the cell shows no bar.
struct BarPress {
    WinHandle window = 0;
    uint32_t message = 0;
    uint16_t request = 0;
};
BarPress BarPressAt(const CellGrid& grid, int row, int column);

// The rectangle of cells that differ between two grids of the same size (empty: none).
struct CellSpan {
    int top = 0, left = 0, bottom = 0, right = 0;  // bottom and right exclusive
    bool empty() const { return bottom <= top || right <= left; }
};
CellSpan CellChanges(const CellGrid& before, const CellGrid& after);
