// serial.h - serial ports on termios: four port slots opened from a device text such as
// "COM1:9600,8,N,1", writes with bounded waits, and the polling timer that tells a window
// when input is waiting.
#pragma once
#include <string>

#include "core/types.h"
#include "platform/winsys/types.h"

inline constexpr u16 SERIAL_PORTS = 4;            // port slots 0..3
inline constexpr u32 SERIAL_POLL_MS = 350;        // polling interval of an open port
inline constexpr u32 SERIAL_WRITE_WAIT_MS = 100;  // longest wait for a port to take more bytes
inline constexpr u32 MSG_SERIAL_POLL = 0x88E0;    // posted by the poller: port, bytes waiting

// Opens the port that the text describes: the port name (COM and its number), ":", and the
// comma fields baud rate, data bits, parity letter (E, M, N, O or S) and stop bits. The result
// is the port slot (0..3); 0xffff for a text without parameters, an unknown parity, no free
// slot or settings the port refuses; 171 (reported with the text) when the port cannot be
// opened. `overlapped` marks a port whose writes must never hold the caller long (the
// scanner's); every port here waits at most SERIAL_WRITE_WAIT_MS for room.
u16 SerialOpen(StrValue text, bool overlapped);
// Writes every byte; 172 when the port takes nothing for SERIAL_WRITE_WAIT_MS, on a write
// error, or for a port that is not open.
StatusCode SerialWrite(u16 port, StrValue data);
// Takes the bytes waiting on the port (at most `most`), without waiting; empty when none or
// when the port is not open.
std::string SerialRead(u16 port, u16 most);
// Closes the port and stops its polling timer; a closed or invalid port is left alone.
void SerialClose(u16 port);
// Starts the port's polling timer on the window (timer id = the port number): every
// SERIAL_POLL_MS, when the port shows no line error and input is waiting, MSG_SERIAL_POLL is
// posted to the window with the port in wParam and the byte count in lParam. 0, or 0xffff for
// an invalid or closed port.
StatusCode SerialPoll(WinHandle window, u16 port);
bool SerialIsOpen(u16 port);

// --- the barcode scanner of the maintenance screens ---
// The scanner's port is kept in the system variable _SERIAL as the port number with
// SERIAL_SCANNER_FLAG; 0 when no scanner is open.
inline constexpr u16 SERIAL_SCANNER_FLAG = 0x100;
// Closes any scanner port, opens the port that `scanDefinition` describes (a device text as
// for SerialOpen) and polls it on the window: 0, or 172 reported with the definition.
StatusCode SerialScannerStart(WinHandle window, StrValue scanDefinition);
// The scanner's port (from _SERIAL), or 0xffff when no scanner is open.
u16 SerialScannerPort();
// The window that polls the scanner's port, 0 when no scanner is open.
WinHandle SerialScannerWindow();
void SerialScannerStop();

// The host device of a port name ("COM1"): the environment setting VELMORA_COM<n> when it is
// set, otherwise /dev/ttyS<n-1>. Empty for a name that is not COM with a number from 1.
std::string SerialHostDevice(StrValue portName);
