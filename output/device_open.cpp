// device_open.cpp - opening a device from its device text (name, class, options, printer
// record) and closing it, by class: files, the console, serial ports, the spooler, page
// printing and PDF.
#include <string>

#include "core/files.h"
#include "core/messages.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/child.h"
#include "output/device.h"
#include "output/device_backend.h"
#include "output/device_internal.h"
#include "output/report_window.h"

namespace {

constexpr u16 kConsoleFailed = DISKIO;  // the console's temporary file cannot be opened

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

// --- step 1: name, class, printer and options ---

// An option's number, or `fallback` when the option is absent or empty; negative values
// count as 0.
u16 NumberOption(StrValue text, StrValue option, u16 fallback) {
    TempScope scope;
    StrValue value = ParamValue(text, option);
    // An explicit 0 is not empty, so it overrides the fallback: LP given as 0 turns paging off
    // even when the printer record has a line count.
    if (value.length == 0) return fallback;
    i16 n = StrToInt(value);
    return n < 0 ? 0 : static_cast<u16>(n);
}

// VW: its first character is one of the yes letters of message 0011 ("Yy").
bool ViewOption(StrValue text) {
    TempScope scope;
    StrValue value = StrTrim(ParamValue(text, StrLit("VW")), TrimBoth);
    if (value.length == 0) return false;
    StrValue yes = ListField(MessageText(StrLit("0011")), ',', 1);
    return StrFindChar(yes, value.text[0], Plain) != kNotFound;
}

// The name comes first because class and printer number are derived from it, and the class then
// decides whether control sequences are loaded. The strings are copied into the handle, which
// outlives this scope.
void ReadOptions(DeviceHandle& device, StrValue text) {
    TempScope scope;
    StrValue name = DeviceName(text);
    device.name.assign(name.text, name.length);
    device.deviceClass = DeviceClass(name);
    device.printer = PrinterNumber(name);
    device.view = ViewOption(text);
    u16 step = NumberOption(text, StrLit("ST"), 1);
    // NumberOption turns a negative ST into 0, and 0 becomes 1 here, so the step is at least 1.
    device.step = step == 0 ? 1 : step;
    // The record keeps each count in a single byte, so these defaults end at 255; an LP or WD
    // option can go up to 32767.
    u16 lines = PrinterParameter(PRINTER_FIELD_LINES, device.printer).bytes()[0];
    u16 width = PrinterParameter(PRINTER_FIELD_WIDTH, device.printer).bytes()[0];
    device.linesPerPage = NumberOption(text, StrLit("LP"), lines);
    device.width = NumberOption(text, StrLit("WD"), width);
    // Other classes keep empty sequences; their byte table removes or blanks the control
    // characters and does not look at `controls`.
    if (device.deviceClass & DEVICE_PRINTER) {
        for (u16 i = 0; i < 10; ++i) {
            StrValue seq = PrinterParameter(i, device.printer);
            device.controls[i].assign(seq.text, seq.length);
        }
    }
}

// --- step 2: by class ---

bool IsUnixPrinterName(StrValue name) {
    // Whole names are compared, not just the prefix: "usb7" has the port class too but is not in
    // this list, so it takes the route of a printer port.
    return ListFindWord(StrLit("lp0,lp1,lp2,usb0,usb1,usb2,usb3,usb4"), name, ',') != 0;
}

// ".log" and ".out" files are appended to; other plain files are written anew.
bool AppendsTo(const DeviceHandle& device) {
    // The mask drops the printer and always bits. A port's 0xC5 becomes 0x05, which is not plain
    // DEVICE_FILE, so its file is appended to; a plain file's 0x81 becomes 0x01 and goes on to the
    // extension test.
    if ((device.deviceClass & 0x3F) != DEVICE_FILE) return true;
    std::string lower;
    size_t dot = device.name.find_last_of('.');
    size_t slash = device.name.find_last_of("\\/");
    // A dot before the last separator belongs to a directory: "run.log/list" has no extension and
    // is written anew.
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return false;
    for (char c : device.name.substr(dot + 1)) lower += static_cast<char>(std::tolower(c));
    return lower == "log" || lower == "out";
}

StatusCode OpenSpooler(DeviceHandle& device, StrValue printer) {
    if (!SpoolerOpenHook) {
        device.status = FEATUREREMOVED;
        StatusMessage(FEATUREREMOVED, StrLit("Spooler"), false);
        return FEATUREREMOVED;
    }
    StatusCode status = SpoolerOpenHook(printer, AreaGet(AREA_ENV, ENV_APDESCRIP));
    // The route is set on success only. After a failure it stays None, which makes DeviceClose
    // return the status without touching the back-end.
    if (status == 0) device.route = DeviceRoute::Spooler;
    device.status = status;
    return status;
}

// A printer port that is not redirected prints on the host printer standing in for it.
StatusCode OpenPrinterPort(DeviceHandle& device) {
    TempScope scope;
    if (!PrinterPortHook) {
        device.status = FEATUREREMOVED;
        StatusMessage(FEATUREREMOVED, View(device.name), false);
        return FEATUREREMOVED;
    }
    StrValue printer = PrinterPortHook(View(device.name));
    // An undefined answer carries a status; an empty but defined one means the default printer and
    // goes on to the spooler.
    if (!printer.defined()) {
        device.status = StrStatus(printer);
        return device.status;
    }
    return OpenSpooler(device, printer);
}

// Printer initialisation: the sequences that end condensed, double-width and the other modes.
void SendPrinterReset(DeviceHandle& device) {
    // The odd fields are the sequences for 0x12, 0x14, 0x11, 0x1D and 0x1F. They go out through
    // DeviceEmit, so they do not move the column, and the route must already be set or the bytes
    // are dropped.
    for (size_t field : {1u, 3u, 5u, 7u, 9u}) {
        const std::string& seq = device.controls[field];
        if (!seq.empty()) DeviceEmit(device, seq.data(), seq.size());
    }
}

StatusCode OpenFileClass(DeviceHandle& device) {
    TempScope scope;
    StrValue name = View(device.name);
    bool printer = (device.deviceClass & DEVICE_PRINTER) != 0;
    std::string target;
    if (IsUnixPrinterName(name) || (printer && DevicePrintToFile())) {
        target = "unixprn.txt";
    } else {
        StrValue t = DeviceTarget(name, device.deviceClass);
        target.assign(t.text, t.length);
        // An unchanged target means no redirection. With LPT1$ set to "list.txt" the port is
        // written as that file; with LPT1$ unset or empty it goes to the host printer, and the
        // route becomes Spooler although the class byte keeps its file bit.
        if ((device.deviceClass & DEVICE_PORT) && target == device.name) {
            StatusCode status = OpenPrinterPort(device);
            if (status == 0) SendPrinterReset(device);
            return status;
        }
    }
    // AppendsTo sees the device name as given, because DeviceFileOpen replaces device.name with
    // the target only afterwards.
    StatusCode status = DeviceFileOpen(device, View(target), AppendsTo(device));
    if (status != 0) return status;
    device.route = DeviceRoute::File;
    if (printer) SendPrinterReset(device);
    return 0;
}

StatusCode OpenConsole(DeviceHandle& device) {
    TempScope scope;
    StrValue name = TempFileName(EnvValue(StrLit("TEMP")));
    u16 slot = name.defined() ? FileOpen(name, FILE_READWRITE | FILE_QUIET) : kNotFound;
    if (slot >= FILE_SLOTS) {
        device.status = kConsoleFailed;
        return kConsoleFailed;
    }
    device.slot = slot;
    device.file.final.assign(name.text, name.length);  // removed once shown
    device.route = DeviceRoute::Console;
    return 0;
}

StatusCode OpenSerial(DeviceHandle& device) {
    TempScope scope;
    if (!SerialOpenHook) {
        device.status = FEATUREREMOVED;
        StatusMessage(FEATUREREMOVED, View(device.name), false);
        return FEATUREREMOVED;
    }
    // DeviceTarget looks up the part before the colon: for "COM1:9600,8,N,1" a non-empty COM1$
    // replaces the whole text, settings included.
    u16 port = SerialOpenHook(DeviceTarget(View(device.name), device.deviceClass), false);
    if (port > 121) {
        device.status = port;
        return port;
    }
    // The slot now holds a port number, not a file slot, so closing has to go by the route.
    device.slot = port;
    device.route = DeviceRoute::Serial;
    return 0;
}

StatusCode OpenPage(DeviceHandle& device, StrValue text) {
    if (!PagePrintOpenHook) {
        device.status = FEATUREREMOVED;
        StatusMessage(FEATUREREMOVED, StrLit("WINPRN"), false);
        return FEATUREREMOVED;
    }
    // A cancelled dialog answers 122. That is below 128, so DeviceOpen raises nothing and the
    // caller learns of it only from the handle's status.
    StatusCode status = PagePrintOpenHook(text, AreaGet(AREA_ENV, ENV_APDESCRIP));
    if (status == 0) device.route = DeviceRoute::Page;
    device.status = status;
    return status;
}

StatusCode OpenByClass(DeviceHandle& device, StrValue text) {
    u8 cls = device.deviceClass;
    if (cls & DEVICE_CONSOLE) return OpenConsole(device);
    if (cls & DEVICE_SERIAL) return OpenSerial(device);
    if (cls & DEVICE_PDF) {
        device.status = FEATUREREMOVED;
        StatusMessage(FEATUREREMOVED, StrLit("Pdf_DevInit"), false);
        return FEATUREREMOVED;
    }
    if (cls & DEVICE_SPOOLER) {
        TempScope scope;
        return OpenSpooler(device, DeviceTarget(View(device.name), cls));
    }
    if (cls & DEVICE_FILE) return OpenFileClass(device);
    // Page printing is what remains: its bit 0x80 is set in every class byte and cannot be tested
    // by itself.
    return OpenPage(device, text);
}

// --- closing ---

StatusCode CloseConsole(DeviceHandle& device) {
    // The window reads from the slot, so buffered bytes must reach the file first; a failed flush
    // skips the showing, but the file is still closed and deleted.
    DeviceFlush(device);
    StatusCode status = device.status;
    if (status < 128)
        status = ConsoleShowHook ? ConsoleShowHook(device.slot) : ReportWindowShow(device.slot, 0);
    FileClose(device.slot);
    device.slot = kNotFound;
    FileDelete(View(device.file.final));
    if (device.status < 128) device.status = status;
    return device.status;
}

// Closes the back-end; a document that is not complete is cancelled. The back-end's status.
StatusCode CloseBackend(DeviceHandle& device, bool complete) {
    switch (device.route) {
        case DeviceRoute::Serial:
            if (SerialCloseHook) SerialCloseHook(device.slot);
            return 0;
        case DeviceRoute::Spooler:
            return SpoolerCloseHook.call_or(0, complete);
        case DeviceRoute::Page:
            return PagePrintCloseHook.call_or(0, complete);
        default:
            return 0;
    }
}

// A file device with VW set goes to the external viewer, which this system does not have.
void ShowInViewer(DeviceHandle& device) {
    TempScope scope;
    ProcessChild(0, View(device.file.final));
}

}  // namespace

