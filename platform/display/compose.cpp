// compose.cpp - composing the cell grid the drawing displays show: each visible top-level
// window framed with its title, its controls drawn in their cells with the role of each part
// (focus, pressed, selection, disabled), scroll bars, and the caret of the focused edit.
#include "platform/display/compose.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "platform/os/os.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/display_port.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/scroll.h"
#include "platform/winsys/window.h"

namespace {

// Box-drawing characters of frames and the parts of scroll bars.
constexpr char32_t kHorizontal = U'\u2500', kVertical = U'\u2502';
constexpr char32_t kTopLeft = U'\u250c', kTopRight = U'\u2510';
constexpr char32_t kBottomLeft = U'\u2514', kBottomRight = U'\u2518';
constexpr char32_t kTrack = U'\u2591', kThumb = U'\u2588';
constexpr char32_t kArrowUp = U'\u25b2', kArrowDown = U'\u25bc';
constexpr char32_t kArrowLeft = U'\u25c4', kArrowRight = U'\u25ba';
constexpr char32_t kPasswordDot = U'\u2022';

// A half-open range of cells, so width is right - left with no extra 1. Inside gives the
// intersection; for boxes that do not meet, its right may lie left of its left, which is harmless
// because the bounds tests in Put then reject each cell.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // cells, right and bottom exclusive
    Box Inside(const Box& o) const {
        return Box{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                   std::min(bottom, o.bottom)};
    }
};

// Rounds pixels up to whole cells, so a partly used cell still counts: 17 pixels at 8 a cell give
// 3, 16 give 2, 0 gives 0. A cell size of zero or less returns the pixels unchanged instead of
// dividing by it.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : a;
}

// Writes into the grid in painter's order: a later Put replaces the character, the role and any
// caret of an earlier one. Callers therefore draw from back to front, and pass with each call the
// clip that bounds it.
class Painter {
  public:
    explicit Painter(CellGrid& grid) : grid_(grid) {}
    void Put(int row, int col, char32_t ch, CellRole role, const Box& clip) {
        // Cells outside the clip or the grid are dropped silently, so callers may draw past an
        // edge without testing for it.
        if (row < clip.top || row >= clip.bottom || col < clip.left || col >= clip.right) return;
        if (!grid_.contains(row, col)) return;
        grid_.at(row, col) = Cell{ch, role};
        if (owner_) {  // a click on the cell reaches the control drawn in it
            WsPoint& at = grid_.points[size_t(row) * grid_.columns + col];
            // The point already stored is moved only as far as needed. For a control covering
            // pixels 10 to 49, a cell whose point is 52 gets 49. The inner max keeps the upper
            // bound from falling below the lower one for a control of no width, which std::clamp
            // does not allow.
            at.x = std::clamp(at.x, owner_->left, std::max(owner_->left, owner_->right - 1));
            at.y = std::clamp(at.y, owner_->top, std::max(owner_->top, owner_->bottom - 1));
        }
        // A caret set earlier in this cell is dropped, so an edit must put its characters first
        // and call Caret afterwards.
        if (row == grid_.caretRow && col == grid_.caretColumn)
            grid_.caretRow = grid_.caretColumn = -1;  // covered by what is drawn later
    }
    // Windows-1252 text from (row, col), one cell a byte.
    void Text(int row, int col, std::string_view text, CellRole role, const Box& clip) {
        for (size_t i = 0; i < text.size(); ++i)
            Put(row, col + int(i), CellCharOf(static_cast<unsigned char>(text[i])), role, clip);
    }
    void Fill(const Box& b, CellRole role, const Box& clip) {
        for (int r = b.top; r < b.bottom; ++r)
            for (int c = b.left; c < b.right; ++c) Put(r, c, U' ', role, clip);
    }
    // Replaces the point outright, with no clip and no owner. DrawWindow sets a window's points
    // this way before its controls are drawn, and Put then only narrows them.
    void Point(int row, int col, WsPoint at) {
        if (grid_.contains(row, col)) grid_.points[size_t(row) * grid_.columns + col] = at;
    }
    // The screen rectangle of the control being drawn (null: none), which the points of the
    // cells it takes are kept inside: a control's face may take a cell more than its pixels do.
    void Owner(const WsRect* rect) { owner_ = rect; }
    // Bars are kept in drawing order, which BarPressAt relies on when it searches from the end.
    void Bar(const CellBar& bar) { grid_.bars.push_back(bar); }
    // A caret outside the clip or the grid is ignored and leaves the previous one as it was.
    // `after` means the caret belongs behind the character in the cell, not before it.
    void Caret(int row, int col, bool after, const Box& clip) {
        if (row < clip.top || row >= clip.bottom || col < clip.left || col >= clip.right) return;
        if (!grid_.contains(row, col)) return;
        grid_.caretRow = row, grid_.caretColumn = col, grid_.caretAfter = after;
    }

