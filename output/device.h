// device.h - output devices: device texts and classes, the printer parameter file, opening,
// writing, positioning and closing a device, with line, page and column counting.
#pragma once
#include <string>

#include "core/types.h"

// Bits of the device class byte.
enum : u8 {
    DEVICE_FILE = 0x01,     // output written to a file
    DEVICE_CONSOLE = 0x02,  // collected in a temporary file, shown in the report window
    DEVICE_PORT = 0x04,     // a printer port name (LPTn, lp, usb)
    DEVICE_SERIAL = 0x08,   // a serial port
    DEVICE_SPOOLER = 0x10,  // raw printing through the host's spooler
    DEVICE_PDF = 0x20,      // PDF output (a removed feature)
    DEVICE_PRINTER = 0x40,  // printer record, code page 850, escape sequences
    DEVICE_ALWAYS = 0x80,   // set in every class byte; alone it is page printing
    DEVICE_PAGE = 0x80,     // page printing: the class byte 0x80 with no other bit
};

// Printer record fields (0..9 the sequences of the ten printer control characters).
enum : u16 {
    PRINTER_FIELD_CLOSE = 1,  // the sequence for 0x12, also sent when the device is closed
    PRINTER_FIELD_WIDTH = 10,
    PRINTER_FIELD_LINES = 11,
    PRINTER_FIELDS = 12,
};

// The output buffer of a file or console device: bytes collect here and reach the file in
// large pieces. `part` is the temporary name written while the report runs and `final` the
// name it gets when the device is closed complete; both are empty for the console.
struct DeviceFile {
    std::string part;
    std::string final;
    std::string pending;
    bool direct = false;  // written in place (a host device node, not a regular file)
};

// Where a device's bytes go.
enum class DeviceRoute : u8 { None, File, Console, Serial, Spooler, Page, Pdf };

struct DeviceHandle {
    u8 deviceClass = 0;
    u16 slot = kNotFound;  // FileSlot (file and console) or serial port number
    u16 printer = 0;       // 0..6
    StatusCode status = 0;
    u16 linesPerPage = 0;    // LP; 0 no paging
    u16 width = 0;           // WD; 0 no wrapping
    u16 step = 1;            // ST
    bool view = false;       // VW
    u32 page = 1, line = 1;  // counted beyond 16 bits; the words show the low 16
    u16 column = 1;
    std::string name;  // the device name, or the file actually opened
    DeviceRoute route = DeviceRoute::None;
    DeviceFile file;
    std::string controls[10];  // printer sequences of the ten control characters
};

// The device name of a device text: the text before the first "/LP", "/WD", "/ST" or "/VW",
// trimmed; "CON" when that is empty.  T
StrValue DeviceName(StrValue text);
// The class byte of a device name (always with DEVICE_ALWAYS).
u8 DeviceClass(StrValue name);
// The printer number of a device name: 1..6 for LPT1..LPT6, else 0.
u16 PrinterNumber(StrValue name);
// The actual target of a printer port, serial or spooled device: the value of the text
// variable named by the device name and "$" (LPT1$) when it is set, else the name.  T
StrValue DeviceTarget(StrValue name, u8 deviceClass);

// Field 0..11 of printer n's record in "QXPRNP00.DAT" (record 0, built in, when n is 0 or
// beyond the file); trailing NUL bytes removed.  T
StrValue PrinterParameter(u16 field, u16 printer);

DeviceHandle DeviceOpen(StrValue text);
StatusCode DeviceWrite(DeviceHandle& device, StrValue text);
StatusCode DeviceGoto(DeviceHandle& device, u32 line, u16 column);
// Closes the device: pending output is written and a file gets its final name; the console
// device is shown. Returns the device's status.
StatusCode DeviceClose(DeviceHandle& device);
// Closes the device without completing it: a file being written is removed and the file it
// was to replace stays as it was. Used when a report fails or is cancelled.
void DeviceAbandon(DeviceHandle& device);

// Copies the device's counters into _DEVHIG, _DEVWID, _DEVLIN, _DEVPOS and _DEVPAG.
void DevicePublish(const DeviceHandle& device);
// The command-line MODE option is PRNTOFILE: printer output goes to "unixprn.txt".
bool DevicePrintToFile();
