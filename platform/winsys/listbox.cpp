// listbox.cpp - the "LISTBOX" class: items, one selection, the top item, the item height,
// selection by mouse, keys and first letters, the vertical scroll bar while the items need it,
// and the selection-change and double-click notifications (sent to the parent always, so that
// a list reports a double click without extra styles).
#include <algorithm>

#include "platform/winsys/display_port.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/scroll.h"
#include "platform/winsys/window_record.h"

namespace {

struct ListData : WsControlData {
    std::vector<std::string> items;
    int selection = -1;
    int top = 0;
    int itemHeight = 0;  // 0: the font's cell height
    bool bar = false;    // made with a vertical scroll bar
};

ListData* ListOf(WinHandle w) {
    return WsDataOf<ListData>(w);
}

int ItemHeight(WinHandle w, const ListData& d) {
    return d.itemHeight > 0 ? d.itemHeight : WsFontCell(WsFontOf(w)).height;
}

// The displays draw the items one to a row of character cells, whatever their height: the
// rows the list shows, the item a click lands on and the place of an item go by that row.
int RowHeight() {
    return WsScreenCell().height;
}

int Rows(WinHandle w) {
    return WsVisibleRows(w, RowHeight());
}
int Count(const ListData& d) {
    return static_cast<int>(d.items.size());
}

// A list made with a scroll bar shows it while it has more items than rows: its range the
// top items possible, its position the top item.
void Shown(WinHandle w, ListData& d) {
    if (d.bar) {
        int last = std::max(0, Count(d) - Rows(w));
        if (WsScrollBar(w, BAR_VERT).shown != (last > 0)) WsShowScrollBar(w, BAR_VERT, last > 0);
        WsSetScrollRange(w, BAR_VERT, 0, last);
        WsSetScrollPage(w, BAR_VERT, Rows(w));
        WsSetScrollPos(w, BAR_VERT, d.top);
    }
    WsNotifyDisplay();
}

void KeepVisible(WinHandle w, ListData& d) {
    int rows = Rows(w);
    if (d.selection >= 0) {
        if (d.selection < d.top) d.top = d.selection;
        if (d.selection >= d.top + rows) d.top = d.selection - rows + 1;
    }
    d.top = std::clamp(d.top, 0, std::max(0, Count(d) - 1));
    Shown(w, d);
}

LResult SetSelection(WinHandle w, ListData& d, int index) {
    if (index < -1 || index >= Count(d)) {
        d.selection = -1;
        Shown(w, d);
        return LIST_ERR;
    }
    d.selection = index;
    KeepVisible(w, d);
    return index;
}

void UserSelects(WinHandle w, ListData& d, int index) {
    if (Count(d) == 0) return;
    index = std::clamp(index, 0, Count(d) - 1);
    if (index == d.selection) return;
    SetSelection(w, d, index);
    WsNotifyParent(w, LIST_NOTIFY_SELCHANGE);
}

int IndexAt(const ListData& d, LParam at) {
    int i = d.top + PointOfParam(at).y / std::max(1, RowHeight());
    return i < Count(d) ? i : -1;
}

LResult KeyDown(WinHandle w, ListData& d, uint16_t vk) {
    int rows = Rows(w);
    switch (vk) {
        case KEY_UP:
            UserSelects(w, d, d.selection < 0 ? 0 : d.selection - 1);
            break;
        case KEY_DOWN:
            UserSelects(w, d, d.selection + 1);
            break;
        case KEY_PRIOR:
            UserSelects(w, d, d.selection - rows);
            break;
        case KEY_NEXT:
            UserSelects(w, d, d.selection < 0 ? rows - 1 : d.selection + rows);
            break;
        case KEY_HOME:
            UserSelects(w, d, 0);
            break;
        case KEY_END:
            UserSelects(w, d, Count(d) - 1);
            break;
        default:
            break;
    }
    return 0;
}

// A Windows-1252 letter in lower case (the accented ones too), for comparing first letters.
unsigned char Folded(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xc0 && c <= 0xde && c != 0xd7) return static_cast<unsigned char>(c + 32);
    return c;
}

// A character typed selects the next item that begins with it, going round from the last to
// the first.
LResult FirstLetter(WinHandle w, ListData& d, unsigned char ch) {
    int n = Count(d);
    if (ch < 32 || n == 0) return 0;
    for (int step = 1; step <= n; ++step) {
        int i = ((d.selection < 0 ? -1 : d.selection) + step) % n;
        const std::string& item = d.items[static_cast<size_t>(i)];
        if (!item.empty() && Folded(static_cast<unsigned char>(item[0])) == Folded(ch)) {
            UserSelects(w, d, i);
            break;
        }
    }
    return 0;
}

// The wheel or a scroll bar moves the items shown; the selection stays where it is.
LResult Scroll(WinHandle w, ListData& d, ScrollMessage s) {
    int rows = std::max(1, Rows(w)), last = std::max(0, Count(d) - rows), top = d.top;
    if (!WsScrollTarget(d.top, rows, 0, last, s, &top)) return 0;
    d.top = std::clamp(top, 0, last);
    Shown(w, d);
    return 0;
}

