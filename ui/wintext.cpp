// wintext.cpp - window titles and texts, the pointer position and WinPaintMessage.
// Texts cross into the window system as bytes, unchanged.
#include <string>

#include "core/status_codes.h"
#include "core/strhost.h"
#include "core/strvalue.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "ui/geometry.h"
#include "ui/window.h"

void WinSetTitle(WinHandle window, StrValue text) {
    // An undefined text leaves the current title alone, while a defined one of length zero is
    // still passed on.
    if (!text.defined()) return;
    WsSetText(window, std::string_view(text.text, text.length));
}

StrValue WinGetText(WinHandle window, i16 maximum) {
    if (!WsIsWindow(window)) return StrUndefined(BADINPUTDATA);
    // A negative maximum selects the default limit of 383 bytes; zero gives an empty text.
    size_t limit = maximum < 0 ? 383 : static_cast<size_t>(maximum);
    std::string text = WsText(window);
    if (text.size() > limit) text.resize(limit);
    return StrCopy(HostView(text));
}

WsPoint WinCursorPos() {
    return WsCursorPos();
}

void WinPaintMessage(WinHandle window, StrValue text) {
    if (!WsIsWindow(window)) return;
    std::string body = HostString(text);
    WsInvalidate(window);
    WsBeginPaint(window);
    WsRect client = WsClientRect(window);
    WsFillRect(window, client, BRUSH_GRAY);
    int returns = 0;
    for (char c : body) returns += c == '\r';
    // Starts half a line above the middle for each carriage return: with a client height of 200, a
    // character height of 16 and 3 returns, top is 100 - 24 = 76. Text with many returns would
    // give a negative top, so the call below starts it at 0.
    int top = client.height() / 2 - (CharCell().height * returns) / 2;
    WsDrawText(window, body, WsRect{0, top > 0 ? top : 0, client.width(), client.height()},
               TEXT_CENTER);
    WsEndPaint(window);
}
