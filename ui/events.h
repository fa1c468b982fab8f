// events.h - EventCodes from keys (KeyClass, the KeyMap) and from control clicks.
// An EventCode's low byte is the event kind, its high byte an argument.
#pragma once
#include "core/types.h"
#include "platform/serial/serial.h"  // MSG_SERIAL_POLL, posted by the serial-port poller

using EventCode = u16;

enum : u16 {
    KEYCLASS_ENTER = 0,
    KEYCLASS_ESCAPE = 3,
    KEYCLASS_OTHER = 4,
    KEYCLASS_OEM = 6,
    KEYCLASS_SHIFTTAB = 8,
    KEYCLASS_TAB = 9,
    KEYCLASS_F1 = 11,
    KEYCLASS_F11 = 21,
    KEYCLASS_UP = 22,
    KEYCLASS_PGUP = 23,
    KEYCLASS_DOWN = 28,
    KEYCLASS_PGDN = 29,
    KEYCLASS_CTRLEND = 32,
    KEYCLASS_COUNT = 33,
};

// System variables read and set here (integer words of register 7).
enum : u16 { SV_LASTKEY = 11, SV_COMPAT = 20, SV_SCRSTAT = 21, SV_KEYMAP = 29, SV_WMAXROW = 40 };

u16 KeyClassOf(u16 virtualKey);
EventCode KeyEvent(u16 keyClass);       // by the row _KEYMAP; 0 = no event
EventCode CommandEvent(u16 controlId);  // 0 = no event; a recognised click sets _LASTKEY 4
