// dump.cpp - the screen as a deterministic text picture, drawn from the window system alone.
// Pixels map to the screen's character cells; windows are drawn bottom first so that a window
// on top covers what lies below it.
#include <algorithm>

#include "platform/display/compose.h"
#include "platform/display/display.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"

namespace {

// Draws the visible top-level windows as text on a canvas of characters that grows as it is
// written to, then hands back the trimmed picture. A window blanks its rectangle, draws its frame
// and title, then its painted text and its children, which recurse with a clip box narrowed to the
// control that holds them. The window system answers in pixels and the canvas counts in cells, so
// positions are converted as a window or control is entered. A later write replaces an earlier
// character, which is why the order from bottom to top matters.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // cells, right and bottom exclusive
};

class Canvas {
  public:
    void Put(int row, int col, std::string_view text, const Box& clip) {
        // A clip box may itself begin above the screen, so negative rows are refused here as well;
        // Cell would turn them into huge unsigned indexes.
        if (row < clip.top || row >= clip.bottom || row < 0) return;
        for (size_t i = 0; i < text.size(); ++i) {
            int c = col + static_cast<int>(i);
            // Skips the character and goes on, so a text that starts left of the clip still shows
            // its tail: "Hello" at column -2 leaves "llo" from column 0.
            if (c < clip.left || c >= clip.right || c < 0) continue;
            Cell(row, c) = text[i];
        }
    }
    void Fill(const Box& b) {
        for (int r = std::max(0, b.top); r < b.bottom; ++r)
            for (int c = std::max(0, b.left); c < b.right; ++c) Cell(r, c) = ' ';
    }
    std::string Text() const {
        std::string out;
        // Blank rows at the bottom are dropped, while those in between stay and keep later rows in
        // their place.
        size_t last = rows_.size();
        while (last > 0 && Trimmed(rows_[last - 1]).empty()) --last;
        for (size_t r = 0; r < last; ++r) out += Trimmed(rows_[r]) + "\n";
        return out;
    }

  private:
    static std::string Trimmed(const std::string& s) {
        size_t end = s.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : s.substr(0, end + 1);
    }
    // Makes the row and column exist before giving access. The reference holds only until the next
    // call, which may move the storage when it grows.
    char& Cell(int row, int col) {
        if (rows_.size() <= static_cast<size_t>(row)) rows_.resize(row + 1);
        std::string& line = rows_[row];
        if (line.size() <= static_cast<size_t>(col)) line.resize(col + 1, ' ');
        return line[col];
    }
    std::vector<std::string> rows_;
};

// Rounds up so that a partly covered cell counts: 17 pixels at 8 a cell give (17 + 7) / 8 = 3.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : a;
}

void DrawView(Canvas& canvas, const WsControlView& v, int row, int col, int widthCells,
              const Box& clip) {
    switch (v.kind) {
        case WsViewKind::PushButton:
            canvas.Put(row, col, "[ " + v.text + " ]", clip);
            break;
        case WsViewKind::CheckBox:
            canvas.Put(row, col, std::string(v.checked ? "[x] " : "[ ] ") + v.text, clip);
            break;
        case WsViewKind::Edit: {
            // A field is at least as wide as its text, which keeps the right-aligned offset from
            // going below zero. With 8 columns, a right-aligned "42" is drawn as "______42".
            int columns = std::max(v.columns, static_cast<int>(v.text.size()));
            std::string field(columns, '_');
            size_t at = v.rightAligned ? columns - v.text.size() : 0;
            field.replace(at, v.text.size(), v.text);
            canvas.Put(row, col, field, clip);
            break;
        }
        case WsViewKind::MultiEdit:
            for (size_t i = 0; i < v.lines.size(); ++i)
                canvas.Put(row + int(i), col, v.lines[i], clip);
            break;
        case WsViewKind::ListBox:
            // The mark has a column of its own, so item texts line up one cell to the right
            // whether selected or not.
            for (size_t i = 0; i < v.lines.size(); ++i)
                canvas.Put(row + int(i), col, (int(i) == v.selected ? "*" : " ") + v.lines[i],
                           clip);
            break;
        case WsViewKind::Static:
        case WsViewKind::Window: {
            auto lines = SplitLines(v.text);
            for (size_t i = 0; i < lines.size(); ++i) canvas.Put(row + int(i), col, lines[i], clip);
            break;
        }
    }
    (void)widthCells;
}

void DrawPainted(Canvas& canvas, WinHandle w, int row, int col, int widthCells, const Box& clip) {
    WsPaintedText p = WsPainted(w);
    if (p.text.empty()) return;
    WsSize cell = WsScreenCell();
    auto lines = SplitLines(p.text);
    int top = row + p.rect.top / cell.height;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A 6-character line in 20 cells starts 7 cells in; one wider than the control starts at
        // its left edge.
        int at = (p.format & TEXT_CENTER)
                     ? col + std::max(0, (widthCells - int(lines[i].size())) / 2)
                     : col;
        canvas.Put(top + int(i), at, lines[i], clip);
    }
}

