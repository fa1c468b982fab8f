// editmulti.cpp - multi-line edits (the report window's console): lines split at line ends,
// a vertical and a horizontal scroll position driven by the scroll bars and the keys (the bars
// shown once the text needs them), and typing at the caret when the edit is not read-only.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/winsys/display_port.h"
#include "platform/winsys/edit_data.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/scroll.h"

namespace {

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// The displays draw a window over every row of character cells its rectangle reaches, one
// line of text to a row whatever the font's height, the horizontal bar (when shown) on the
// last of them: the rows shown, and so the page the keys and the bar move by, go by that.
int Rows(WinHandle w) {
    int cell = std::max(1, WsScreenCell().height);
    int rows = (WsWindowRect(w).height() + cell - 1) / cell;
    if (WsScrollBar(w, BAR_HORZ).shown && (WsStyle(w) & STYLE_HSCROLL)) --rows;
    return std::max(1, rows);
}
int LineCount(WinHandle w) {
    return static_cast<int>(Lines(WsText(w)).size());
}

// What the scroll ranges follow, from one split of the text: the lines scrolled through (a
// read-only text that ends with a line end has no line after it to be shown; one that is
// typed in keeps it, the caret goes there) and the longest line.
struct TextShape {
    int scrolled = 0, longest = 0;
};
TextShape ShapeOf(WinHandle w) {
    std::string text = WsText(w);
    std::vector<std::string> lines = Lines(text);
    bool endsLine = !text.empty() && (text.back() == '\n' || text.back() == '\r');
    bool readOnly = (WsStyle(w) & EDIT_READONLY) != 0;
    int count = static_cast<int>(lines.size());
    TextShape shape;
    shape.scrolled = count - (readOnly && endsLine && count > 1 ? 1 : 0);
    for (const std::string& line : lines)
        shape.longest = std::max(shape.longest, static_cast<int>(line.size()));
    return shape;
}

// The first column shown when the longest line ends at the right edge.
int LastColumn(WinHandle w, const TextShape& shape) {
    return std::max(0, shape.longest - WsVisibleColumns(w));
}

// A bar the edit was made with is shown once its text is too long or too wide to be seen
// whole, and then stays.
void ShowNeededBars(WinHandle w, int maxTop, int maxColumn) {
    uint32_t style = WsStyle(w);
    if ((style & STYLE_VSCROLL) && maxTop > 0 && !WsScrollBar(w, BAR_VERT).shown)
        WsShowScrollBar(w, BAR_VERT, true);
    if ((style & STYLE_HSCROLL) && maxColumn > 0 && !WsScrollBar(w, BAR_HORZ).shown)
        WsShowScrollBar(w, BAR_HORZ, true);
}

// The last top line is taken again once a bar has come up: the horizontal one takes a row.
void SetTop(WinHandle w, EditData& d, int top) {
    TextShape shape = ShapeOf(w);  // the bars change the rows, not the text
    int maxTop = std::max(0, shape.scrolled - Rows(w));
    ShowNeededBars(w, maxTop, LastColumn(w, shape));
    maxTop = std::max(0, shape.scrolled - Rows(w));
    d.topLine = std::clamp(top, 0, maxTop);
    WsSetScrollRange(w, BAR_VERT, 0, maxTop);
    WsSetScrollPos(w, BAR_VERT, d.topLine);
    WsNotifyDisplay();
}

// Scrolling sideways stops where the longest line's end is at the right edge.
void SetColumn(WinHandle w, EditData& d, int column) {
    int maxColumn = LastColumn(w, ShapeOf(w));
    d.scroll = std::clamp(column, 0, maxColumn);
    WsSetScrollRange(w, BAR_HORZ, 0, maxColumn);
    WsSetScrollPos(w, BAR_HORZ, d.scroll);
    WsNotifyDisplay();
}

// The position a scroll request moves to; a request that moves nothing keeps it.
int ScrollTarget(int current, int page, int minimum, int maximum, const ScrollMessage& s) {
    int target = current;
    WsScrollTarget(current, page, minimum, maximum, s, &target);
    return target;
}

LResult KeyDown(WinHandle w, EditData& d, uint16_t vk) {
    int rows = Rows(w);
    bool ctrl = WsKeyDown(KEY_CONTROL);
    switch (vk) {
        case KEY_UP:
            SetTop(w, d, d.topLine - 1);
            break;
        case KEY_DOWN:
            SetTop(w, d, d.topLine + 1);
            break;
        case KEY_PRIOR:
            SetTop(w, d, d.topLine - rows);
            break;
        case KEY_NEXT:
            SetTop(w, d, d.topLine + rows);
            break;
        case KEY_HOME:
            ctrl ? SetTop(w, d, 0) : SetColumn(w, d, 0);
            break;
        case KEY_END:
            ctrl ? SetTop(w, d, LineCount(w)) : SetColumn(w, d, d.scroll);
            break;
        case KEY_LEFT:
            SetColumn(w, d, d.scroll - 1);
            break;
        case KEY_RIGHT:
            SetColumn(w, d, d.scroll + 1);
            break;
        default:
            break;
    }
    return 0;
}

void Insert(WinHandle w, EditData& d, std::string_view text) {
    WsWindowRecord* r = WsFind(w);
    if (!r) return;
    int from = std::min(d.anchor, d.caret), to = std::max(d.anchor, d.caret);
    int n = static_cast<int>(r->text.size());
    from = std::min(from, n), to = std::min(to, n);
    size_t room = static_cast<size_t>(std::max(0, d.limit - (n - (to - from))));
    text = text.substr(0, std::min(room, text.size()));
    r->text.replace(from, to - from, text);
    d.anchor = d.caret = from + static_cast<int>(text.size());
    if (WsStyle(w) & EDIT_AUTOVSCROLL) SetTop(w, d, LineCount(w));
    WsNotifyParent(w, EDIT_NOTIFY_CHANGE);
    WsNotifyDisplay();
}

}  // namespace