  private:
    CellGrid& grid_;
    // Borrowed, not owned: DrawChild points it at a local rectangle and must reset it before that
    // rectangle goes out of scope.
    const WsRect* owner_ = nullptr;
};

// Where a window stands in cells, and what it looks like.
struct Placed {
    WinHandle window = 0;
    Box area;  // its whole rectangle in cells
    WsControlView view;
    bool focused = false, enabled = true;
};

// The order of the tests is the precedence: disabled hides pressed, and pressed hides focus.
CellRole ButtonRole(const Placed& p) {
    if (!p.enabled) return CellRole::Disabled;
    if (p.view.pressed) return CellRole::ButtonPressed;
    return p.focused ? CellRole::ButtonFocus : CellRole::Button;
}

// "[ Caption ]" filling the button's width, the caption centred.
void DrawPushButton(Painter& paint, const Placed& p, const Box& clip) {
    CellRole role = ButtonRole(p);
    // The face is never narrower than the caption plus brackets and a blank on each side, even if
    // the control is, so it can run past the control's area and is cut only by the clip. "Cancel"
    // needs 10 cells and starts at offset 2; in a 12-cell button it starts at 3.
    int width = std::max(p.area.right - p.area.left, int(p.view.text.size()) + 4);
    std::string face(size_t(width), ' ');
    face.front() = '[';
    face.back() = ']';
    int at = std::max(1, (width - int(p.view.text.size())) / 2);
    face.replace(size_t(at), p.view.text.size(), p.view.text);
    paint.Text(p.area.top, p.area.left, face, role, clip);
}

// The box, and the caption as far as the control's own cells reach (a box made as wide as
// its mark alone, as a logical field's, shows no caption beside it).
void DrawCheckBox(Painter& paint, const Placed& p, const Box& clip) {
    // The mark shows the pressed state through this role, while the caption below takes only
    // disabled or focused. The caption starts 4 cells in, after the three of the mark and one left
    // blank.
    CellRole role = ButtonRole(p);
    paint.Text(p.area.top, p.area.left, p.view.checked ? "[x]" : "[ ]", role, clip);
    paint.Text(
        p.area.top, p.area.left + 4, p.view.text,
        p.enabled ? (p.focused ? CellRole::ButtonFocus : CellRole::Client) : CellRole::Disabled,
        p.area.Inside(clip));
}

// The edit's field across its width: the shown text (dots for a password), the selected part
// marked, and the caret when it has the focus. A read-only edit looks apart from the fields
// that take typing.
void DrawEdit(Painter& paint, const Placed& p, bool password, const Box& clip) {
    const WsControlView& v = p.view;
    // Focus is tested before the read-only style, so a focused read-only edit is drawn like any
    // other focused field.
    CellRole role = !p.enabled                            ? CellRole::Disabled
                    : p.focused                           ? CellRole::FieldFocus
                    : (WsStyle(p.window) & EDIT_READONLY) ? CellRole::FieldReadOnly
                                                          : CellRole::Field;
    // The field is widened to hold the whole text and is at least one cell, so `at` cannot be
    // negative. Right-aligned, 4 characters in 10 columns start at offset 6.
    int columns = std::max({v.columns, int(v.text.size()), 1});
    int at = v.rightAligned ? columns - int(v.text.size()) : 0;
    int row = p.area.top, col = p.area.left;
    for (int i = 0; i < columns; ++i) paint.Put(row, col + i, U' ', role, clip);
    for (int i = 0; i < int(v.text.size()); ++i) {
        // The selection is shown only in the focused edit, and selectionEnd is exclusive: 2 to 5
        // marks characters 2, 3 and 4.
        bool selected = p.focused && i >= v.selectionStart && i < v.selectionEnd;
        char32_t ch = password ? kPasswordDot : CellCharOf(static_cast<unsigned char>(v.text[i]));
        paint.Put(row, col + at + i, ch, selected ? CellRole::FieldSelection : role, clip);
    }
    // After the last character of a full field the caret stands at the end of its last cell.
    int caret = at + v.caret;
    // A negative v.caret means there is none to show. With 10 characters in 10 columns and the
    // caret at 10, it goes to column 9 with `after` set. This has to follow the Put calls above,
    // which would clear it.
    if (p.focused && v.caret >= 0)
        paint.Caret(row, col + std::min(caret, columns - 1), caret >= columns, clip);
}

