// serial_scanner.cpp - the barcode scanner's port: one at a time, named by _SERIAL, polled on
// the maintenance screen's window so that a scan arrives there as the serial event.
#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/sysvars.h"
#include "platform/serial/serial_internal.h"

u16 SerialScannerPort() {
    u16 word = static_cast<u16>(WordGet(SV_SERIAL));
    if ((word & SERIAL_SCANNER_FLAG) == 0) return kNotFound;
    u16 port = word & 0xff;
    return SerialIsOpen(port) ? port : kNotFound;
}

WinHandle SerialScannerWindow() {
    u16 port = SerialScannerPort();
    return port == kNotFound ? 0 : SerialPortAt(port)->pollWindow;
}

void SerialScannerStop() {
    u16 port = SerialScannerPort();
    if (port != kNotFound) SerialClose(port);
    WordSet(SV_SERIAL, 0);
}

StatusCode SerialScannerStart(WinHandle window, StrValue scanDefinition) {
    SerialScannerStop();
    u16 port = SerialOpen(scanDefinition, true);
    if (port >= SERIAL_PORTS) return StatusMessage(DEVICEIOERROR, scanDefinition, false);
    if (SerialPoll(window, port) != 0) {
        SerialClose(port);
        return StatusMessage(DEVICEIOERROR, scanDefinition, false);
    }
    WordSet(SV_SERIAL, static_cast<i16>(port | SERIAL_SCANNER_FLAG));
    return 0;
}
