// types.h - the basic values of the window system: handles, message words, geometry.
// The window system uses only the standard library; it knows windows, never what they show.
#pragma once
#include <cstdint>
#include <string>

using WinHandle = uint32_t;  // 0 = none; handles are never reused within a run
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// A window procedure: every message sent or dispatched to a window reaches one.
using WindowProc = LResult (*)(WinHandle window, uint32_t message, WParam wParam, LParam lParam);

struct WsPoint {
    int x = 0, y = 0;
};
struct WsSize {
    int width = 0, height = 0;
};
struct WsRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(WsPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
};

// A queued or sent message.
struct Message {
    WinHandle window = 0;
    uint32_t code = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// Typed views of the message words, for the few messages whose words carry several values.
inline uint16_t LowWord(uintptr_t v) {
    return static_cast<uint16_t>(v & 0xffff);
}
inline uint16_t HighWord(uintptr_t v) {
    return static_cast<uint16_t>((v >> 16) & 0xffff);
}
inline WParam MakeWParam(uint16_t low, uint16_t high) {
    return (WParam(high) << 16) | low;
}
inline LParam MakePointParam(int x, int y) {
    return static_cast<LParam>((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}
inline WsPoint PointOfParam(LParam l) {
    return WsPoint{int16_t(l & 0xffff), int16_t((uintptr_t(l) >> 16) & 0xffff)};
}

// MSG_COMMAND: control identifier and notification in wParam, control handle in lParam.
struct CommandMessage {
    uint16_t id = 0;
    uint16_t notification = 0;
    WinHandle control = 0;
    static CommandMessage From(WParam w, LParam l) {
        return CommandMessage{LowWord(w), HighWord(w), static_cast<WinHandle>(l)};
    }
    WParam wParam() const { return MakeWParam(id, notification); }
    LParam lParam() const { return static_cast<LParam>(control); }
};

// MSG_HSCROLL / MSG_VSCROLL: request and thumb position in wParam, a scroll-bar control in lParam.
struct ScrollMessage {
    uint16_t request = 0;
    uint16_t position = 0;
    static ScrollMessage From(WParam w) { return ScrollMessage{LowWord(w), HighWord(w)}; }
    WParam wParam() const { return MakeWParam(request, position); }
};