// One line a row from the top of the area. Only the clip limits the text, not the control's own
// width or height.
void DrawLines(Painter& paint, const Placed& p, const std::vector<std::string>& lines,
               CellRole role, const Box& clip) {
    for (size_t i = 0; i < lines.size(); ++i)
        paint.Text(p.area.top + int(i), p.area.left, lines[i], role, clip);
}

void DrawListBox(Painter& paint, const Placed& p, const Box& clip) {
    const WsControlView& v = p.view;
    CellRole role = p.enabled ? CellRole::List : CellRole::Disabled;
    paint.Fill(p.area, role, clip);
    for (size_t i = 0; i < v.lines.size(); ++i) {
        // `selected` is compared with the index in v.lines, so it counts from the first line
        // shown; a value outside them marks no row.
        bool selected = int(i) == v.selected;
        Box row{p.area.left, p.area.top + int(i), p.area.right, p.area.top + int(i) + 1};
        CellRole r = selected && p.enabled ? CellRole::Selection : role;
        // The whole row is filled before its text, so the selection bar spans the list and not
        // just the characters. A disabled list shows no selection.
        paint.Fill(row, r, clip);
        paint.Text(row.top, row.left, v.lines[i], r, clip);
    }
}

// A label or a window's own text, aligned as its style says.
void DrawStatic(Painter& paint, const Placed& p, const Box& clip) {
    uint32_t align = WsStyle(p.window) & (STATIC_CENTER | STATIC_RIGHT);
    CellRole role = p.enabled ? CellRole::Client : CellRole::Disabled;
    auto lines = SplitLines(p.view.text);
    int width = p.area.right - p.area.left;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Room is negative for a line wider than the control; the max then starts it at the left
        // edge so that its beginning stays visible. In 20 cells a line of 14 starts at 3 when
        // centred and at 6 when right-aligned.
        int room = width - int(lines[i].size());
        int at = align == STATIC_CENTER  ? std::max(0, room / 2)
                 : align == STATIC_RIGHT ? std::max(0, room)
                                         : 0;
        paint.Text(p.area.top + int(i), p.area.left + at, lines[i], role, clip);
    }
}

// Shows text the window has painted itself, over whatever its control kind drew.
void DrawPainted(Painter& paint, WinHandle w, const Box& area, const Box& clip) {
    WsPaintedText painted = WsPainted(w);
    if (painted.text.empty()) return;
    WsSize cell = WsScreenCell();
    auto lines = SplitLines(painted.text);
    // Only the top of the painted rectangle is used, rounded down to a row: a top of 32 pixels
    // with 16-pixel cells starts two rows down. Centring is over the area's width, not the
    // rectangle's.
    int top = area.top + painted.rect.top / cell.height;
    int width = area.right - area.left;
    for (size_t i = 0; i < lines.size(); ++i) {
        int at = (painted.format & TEXT_CENTER)
                     ? area.left + std::max(0, (width - int(lines[i].size())) / 2)
                     : area.left;
        paint.Text(top + int(i), at, lines[i], CellRole::Client, clip);
    }
}

