// fonts.cpp - monospace fonts: a created font keeps what it was asked for; its metrics are the
// requested height and width, its character cell one pixel wider and three pixels taller.
#include "platform/winsys/fonts.h"

#include "platform/winsys/handle_table.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window_record.h"

namespace {

// Created fonts take handles from 16 up, clear of the stock fonts' handles.
using FontTable = WsHandleTable<FontHandle, WsFontSpec, 16>;

FontTable& Fonts() {
    static FontTable table;
    return table;
}

WsFontSpec StockSpec(FontHandle font) {
    WsFontSpec s;
    if (font == FONT_OEMFIXED) {
        s.height = 12, s.width = 8, s.weight = 400, s.face = "Terminal";
    } else {
        s.height = 16, s.width = 8, s.weight = 700, s.face = "System";
    }
    return s;
}

WsFontSpec SpecOf(FontHandle font) {
    const WsFontSpec* made = Fonts().Find(font);
    return made ? *made : StockSpec(font);
}

}  // namespace

FontHandle WsCreateFont(const WsFontSpec& spec) {
    if (spec.height <= 0 || spec.width <= 0) return 0;
    return Fonts().Add(spec);
}

bool WsDeleteFont(FontHandle font) {
    return Fonts().Erase(font);
}

WsTextMetrics WsFontMetrics(FontHandle font) {
    WsFontSpec s = SpecOf(font);
    return WsTextMetrics{s.height, s.width, s.weight};
}

WsSize WsFontCell(FontHandle font) {
    WsTextMetrics m = WsFontMetrics(font);
    return WsSize{m.averageWidth + 1, m.height + 3};
}

WsSize WsTextExtent(FontHandle font, std::string_view text) {
    WsSize cell = WsFontCell(font);
    return WsSize{cell.width * static_cast<int>(text.size()), cell.height};
}

void WsSetFont(WinHandle window, FontHandle font) {
    WsSendMessage(window, MSG_SETFONT, font, 1);
}

FontHandle WsFontOf(WinHandle window) {
    FontHandle f = static_cast<FontHandle>(WsSendMessage(window, MSG_GETFONT));
    return f ? f : FONT_SYSTEM;
}

void WsFontsReset() {
    Fonts().Reset();
}

int WsVisibleColumns(WinHandle w) {
    int cell = WsFontCell(WsFontOf(w)).width;
    int columns = WsClientRect(w).width() / (cell > 0 ? cell : 1);
    return columns > 0 ? columns : 1;
}

int WsVisibleRows(WinHandle w, int rowHeight) {
    int rows = WsClientRect(w).height() / (rowHeight > 0 ? rowHeight : 1);
    return rows > 0 ? rows : 1;
}
