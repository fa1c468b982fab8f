// edit.cpp - the "EDIT" class, single-line: caret and selection (by keys, clicks and the word
// under a double click), select-all, typing and deleting, password characters, right alignment
// (its padding blanks giving way to what is typed), read-only, the text limit and horizontal
// scrolling that keeps the caret in view. Multi-line edits are in editmulti.cpp.
#include <algorithm>

#include "platform/winsys/edit_data.h"
#include "platform/winsys/fonts.h"
#include "platform/winsys/queue.h"

namespace {

std::string& TextOf(WinHandle w) {
    return WsFind(w)->text;
}
bool HasStyle(WinHandle w, uint32_t bit) {
    return (WsStyle(w) & bit) != 0;
}
int Length(WinHandle w) {
    return static_cast<int>(TextOf(w).size());
}

// The characters the edit shows: as many as its client area holds in cells, or its whole
// text limit when the limit fits the client area in the font's own character width. A font is
// narrower than its cell, so a field sized for n characters shows all n of them.
int Columns(WinHandle w, const EditData& d) {
    int columns = WsVisibleColumns(w);
    int glyph = WsFontMetrics(WsFontOf(w)).averageWidth;
    int fitting = WsClientRect(w).width() / (glyph > 0 ? glyph : 1);
    return d.limit > columns && d.limit <= fitting ? d.limit : columns;
}

void KeepCaretVisible(WinHandle w, EditData& d) {
    int columns = Columns(w, d);
    // The caret after the last character of a full edit stays on its last column, so that the
    // whole text remains in view; otherwise a free column is kept for it.
    int last = d.caret == Length(w) && Length(w) >= d.limit ? columns : columns - 1;
    if (d.caret < d.scroll) d.scroll = d.caret;
    if (d.caret > d.scroll + last) d.scroll = d.caret - last;
    d.scroll = std::clamp(d.scroll, 0, std::max(0, Length(w)));
    WsNotifyDisplay();
}

void Select(WinHandle w, EditData& d, int start, int end) {
    int n = Length(w);
    if (start < 0) {
        d.anchor = d.caret;  // deselect
        return;
    }
    if (end < 0 || end > n) end = n;
    d.anchor = std::min(start, n);
    d.caret = end;
    KeepCaretVisible(w, d);
}

int LeadingBlanks(const std::string& t) {
    size_t first = t.find_first_not_of(' ');
    return static_cast<int>(first == std::string::npos ? t.size() : first);
}

// The blanks that pad a right-aligned text on its left are no text of its own: typing among
// them types before the first character that is, and they give way to what is typed when the
// text has no room left (a number shown across its whole field still takes digits).
void MakeRoomOnTheLeft(WinHandle w, int& from, int& to, int needed) {
    std::string& t = TextOf(w);
    int lead = LeadingBlanks(t);
    if (to <= lead) from = to = lead;
    int dropped = std::clamp(needed, 0, std::min(lead, from));
    t.erase(0, static_cast<size_t>(dropped));
    from -= dropped, to -= dropped;
}

// The characters the selection may be replaced by: the limit, and the field's width when it
// does not scroll.
int Room(WinHandle w, EditData& d, int from, int to) {
    int room = d.limit - (Length(w) - (to - from));
    if (!HasStyle(w, EDIT_AUTOHSCROLL | EDIT_MULTILINE))
        room = std::min(room, Columns(w, d) - (Length(w) - (to - from)));
    return std::max(room, 0);
}

// Replaces the selection by `text`, within the limit; false when nothing could change.
bool Replace(WinHandle w, EditData& d, std::string_view text) {
    std::string& t = TextOf(w);
    int from = std::min(d.anchor, d.caret), to = std::max(d.anchor, d.caret);
    if (HasStyle(w, EDIT_RIGHT) && !text.empty())
        MakeRoomOnTheLeft(w, from, to, static_cast<int>(text.size()) - Room(w, d, from, to));
    int room = Room(w, d, from, to);
    if (text.size() > static_cast<size_t>(room)) text = text.substr(0, room);
    if (text.empty() && from == to) return false;
    t.replace(from, to - from, text);
    d.anchor = d.caret = from + static_cast<int>(text.size());
    KeepCaretVisible(w, d);
    return true;
}

void Changed(WinHandle w) {
    WsNotifyParent(w, EDIT_NOTIFY_CHANGE);
}

void MoveCaret(WinHandle w, EditData& d, int to, bool extend) {
    d.caret = std::clamp(to, 0, Length(w));
    if (!extend) d.anchor = d.caret;
    KeepCaretVisible(w, d);
}

// The position in the text of the character under a click (its end past the last one).
int ClickedCharacter(WinHandle w, EditData& d, LParam lp) {
    int cell = WsFontCell(WsFontOf(w)).width;
    int column = PointOfParam(lp).x / std::max(cell, 1);
    // A right-aligned text shorter than the field starts where the view shows it.
    int columns = Columns(w, d);
    if (HasStyle(w, EDIT_RIGHT) && Length(w) <= columns) return column - (columns - Length(w));
    return column + d.scroll;
}

// A double click selects the word under it (a run of characters between blanks), or the word
// it follows; on blanks it places the caret.
void SelectWord(WinHandle w, EditData& d, int at) {
    const std::string& t = TextOf(w);
    int n = Length(w);
    at = std::clamp(at, 0, n);
    auto blank = [&](int i) { return t[static_cast<size_t>(i)] == ' '; };
    if ((at == n || blank(at)) && at > 0 && !blank(at - 1)) --at;
    if (at >= n || blank(at)) {
        MoveCaret(w, d, at, false);
        return;
    }
    int from = at, to = at;
    while (from > 0 && !blank(from - 1)) --from;
    while (to < n && !blank(to)) ++to;
    Select(w, d, from, to);
}

LResult KeyDown(WinHandle w, EditData& d, uint16_t vk) {
    bool shift = WsKeyDown(KEY_SHIFT);
    switch (vk) {
        case KEY_LEFT:
            MoveCaret(w, d, d.caret - 1, shift);
            break;
        case KEY_RIGHT:
            MoveCaret(w, d, d.caret + 1, shift);
            break;
        case KEY_HOME:
            MoveCaret(w, d, 0, shift);
            break;
        case KEY_END:
            MoveCaret(w, d, Length(w), shift);
            break;
        case KEY_DELETE:
            if (HasStyle(w, EDIT_READONLY)) break;
            if (d.anchor == d.caret) d.caret = std::min(d.caret + 1, Length(w));
            if (Replace(w, d, "")) Changed(w);
            break;
        default:
            break;
    }
    return 0;
}

LResult Char(WinHandle w, EditData& d, uint8_t ch) {
    if (ch == 1) {  // Ctrl+A
        Select(w, d, 0, -1);
        return 0;
    }
    if (HasStyle(w, EDIT_READONLY)) return 0;
    if (ch == 8) {
        if (d.anchor == d.caret) d.anchor = std::max(0, d.caret - 1);
        if (Replace(w, d, "")) Changed(w);
        return 0;
    }
    if (ch < 32) return 0;
    char c = static_cast<char>(ch);
    if (Replace(w, d, std::string_view(&c, 1))) Changed(w);
    return 0;
}

LResult SingleLine(WinHandle w, EditData& d, uint32_t m, WParam wp, LParam lp) {
    switch (m) {
        case MSG_SETTEXT:
            WsDefaultProc(w, m, wp, lp);
            d.anchor = d.caret = d.scroll = 0;
            return 1;
        case MSG_KEYDOWN:
            return KeyDown(w, d, static_cast<uint16_t>(wp));
        case MSG_CHAR:
            return Char(w, d, static_cast<uint8_t>(wp));
        case MSG_LBUTTONDOWN:
        case MSG_LBUTTONDBLCLK: {
            bool arriving = WsFocus() != w;
            WsSetFocus(w);
            if (!EditOf(w)) return 0;  // moving the focus may have ended the edit
            // A click that brings the focus keeps what the arrival selected (a field whose
            // text is selected on entry is replaced by what is typed next).
            if (arriving && WsFocus() == w && d.anchor != d.caret) return 0;
            int at = ClickedCharacter(w, d, lp);
            if (m == MSG_LBUTTONDBLCLK)
                SelectWord(w, d, at);
            else
                MoveCaret(w, d, at, false);
            return 0;
        }
        case MSG_SETFOCUS:
            WsNotifyParent(w, EDIT_NOTIFY_SETFOCUS);
            return 0;
        case MSG_KILLFOCUS:
            WsNotifyParent(w, EDIT_NOTIFY_KILLFOCUS);
            return 0;
        case EDIT_GETSEL: {
            int from = std::min(d.anchor, d.caret), to = std::max(d.anchor, d.caret);
            if (wp) *reinterpret_cast<int*>(wp) = from;
            if (lp) *reinterpret_cast<int*>(lp) = to;
            return static_cast<LResult>(MakeWParam(uint16_t(from), uint16_t(to)));
        }
        case EDIT_SETSEL:
            Select(w, d, static_cast<int>(intptr_t(wp)), static_cast<int>(lp));
            return 0;
        case EDIT_REPLACESEL:
            if (lp && Replace(w, d, *reinterpret_cast<const std::string_view*>(lp))) Changed(w);
            return 0;
        case EDIT_SETLIMITTEXT:
            d.limit = wp == 0 ? 0x7FFFFFFE : static_cast<int>(wp);
            return 0;
        case EDIT_GETLIMITTEXT:
            return d.limit;
        case EDIT_SETREADONLY: {
            uint32_t s = WsStyle(w);
            WsSetStyle(w, wp ? (s | EDIT_READONLY) : (s & ~EDIT_READONLY));
            return 1;
        }
        case EDIT_SETPASSWORDCHAR:
            d.passwordChar = static_cast<char>(wp);
            WsNotifyDisplay();
            return 0;
        default:
            return WsDefaultProc(w, m, wp, lp);
    }
}

}  // namespace

