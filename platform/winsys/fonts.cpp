// fonts.cpp - monospace fonts: a created font keeps what it was asked for; its metrics are the
// requested height and width, its character cell one pixel wider and three pixels taller.
#include <map>

#include "platform/winsys/fonts.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window_record.h"

namespace {

struct FontTable {
    std::map<FontHandle, WsFontSpec> fonts;
    FontHandle next = 16;
};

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
    auto it = Fonts().fonts.find(font);
    return it == Fonts().fonts.end() ? StockSpec(font) : it->second;
}

}  // namespace

FontHandle WsCreateFont(const WsFontSpec& spec) {
    if (spec.height <= 0 || spec.width <= 0) return 0;
    FontHandle h = Fonts().next++;
    Fonts().fonts[h] = spec;
    return h;
}

bool WsDeleteFont(FontHandle font) { return Fonts().fonts.erase(font) != 0; }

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

void WsSetFont(WinHandle window, FontHandle font) { WsSendMessage(window, MSG_SETFONT, font, 1); }

FontHandle WsFontOf(WinHandle window) {
    FontHandle f = static_cast<FontHandle>(WsSendMessage(window, MSG_GETFONT));
    return f ? f : FONT_SYSTEM;
}

void WsFontsReset() {
    Fonts().fonts.clear();
    Fonts().next = 16;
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
