// fonts.h - monospace fonts and their text metrics. A font's character cell is its average
// character width + 1 by its height + 3, so text measures the same on every display.
#pragma once
#include <string>
#include <string_view>

#include "platform/winsys/types.h"

using FontHandle = uint32_t;  // FONT_SYSTEM and FONT_OEMFIXED always exist

struct WsFontSpec {
    int height = 0;
    int width = 0;
    int weight = 400;
    int charset = 0;
    bool italic = false, underline = false, strikeOut = false;
    std::string face;
};
struct WsTextMetrics {
    int height = 0;
    int averageWidth = 0;
    int weight = 400;
};
FontHandle WsCreateFont(const WsFontSpec& spec);  // 0 when height or width is not positive
bool WsDeleteFont(FontHandle font);
WsTextMetrics WsFontMetrics(FontHandle font);  // the system font's for an unknown handle
WsSize WsFontCell(FontHandle font);
WsSize WsTextExtent(FontHandle font, std::string_view text);
void WsSetFont(WinHandle window, FontHandle font);  // same as MSG_SETFONT
FontHandle WsFontOf(WinHandle window);              // FONT_SYSTEM when none was set