// A bar along the right column (vertical) or the bottom row (horizontal) of `area`.
void DrawScrollBar(Painter& paint, WinHandle w, int bar, const Box& area, const Box& clip) {
    WsScrollInfo info = WsScrollBar(w, bar);
    bool vertical = bar == BAR_VERT;
    // The bar needs both its shown state and the matching style bit; either one missing leaves the
    // cells as they were.
    if (!info.shown || !(WsStyle(w) & (vertical ? STYLE_VSCROLL : STYLE_HSCROLL))) return;
    int length = vertical ? area.bottom - area.top : area.right - area.left;
    // Two cells are the least a bar can have, one for each arrow.
    if (length < 2) return;
    auto put = [&](int i, char32_t ch, CellRole role) {
        if (vertical)
            paint.Put(area.top + i, area.right - 1, ch, role, clip);
        else
            paint.Put(area.bottom - 1, area.left + i, ch, role, clip);
    };
    put(0, vertical ? kArrowUp : kArrowLeft, CellRole::ScrollBar);
    put(length - 1, vertical ? kArrowDown : kArrowRight, CellRole::ScrollBar);
    for (int i = 1; i < length - 1; ++i) put(i, kTrack, CellRole::ScrollBar);
    int track = length - 2;
    // A bar of arrows alone has no thumb and is not recorded, so BarPressAt finds no bar for its
    // cells.
    if (track <= 0) return;
    int range = info.max - info.min;
    // Maps the position onto the track cells. With length 12, range 0 to 100 and position 50, the
    // track is 10 and the thumb 50 * 9 / 100 = 4, drawn at cell 5 of the bar. The 64-bit product
    // avoids overflow on large ranges, and the clamp below holds a position outside the range on
    // the track.
    int thumb = range <= 0 ? 0 : int(int64_t(info.pos - info.min) * (track - 1) / range);
    put(1 + std::clamp(thumb, 0, track - 1), kThumb, CellRole::ScrollThumb);
    // The recorded thumb is an offset from the bar's first cell, arrow included, which is the same
    // count BarPressAt uses for a press.
    paint.Bar(CellBar{w, vertical, vertical ? area.top : area.bottom - 1,
                      vertical ? area.right - 1 : area.left, length,
                      1 + std::clamp(thumb, 0, track - 1)});
}

// Declared ahead because DrawChild and DrawChildren call each other to walk the window tree.
void DrawChildren(Painter& paint, WinHandle parent, int row, int col, const Box& clip);

void DrawControl(Painter& paint, const Placed& p, const Box& clip) {
    switch (p.view.kind) {
        case WsViewKind::PushButton:
            DrawPushButton(paint, p, clip);
            break;
        case WsViewKind::CheckBox:
            DrawCheckBox(paint, p, clip);
            break;
        case WsViewKind::Edit:
            DrawEdit(paint, p, (WsStyle(p.window) & EDIT_PASSWORD) != 0, clip);
            break;
        case WsViewKind::MultiEdit:
            // A multi-line edit looks the same with or without the focus, and no caret is set for
            // it.
            paint.Fill(p.area, p.enabled ? CellRole::Field : CellRole::Disabled, clip);
            DrawLines(paint, p, p.view.lines, p.enabled ? CellRole::Field : CellRole::Disabled,
                      clip);
            break;
        case WsViewKind::ListBox:
            DrawListBox(paint, p, clip);
            break;
        case WsViewKind::Static:
        case WsViewKind::Window:
            DrawStatic(paint, p, clip);
            break;
    }
}

// Draws one child and then its descendants inside it. A hidden child returns at once, which hides
// its whole subtree as well.
void DrawChild(Painter& paint, WinHandle k, int originRow, int originCol, const Box& clip) {
    if (!WsIsVisible(k)) return;
    WsSize cell = WsScreenCell();
    WsRect outer = WsWindowRect(k);
    WsPoint origin = WsClientToScreen(WsParent(k), WsPoint{0, 0});
    Placed p;
    p.window = k;
    // The offset from the parent's client origin is rounded and added to the parent's cell, so
    // children keep their places relative to the cells the parent was given. With 8-pixel cells, a
    // child 20 pixels in lands 3 columns in.
    int col = originCol + NearestCell(outer.left - origin.x, cell.width);
    int row = originRow + NearestCell(outer.top - origin.y, cell.height);
    // The size is rounded up, and the height is at least one row so that a very low control still
    // shows.
    p.area = Box{col, row, col + CeilDiv(outer.width(), cell.width),
                 row + std::max(1, CeilDiv(outer.height(), cell.height))};
    p.view = WsDescribe(k);
    p.focused = WsFocus() == k;
    p.enabled = WsIsEnabled(k);
    // Set before anything of the control is drawn and cleared before its children, each of which
    // sets its own rectangle.
    paint.Owner(&outer);
    DrawControl(paint, p, clip);
    DrawPainted(paint, k, p.area, clip);
    paint.Owner(nullptr);
    // Children are cut to this control's cells, while the control itself is cut only by its
    // parent's clip. Its scroll bars come after the children so that they stay on top.
    Box inner = p.area.Inside(clip);
    DrawChildren(paint, k, row, col, inner);
    DrawScrollBar(paint, k, BAR_VERT, p.area, clip);
    DrawScrollBar(paint, k, BAR_HORZ, p.area, clip);
}