LResult WsMultiEditProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    EditData* d = EditOf(w);
    if (!d) return WsDefaultProc(w, m, wp, lp);
    bool readOnly = (WsStyle(w) & EDIT_READONLY) != 0;
    switch (m) {
        case MSG_SETTEXT:
            WsDefaultProc(w, m, wp, lp);
            d->anchor = d->caret = d->scroll = 0;
            SetTop(w, *d, 0);
            return 1;
        case MSG_KEYDOWN:
            return KeyDown(w, *d, static_cast<uint16_t>(wp));
        case MSG_CHAR: {
            if (readOnly || (wp < 32 && wp != 13 && wp != 8)) return 0;
            if (wp == 8) {
                if (d->anchor == d->caret) d->anchor = std::max(0, d->caret - 1);
                Insert(w, *d, "");
            } else {
                char c = static_cast<char>(wp);
                Insert(w, *d, wp == 13 ? std::string_view("\r\n") : std::string_view(&c, 1));
            }
            return 0;
        }
        case MSG_VSCROLL: {
            WsScrollInfo bar = WsScrollBar(w, BAR_VERT);
            int rows = Rows(w);
            SetTop(w, *d,
                   ScrollTarget(d->topLine, rows, bar.min, bar.max, ScrollMessage::From(wp)));
            return 0;
        }
        case MSG_HSCROLL: {
            int columns = WsVisibleColumns(w);
            SetColumn(w, *d, ScrollTarget(d->scroll, columns, 0, 0x7fff, ScrollMessage::From(wp)));
            return 0;
        }
        case MSG_LBUTTONDOWN:
            WsSetFocus(w);
            return 0;
        case MSG_SETFOCUS:
            WsNotifyParent(w, EDIT_NOTIFY_SETFOCUS);
            return 0;
        case MSG_KILLFOCUS:
            WsNotifyParent(w, EDIT_NOTIFY_KILLFOCUS);
            return 0;
        case EDIT_SETSEL: {
            int n = static_cast<int>(WsText(w).size());
            int start = static_cast<int>(intptr_t(wp)), end = static_cast<int>(lp);
            d->anchor = std::clamp(start, 0, n);
            d->caret = (end < 0 || end > n) ? n : end;
            return 0;
        }
        case EDIT_REPLACESEL:
            if (lp) Insert(w, *d, *reinterpret_cast<const std::string_view*>(lp));
            return 0;
        case EDIT_GETLINECOUNT:
            return LineCount(w);
        case EDIT_GETFIRSTVISIBLELINE:
            return d->topLine;
        case EDIT_SETLIMITTEXT:
            d->limit = wp == 0 ? 0x7FFFFFFE : static_cast<int>(wp);
            return 0;
        case EDIT_GETLIMITTEXT:
            return d->limit;
        case EDIT_SETREADONLY: {
            uint32_t s = WsStyle(w);
            WsSetStyle(w, wp ? (s | EDIT_READONLY) : (s & ~EDIT_READONLY));
            return 1;
        }
        default:
            return WsDefaultProc(w, m, wp, lp);
    }
}

WsControlView WsMultiEditView(WinHandle w) {
    WsControlView v;
    v.kind = WsViewKind::MultiEdit;
    EditData* d = EditOf(w);
    if (!d) return v;
    std::vector<std::string> lines = Lines(WsText(w));
    int rows = Rows(w);
    v.columns = WsVisibleColumns(w);
    for (int i = d->topLine; i < static_cast<int>(lines.size()) && i < d->topLine + rows; ++i) {
        const std::string& line = lines[i];
        size_t from = std::min(line.size(), static_cast<size_t>(d->scroll));
        v.lines.push_back(line.substr(from, v.columns));
    }
    return v;
}