EditData* EditOf(WinHandle w) {
    return WsDataOf<EditData>(w);
}

LResult WsEditProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_CREATE) {
        WsWindowRecord* r = WsFind(w);
        if (!r) return -1;
        auto d = std::make_unique<EditData>();
        if (r->style & EDIT_PASSWORD) d->passwordChar = '*';
        r->data = std::move(d);
        return 0;
    }
    EditData* d = EditOf(w);
    if (!d) return WsDefaultProc(w, m, wp, lp);
    if (HasStyle(w, EDIT_MULTILINE)) return WsMultiEditProc(w, m, wp, lp);
    return SingleLine(w, *d, m, wp, lp);
}

WsControlView WsEditView(WinHandle w) {
    if (HasStyle(w, EDIT_MULTILINE)) return WsMultiEditView(w);
    WsControlView v;
    v.kind = WsViewKind::Edit;
    EditData* d = EditOf(w);
    if (!d) return v;
    std::string shown = TextOf(w);
    if (d->passwordChar) shown.assign(shown.size(), d->passwordChar);
    int columns = Columns(w, *d);
    v.columns = columns;
    int n = static_cast<int>(shown.size());
    int first = 0;
    if (HasStyle(w, EDIT_RIGHT) && n <= columns) {
        v.text = shown;
        v.rightAligned = true;
    } else {
        first = std::min(d->scroll, n);
        v.text = shown.substr(first, columns);
    }
    v.caret = d->caret - first;
    int shownLength = static_cast<int>(v.text.size());
    v.selectionStart = std::clamp(std::min(d->anchor, d->caret) - first, 0, shownLength);
    v.selectionEnd = std::clamp(std::max(d->anchor, d->caret) - first, 0, shownLength);
    return v;
}