void DrawChildren(Painter& paint, WinHandle parent, int row, int col, const Box& clip) {
    for (WinHandle k : WsChildren(parent)) DrawChild(paint, k, row, col, clip);
}

void DrawFrame(Painter& paint, WinHandle w, const Box& outer, const Box& all) {
    int width = outer.right - outer.left;
    // The edges leave out the corners, which are put separately below.
    for (int c = outer.left + 1; c < outer.right - 1; ++c) {
        paint.Put(outer.top, c, kHorizontal, CellRole::Frame, all);
        paint.Put(outer.bottom - 1, c, kHorizontal, CellRole::Frame, all);
    }
    for (int r = outer.top + 1; r < outer.bottom - 1; ++r) {
        paint.Put(r, outer.left, kVertical, CellRole::Frame, all);
        paint.Put(r, outer.right - 1, kVertical, CellRole::Frame, all);
    }
    paint.Put(outer.top, outer.left, kTopLeft, CellRole::Frame, all);
    paint.Put(outer.top, outer.right - 1, kTopRight, CellRole::Frame, all);
    paint.Put(outer.bottom - 1, outer.left, kBottomLeft, CellRole::Frame, all);
    paint.Put(outer.bottom - 1, outer.right - 1, kBottomRight, CellRole::Frame, all);
    // Four cells are reserved: two corners and the blank added on each side of the title. A frame
    // 20 wide gives the title 16, or 18 with its blanks, exactly the space between the corners.
    std::string title = FitTitle(WsText(w), width - 4);
    if (title.empty() || width < 5) return;
    title = " " + title + " ";
    if (!WsIsEnabled(w)) {  // a window under a modal one: its title on the frame line
        paint.Text(outer.top, outer.left + 1, title, CellRole::Disabled, all);
        return;
    }
    // A title bar between the corners, marked when the window is the active one.
    CellRole role = WsActiveWindow() == w ? CellRole::TitleActive : CellRole::Title;
    // The fill replaces the top line between the corners, so the bar runs the full width however
    // short the title is.
    paint.Fill(Box{outer.left + 1, outer.top, outer.right - 1, outer.top + 1}, role, all);
    paint.Text(outer.top, outer.left + 1, title, role, all);
}

// A top-level window's cells: its client area, and a frame cell all round it.
Box OuterCells(WinHandle w) {
    WsSize cell = WsScreenCell();
    WsRect r = WsWindowRect(w);
    WsRect client = WsClientRect(w);
    // The corner is rounded down, while the size comes from the client area rounded up plus the
    // frame. A client of 100 by 50 pixels with 8 by 16 cells takes 13 + 2 columns and 4 + 2 rows,
    // so the cells need not match the window's pixel rectangle.
    int col = r.left / cell.width, row = r.top / cell.height;
    int innerCols = std::max(1, CeilDiv(client.width(), cell.width));
    int innerRows = std::max(1, CeilDiv(client.height(), cell.height));
    return Box{col, row, col + innerCols + 2, row + innerRows + 2};
}

