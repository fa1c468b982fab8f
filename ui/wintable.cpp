// wintable.cpp - the WindowTable: 32 slots of windows and the activation stack of slot
// numbers, whose last entry is the TopWindow. Cleared on first use.
#include "core/status.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "ui/uisystem.h"
#include "ui/window.h"

namespace {

struct Slot {
    WinHandle handle = 0;
    u16 screen = WIN_NO_SCREEN;
    u16 showState = SHOWSTATE_NORMAL;
};

constexpr u16 kNeverUsed = 0xFFFF;  // the table before its first use

struct WindowTable {
    u16 count = kNeverUsed;
    u16 stack[WIN_SLOTS] = {};
    Slot slots[WIN_SLOTS];
};

// The table's own consistency: the activation stack holds at most every slot, each once, and
// only slots that hold a window.
void CheckTable(const WindowTable& t) {
#ifndef NDEBUG
    VELMORA_INVARIANT(t.count <= WIN_SLOTS, "WindowTable: stack longer than the table");
    u32 seen = 0;
    for (u16 p = 0; p < t.count && p < WIN_SLOTS; ++p) {
        u16 slot = t.stack[p];
        VELMORA_INVARIANT(slot < WIN_SLOTS && !(seen & (1u << slot)) && t.slots[slot].handle != 0,
                          "WindowTable: stack entry");
        if (slot < WIN_SLOTS) seen |= 1u << slot;
    }
#else
    static_cast<void>(t);
#endif
}

WindowTable& Table() {
    static WindowTable table;
    if (table.count == kNeverUsed) {
        table = WindowTable{};
        table.count = 0;
    }
    CheckTable(table);
    return table;
}

u16 SlotOf(WinHandle window) {
    if (window == 0) return kNotFound;
    WindowTable& t = Table();
    for (u16 i = 0; i < WIN_SLOTS; ++i)
        if (t.slots[i].handle == window) return i;
    return kNotFound;
}

u16 StackPositionOf(u16 slot) {
    WindowTable& t = Table();
    for (u16 p = 0; p < t.count; ++p)
        if (t.stack[p] == slot) return p;
    return kNotFound;
}

void RemoveFromStack(u16 position) {
    WindowTable& t = Table();
    for (u16 p = position; p + 1 < t.count; ++p) t.stack[p] = t.stack[p + 1];
    --t.count;
}

}  // namespace

WinHandle WinRegister(WinHandle window, u16 screen) {
    if (window == 0) return 0;
    WindowTable& t = Table();
    u16 slot = SlotOf(window);
    if (slot != kNotFound) {
        u16 position = StackPositionOf(slot);
        if (position != kNotFound) RemoveFromStack(position);
        t.stack[t.count++] = slot;
        t.slots[slot].screen = screen;
        return window;
    }
    for (u16 i = 0; i < WIN_SLOTS; ++i) {
        if (t.slots[i].handle != 0) continue;
        t.slots[i] = Slot{window, screen, SHOWSTATE_NORMAL};
        t.stack[t.count++] = i;
        return window;
    }
    return 0;
}

// The destroyed window's own stack entry is removed (under the last-in first-out discipline
// that is the top entry); a window that is not in the table removes nothing, so a window the
// table could not track never takes a tracked one off the stack.
bool WinUnregister(WinHandle window) {
    WindowTable& t = Table();
    if (t.count == 0) return true;
    u16 slot = SlotOf(window);
    if (slot != kNotFound) {
        u16 position = StackPositionOf(slot);
        if (position != kNotFound) RemoveFromStack(position);
        t.slots[slot] = Slot{};
    }
    if (t.count > 0) WinEnableAndFocus(WinTop());
    return t.count == 0;
}

WinHandle WinTop() {
    WindowTable& t = Table();
    return t.count == 0 ? 0 : t.slots[t.stack[t.count - 1]].handle;
}

u16 WinCount() {
    return Table().count;
}

WinHandle WinStackAt(u16 position) {
    WindowTable& t = Table();
    return position < t.count ? t.slots[t.stack[position]].handle : 0;
}

u16 WinScreenOf(WinHandle window) {
    u16 slot = SlotOf(window);
    return slot == kNotFound ? WIN_NO_SCREEN : Table().slots[slot].screen;
}

u16 WinAttachToCurrentScreen(WinHandle window) {
    u16 slot = SlotOf(window);
    if (slot == kNotFound || Table().slots[slot].screen != WIN_NO_SCREEN) return 0;
    u16 current = WinScreenHooks.current.call_or(WIN_NO_SCREEN);
    if (current == WIN_NO_SCREEN) return 0;
    Table().slots[slot].screen = current;
    return 1;
}

u16 WinShowState(WinHandle window) {
    u16 slot = SlotOf(window);
    return slot == kNotFound ? SHOWSTATE_NORMAL : Table().slots[slot].showState;
}

void WinSetTopShowState(u16 state) {
    WindowTable& t = Table();
    if (t.count > 0) t.slots[t.stack[t.count - 1]].showState = state;
}

void WinTableReset() {
    Table().count = kNeverUsed;
}
