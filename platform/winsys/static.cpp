// static.cpp - the "STATIC" class: a label showing its text, left, centred or right.
// What was painted into it (a waiting notice) is shown instead of its text.
#include "platform/winsys/window_record.h"

LResult WsStaticProc(WinHandle w, uint32_t m, WParam wp, LParam lp) {
    return WsDefaultProc(w, m, wp, lp);
}

WsControlView WsStaticView(WinHandle w) {
    WsControlView v;
    v.kind = WsViewKind::Static;
    v.text = WsText(w);
    v.columns = WsVisibleColumns(w);
    WsPaintedText painted = WsPainted(w);
    if (!painted.text.empty()) v.text = painted.text;
    return v;
}