// Draws back to front: background, click points, frame, painted text, children, then the window's
// own scroll bars. The background fill also wipes out windows drawn earlier and any caret under
// them.
void DrawWindow(Painter& paint, WinHandle w, const Box& all) {
    WsSize cell = WsScreenCell();
    WsRect r = WsWindowRect(w);
    Box outer = OuterCells(w);
    Box inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
    paint.Fill(outer, CellRole::Client, all);
    // Clicks: the inner cells are the client's pixels, the frame's cells the window's edges.
    WsPoint origin = WsClientToScreen(w, WsPoint{0, 0});
    for (int rr = outer.top; rr < outer.bottom; ++rr)
        for (int cc = outer.left; cc < outer.right; ++cc) {
            // Each cell gets the pixel at its middle, counted from the client origin. A frame cell
            // falls half a cell or more outside the client, and the clamps bring it back to the
            // nearest pixel of the window.
            WsPoint at{origin.x + (cc - inner.left) * cell.width + cell.width / 2,
                       origin.y + (rr - inner.top) * cell.height + cell.height / 2};
            at.x = std::clamp(at.x, r.left, std::max(r.left, r.right - 1));
            at.y = std::clamp(at.y, r.top, std::max(r.top, r.bottom - 1));
            paint.Point(rr, cc, at);
        }
    DrawFrame(paint, w, outer, all);
    DrawPainted(paint, w, inner, inner.Inside(all));
    DrawChildren(paint, w, inner.top, inner.left, inner.Inside(all));
    // The window's bars take the last inner column and row, over any child drawn there.
    DrawScrollBar(paint, w, BAR_VERT, inner, all);
    DrawScrollBar(paint, w, BAR_HORZ, inner, all);
}

}  // namespace