void DrawChildren(Canvas& canvas, WinHandle parent, int row, int col, const Box& clip);

void DrawChild(Canvas& canvas, WinHandle k, int originRow, int originCol, const Box& clip) {
    if (!WsIsVisible(k)) return;
    WsSize cell = WsScreenCell();
    WsRect outer = WsWindowRect(k);
    WsPoint origin = WsClientToScreen(WsParent(k), WsPoint{0, 0});
    // The offset from the parent's client origin is added to the cell where the parent was drawn.
    // Dividing the screen position would go wrong, because frames take whole cells whatever their
    // width in pixels.
    int col = originCol + NearestCell(outer.left - origin.x, cell.width);
    int row = originRow + NearestCell(outer.top - origin.y, cell.height);
    int widthCells = CeilDiv(outer.width(), cell.width);
    WsControlView v = WsDescribe(k);
    // One mark at most, with focus before disabled before pressed. It stands one cell left of the
    // control, so the clip drops it for a control in its parent's first column.
    if (WsFocus() == k)
        canvas.Put(row, col - 1, ">", clip);
    else if (!WsIsEnabled(k))
        canvas.Put(row, col - 1, "~", clip);
    else if (v.kind == WsViewKind::PushButton && v.pressed)
        canvas.Put(row, col - 1, "*", clip);
    DrawView(canvas, v, row, col, widthCells, clip);
    DrawPainted(canvas, k, row, col, widthCells, clip);
    // Intersected with the clip received, so a grandchild cannot draw outside its parent or
    // outside the windows around it.
    Box inner{std::max(clip.left, col), std::max(clip.top, row),
              std::min(clip.right, col + widthCells),
              std::min(clip.bottom, row + CeilDiv(outer.height(), cell.height))};
    DrawChildren(canvas, k, row, col, inner);
}

void DrawChildren(Canvas& canvas, WinHandle parent, int row, int col, const Box& clip) {
    for (WinHandle k : WsChildren(parent)) DrawChild(canvas, k, row, col, clip);
}

// "+- Title ---+"; a title that fits only without the dash before it is written
// "+ Title +": a title one column too long for the dash is still shown whole.
std::string TitleLine(WinHandle w, int width) {
    std::string suffix = WsIsEnabled(w) ? "" : " (disabled)";
    // The 4 are the two corners, the blank or focus mark before the title and the blank after it.
    int room = std::max(1, width - 4 - static_cast<int>(suffix.size()));
    std::string title = (WsFocus() == w ? ">" : " ") + FitTitle(WsText(w), room) + suffix;
    title += " ";
    // At width 20 a 15-character title makes 17 with its blanks, and 17 + 3 fits with the dash; a
    // 16-character one makes 18 and goes without it.
    bool dash = static_cast<int>(title.size()) + 3 <= width;
    std::string line = (dash ? "+-" : "+") + title;
    if (static_cast<int>(line.size()) < width - 1)
        line += std::string(width - 1 - line.size(), '-');
    // Cut or padded to width - 1, so the closing corner lands in the last column even when the
    // suffix is too long for the window.
    line = line.substr(0, std::max(0, width - 1));
    return line + "+";
}

void DrawWindow(Canvas& canvas, WinHandle w) {
    WsSize cell = WsScreenCell();
    WsRect r = WsWindowRect(w);
    WsRect client = WsClientRect(w);
    int col = r.left / cell.width, row = r.top / cell.height;
    // With cells of 8 x 16, a client area of 100 x 40 pixels gives 13 x 3 cells, drawn as 15 x 5
    // with the frame.
    int innerCols = std::max(1, CeilDiv(client.width(), cell.width));
    int innerRows = std::max(1, CeilDiv(client.height(), cell.height));
    int width = innerCols + 2;
    // Large enough to act as no clip for the frame; the contents get the client area's box
    // instead.
    Box all{0, 0, 1 << 14, 1 << 14};
    canvas.Fill(Box{col, row, col + width, row + innerRows + 2});
    canvas.Put(row, col, TitleLine(w, width), all);
    for (int i = 1; i <= innerRows; ++i) {
        canvas.Put(row + i, col, "|", all);
        canvas.Put(row + i, col + width - 1, "|", all);
    }
    canvas.Put(row + innerRows + 1, col, "+" + std::string(width - 2, '-') + "+", all);
    Box inner{col + 1, row + 1, col + 1 + innerCols, row + 1 + innerRows};
    DrawPainted(canvas, w, row + 1, col + 1, innerCols, inner);
    DrawChildren(canvas, w, row + 1, col + 1, inner);
}

}  // namespace

std::string ScreenDump() {
    Canvas canvas;
    for (WinHandle w : WsTopLevelWindows())
        if (WsIsVisible(w)) DrawWindow(canvas, w);
    return canvas.Text();
}