DeviceHandle DeviceOpen(StrValue text) {
    DeviceHandle device;
    TempScope scope;
    if (!text.defined()) text = StrLit("");
    ReadOptions(device, text);
    // The result can be ignored because each opener also stores its failure in device.status.
    OpenByClass(device, text);
    if (device.status >= 128) RaiseStatus(1, EC_DEVICES, device.status);
    DevicePublish(device);
    return device;
}

StatusCode DeviceClose(DeviceHandle& device) {
    // Covers a failed open and a second close, since the route is reset to None below.
    if (device.route == DeviceRoute::None) return device.status;
    if (device.deviceClass & DEVICE_PRINTER) {
        const std::string& seq = device.controls[PRINTER_FIELD_CLOSE];
        // Sent while the route is still open, so that it becomes part of the file or document.
        if (!seq.empty()) DeviceEmit(device, seq.data(), seq.size());
    }
    if (device.route == DeviceRoute::Console) {
        CloseConsole(device);
    } else if (device.route == DeviceRoute::File) {
        DeviceFileCommit(device);
        // The viewer gets the final name, which a regular file has only after a successful commit.
        if (device.view && device.status < 128) ShowInViewer(device);
    } else if (StatusCode status = CloseBackend(device, true); status >= 128) {
        // The printer did not take the document: the report did not print.
        if (device.status < 128) device.status = status;
        RaiseStatus(1, EC_DEVICES, status);
    }
    device.route = DeviceRoute::None;
    return device.status;
}

void DeviceAbandon(DeviceHandle& device) {
    if (device.route == DeviceRoute::File) {
        DeviceFileDiscard(device);
    } else if (device.route == DeviceRoute::Console) {
        device.file.pending.clear();
        FileClose(device.slot);
        FileDelete(View(device.file.final));
    } else {
        // A spooled or page document is cancelled; a serial port is merely closed, as its bytes
        // have already gone out. With route None nothing happens.
        CloseBackend(device, false);
    }
    device.slot = kNotFound;
    device.route = DeviceRoute::None;
}