WsSize ScreenExtent() {
    // The widest possible limits leave out no window for its position.
    return ScreenExtent(WsRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
}

WsSize ScreenExtent(WsRect within) {
    WsSize extent{0, 0};
    for (WinHandle w : WsTopLevelWindows()) {
        WsRect r = WsWindowRect(w);
        // A window reaching past the limits on any side is skipped whole, not cut to them.
        if (!WsIsVisible(w) || r.left < within.left || r.top < within.top ||
            r.right > within.right || r.bottom > within.bottom)
            continue;
        Box b = OuterCells(w);
        // Right and bottom are exclusive, so they are already the number of columns and rows
        // needed counting from cell 0. With no window counted the extent stays 0 by 0.
        extent.width = std::max(extent.width, b.right);
        extent.height = std::max(extent.height, b.bottom);
    }
    return extent;
}

// Rounds to the nearest cell, a half going up. With 8-pixel cells, 11 gives 1 and 12 gives 2.
int NearestCell(int pixels, int cell) {
    if (cell <= 0) return pixels;
    int shifted = pixels + cell / 2;
    // Integer division truncates toward zero, so a negative value is turned round to get the
    // floor: -5 is shifted to -1 and gives -1, where a plain division would give 0.
    return shifted >= 0 ? shifted / cell : -((cell - 1 - shifted) / cell);
}

namespace {

constexpr char kEllipsis = '\x85';   // "..." as one Windows-1252 character
constexpr int kRoomForEllipsis = 4;  // in less room a title is only cut

}  // namespace

// Shortens in stages, each tried only if the one before was not enough: runs of blanks are reduced
// to one, trailing parts after a '|' are dropped, and finally the text itself is cut. The result
// never exceeds `room` characters.
std::string FitTitle(std::string_view title, int room) {
    std::string text;
    for (char c : title)
        if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (room <= 0) return std::string();
    while (static_cast<int>(text.size()) > room) {
        // Parts go from the right, one at a time: "Orders | Customers | Detail" in 20 cells
        // becomes "Orders | Customers", 18 long. A bar in first place is left alone, since cutting
        // there would empty the title.
        size_t bar = text.rfind('|');
        if (bar == std::string::npos || bar == 0) break;
        text.erase(bar);
        while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    if (static_cast<int>(text.size()) <= room) return text;
    if (room < kRoomForEllipsis) return text.substr(0, size_t(room));
    // Still too long: cut after a whole word when one ends in the last quarter of the room
    // left beside the ellipsis, else at that room, and say so with the ellipsis.
    size_t keep = size_t(room - 1);
    // One cell is held back for the ellipsis. With room 20, keep is 19 and a blank at 15 or later
    // is taken as the cut; an earlier one would lose too much, so the word is cut instead. A blank
    // at keep itself counts, as the word before it just fits.
    size_t blank = text.rfind(' ', keep);
    if (blank != std::string::npos && blank > 0 && blank >= keep - keep / 4) keep = blank;
    text.erase(keep);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text + kEllipsis;
}

// Starts with one line, so empty text gives one empty line and a final newline adds an empty one.
// Carriage returns are dropped wherever they stand; only '\n' ends a line.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

char32_t CellCharOf(unsigned char ansi) {
    char32_t c = OsCodePointOfAnsi(ansi);
    // Control codes have no glyph and could upset a display that writes them out, so both control
    // ranges and 0x7f become '?'.
    if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return U'?';
    return c;
}

// Builds a fresh grid from the current state of the windows; negative dimensions are taken as
// zero.
CellGrid ComposeScreen(int columns, int rows) {
    CellGrid grid(std::max(0, columns), std::max(0, rows));
    WsSize cell = WsScreenCell();
    // Cells no window covers keep these points, the middle of the cell on the plain screen: with 8
    // by 16 cells, row 2 and column 3 give (28, 40). DrawWindow replaces them where a window
    // stands.
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            grid.points[size_t(r) * grid.columns + c] =
                WsPoint{c * cell.width + cell.width / 2, r * cell.height + cell.height / 2};
    Painter paint(grid);
    Box all{0, 0, grid.columns, grid.rows};
    // Windows are drawn in list order, so a later one covers those before it.
    for (WinHandle w : WsTopLevelWindows())
        if (WsIsVisible(w)) DrawWindow(paint, w, all);
    return grid;
}

// Turns a press on a cell into the scroll message and request for the bar drawn there; a default
// BarPress means there is nothing to scroll.
BarPress BarPressAt(const CellGrid& grid, int row, int column) {
    if (!grid.contains(row, column)) return BarPress{};
    // The role is tested first because the list still holds bars that something drawn later has
    // covered; their cells now carry another role.
    CellRole role = grid.at(row, column).role;
    if (role != CellRole::ScrollBar && role != CellRole::ScrollThumb) return BarPress{};
    for (auto it = grid.bars.rbegin(); it != grid.bars.rend(); ++it) {  // the one drawn last
        const CellBar& b = *it;
        int at = b.vertical ? row - b.row : column - b.column;
        bool across = b.vertical ? column == b.column : row == b.row;
        if (!across || at < 0 || at >= b.length) continue;
        // For a bar of length 12 with its thumb at 5, offset 0 is a line up, 1 to 4 a page up, 6
        // to 10 a page down and 11 a line down. Horizontal bars use the same requests, with up
        // meaning left.
        uint16_t request = at == 0              ? uint16_t(SCROLL_LINEUP)
                           : at == b.length - 1 ? uint16_t(SCROLL_LINEDOWN)
                           : at < b.thumb       ? uint16_t(SCROLL_PAGEUP)
                           : at > b.thumb       ? uint16_t(SCROLL_PAGEDOWN)
                                                : uint16_t(SCROLL_ENDSCROLL);  // the thumb
        return BarPress{b.window, b.vertical ? uint32_t(MSG_VSCROLL) : uint32_t(MSG_HSCROLL),
                        request};
    }
    return BarPress{};
}

// Finds the smallest rectangle holding each changed cell, so it may include unchanged ones. Only
// the cells are compared: a caret that moved, or new click points, do not show up here.
CellSpan CellChanges(const CellGrid& before, const CellGrid& after) {
    if (before.columns != after.columns || before.rows != after.rows)
        return CellSpan{0, 0, after.rows, after.columns};
    // Starts inside out so that the first difference sets all four sides. Changes at (2, 5) and
    // (4, 1) give rows 2 to 5 and columns 1 to 6, ends exclusive. If nothing differs, the span
    // stays with bottom and right at 0, which a caller must read as empty.
    CellSpan span{after.rows, after.columns, 0, 0};
    for (int r = 0; r < after.rows; ++r)
        for (int c = 0; c < after.columns; ++c) {
            if (before.at(r, c) == after.at(r, c)) continue;
            span.top = std::min(span.top, r);
            span.bottom = std::max(span.bottom, r + 1);
            span.left = std::min(span.left, c);
            span.right = std::max(span.right, c + 1);
        }
    return span;
}