std::string_view TextParam(LParam lp) {
    return lp ? *reinterpret_cast<const std::string_view*>(lp) : std::string_view();
}

LResult Items(WinHandle w, ListData& d, uint32_t m, WParam wp, LParam lp) {
    int index = static_cast<int>(intptr_t(wp));
    bool valid = index >= 0 && index < Count(d);
    switch (m) {
        case LIST_ADDSTRING:
            d.items.emplace_back(TextParam(lp));
            Shown(w, d);
            return Count(d) - 1;
        case LIST_INSERTSTRING:
            if (index < 0 || index > Count(d)) index = Count(d);
            d.items.insert(d.items.begin() + index, std::string(TextParam(lp)));
            if (d.selection >= index) ++d.selection;
            Shown(w, d);
            return index;
        case LIST_DELETESTRING:
            if (!valid) return LIST_ERR;
            d.items.erase(d.items.begin() + index);
            if (d.selection == index) d.selection = -1;
            if (d.selection > index) --d.selection;
            KeepVisible(w, d);
            return Count(d);
        case LIST_RESETCONTENT:
            d.items.clear();
            d.selection = -1;
            d.top = 0;
            Shown(w, d);
            return 0;
        case LIST_GETTEXT:
            if (!valid) return LIST_ERR;
            if (lp) *reinterpret_cast<std::string*>(lp) = d.items[index];
            return static_cast<LResult>(d.items[index].size());
        case LIST_GETTEXTLEN:
            return valid ? static_cast<LResult>(d.items[index].size()) : LIST_ERR;
        default:
            return LIST_ERR;
    }
}

}  // namespace

LResult WsListBoxProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    if (m == MSG_CREATE) {
        WsWindowRecord* r = WsFind(w);
        if (!r) return -1;
        auto d = std::make_unique<ListData>();
        d->bar = (r->style & STYLE_VSCROLL) != 0;
        r->data = std::move(d);
        WsShowScrollBar(w, BAR_VERT, false);  // until the items need it
        return 0;
    }
    ListData* d = ListOf(w);
    if (!d) return WsDefaultProc(w, m, wp, lp);
    switch (m) {
        case LIST_ADDSTRING:
        case LIST_INSERTSTRING:
        case LIST_DELETESTRING:
        case LIST_RESETCONTENT:
        case LIST_GETTEXT:
        case LIST_GETTEXTLEN:
            return Items(w, *d, m, wp, lp);
        case LIST_GETCOUNT:
            return Count(*d);
        case LIST_SETCURSEL:
            return SetSelection(w, *d, static_cast<int>(intptr_t(wp)));
        case LIST_GETCURSEL:
            return d->selection;
        case LIST_GETTOPINDEX:
            return d->top;
        case LIST_SETTOPINDEX:
            d->top = std::clamp(int(wp), 0, std::max(0, Count(*d) - 1));
            Shown(w, *d);
            return 0;
        case LIST_SETITEMHEIGHT:
            d->itemHeight = static_cast<int>(lp);
            KeepVisible(w, *d);
            return 0;
        case LIST_GETITEMHEIGHT:
            return ItemHeight(w, *d);
        case MSG_KEYDOWN:
            return KeyDown(w, *d, static_cast<uint16_t>(wp));
        case MSG_CHAR:
            return FirstLetter(w, *d, static_cast<unsigned char>(wp));
        case MSG_VSCROLL:
            return Scroll(w, *d, ScrollMessage::From(wp));
        case MSG_LBUTTONDOWN: {
            WsSetFocus(w);
            d = ListOf(w);  // moving the focus may have ended the list
            if (!d) return 0;
            int i = IndexAt(*d, lp);
            if (i >= 0) UserSelects(w, *d, i);
            return 0;
        }
        case MSG_LBUTTONDBLCLK: {
            int i = IndexAt(*d, lp);
            if (i < 0) return 0;
            UserSelects(w, *d, i);
            WsNotifyParent(w, LIST_NOTIFY_DBLCLK);
            return 0;
        }
        default:
            return WsDefaultProc(w, m, wp, lp);
    }
}

WsControlView WsListBoxView(WinHandle w) {
    WsControlView v;
    v.kind = WsViewKind::ListBox;
    ListData* d = ListOf(w);
    if (!d) return v;
    v.columns = WsVisibleColumns(w);
    int rows = Rows(w);
    for (int i = d->top; i < Count(*d) && i < d->top + rows; ++i) v.lines.push_back(d->items[i]);
    if (d->selection >= d->top && d->selection < d->top + rows) v.selected = d->selection - d->top;
    return v;
}

// The pixel row of an item within the list's client area (for scripts that click on items).
int WsListItemTop(WinHandle w, int index) {
    ListData* d = ListOf(w);
    return d ? (index - d->top) * RowHeight() : 0;
}
