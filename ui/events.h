// events.h - EventCodes from keys (KeyClass, the KeyMap) and from control clicks.
// An EventCode's low byte is the event kind, its high byte an argument.
#pragma once
#include "core/sysvars.h"  // key classes and the system variables read here
#include "core/types.h"
#include "platform/serial/serial.h"  // MSG_SERIAL_POLL, posted by the serial-port poller

using EventCode = u16;

u16 KeyClassOf(u16 virtualKey);
EventCode KeyEvent(u16 keyClass);       // by the row _KEYMAP; 0 = no event
EventCode CommandEvent(u16 controlId);  // 0 = no event; a recognised click sets _LASTKEY 4
