// serial_internal.h - the port table shared by the files of platform/serial.
#pragma once
#include "platform/serial/serial.h"

struct SerialPort {
    int fd = -1;  // -1: the slot is free
    bool overlapped = false;
    WinHandle pollWindow = 0;  // the window whose timer polls the port, 0 when none
    // Line-error counts of the last poll, to tell new errors from old ones.
    int frameErrors = 0, overruns = 0, parityErrors = 0, breaks = 0, bufferOverruns = 0;
};

// The port in slot `port`, or null when the number is out of range or the slot is free.
SerialPort* SerialPortAt(u16 port);
// The first free slot, or null when all four are taken (its number in *port).
SerialPort* SerialFreeSlot(u16* port);
