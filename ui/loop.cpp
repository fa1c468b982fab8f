// loop.cpp - the message loops. WinPump empties the queue once without waiting; WinModalLoop
// pumps until its window is no longer on top (or, as the main loop, until no window is left
// or a quit message arrives). A quit message ends only the innermost loop that sees it.
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "ui/window.h"

u16 WinPump(WinHandle filter) {
    Message m;
    u32 flags = PEEK_REMOVE;  // the first look may take new input, later ones only the queue
    bool quit = false;
    while (WsPeekMessage(m, filter, flags)) {
        flags |= PEEK_NOINPUT;
        WsTranslateMessage(m);
        WsDispatchMessage(m);
        if (m.code == MSG_QUIT) {
            quit = true;
            break;
        }
    }
    return (quit || WinCount() == 0) ? 1 : 0;
}

u16 WinModalLoop(WinHandle window) {
    WinShow();
    u16 result = 0;
    while ((result = WinPump(0)) == 0 && (window == 0 || window == WinTop())) {
    }
    Message m;
    while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
        WsTranslateMessage(m);
        WsDispatchMessage(m);
    }
    return result;
}

void WinPostQuit(WinHandle window) {
    WsPostQuit(window, 0);
}

void WinEnableAndFocus(WinHandle window) {
    if (!window) return;
    WsEnableWindow(window, true);
    WsSetFocus(window);
}
