// device_backend.h - the seam between the device layer and the back-ends that reach beyond
// plain files: the host's spooler, page printing, serial ports, printer ports and the console
// window. A back-end plugs in by setting these slots at start-up (after every RuntimeReset);
// a device whose back-end is missing fails to open with 148 (FEATUREREMOVED) and the
// back-end's name as detail text, and writes nothing.
#pragma once
#include "core/hooks.h"
#include "core/types.h"

// Raw spooler printing: one document open at a time. Open: 0, 141 no default printer (an
// empty name asks for the default one), 163 unknown printer (reported with its name), 172
// when the job is refused. Write: 0 or 172. Close ends the document: complete, it is handed
// to the printer (0, or 172 when that fails); not complete (an abandoned device), it is
// cancelled and prints nothing.
inline Hook<StatusCode(StrValue printer, StrValue document)> SpoolerOpenHook{"spooler open"};
inline Hook<StatusCode(StrValue data)> SpoolerWriteHook{"spooler write"};
inline Hook<StatusCode(bool complete)> SpoolerCloseHook{"spooler close"};
// 0 when the spooler knows the name as a printer, else 163; decides the spooler class of a
// device name while bit 128 of _SYSCOMPAT is set. Without it no name is a printer.
inline Hook<StatusCode(StrValue name)> PrinterExistsHook{"printer exists"};

// Page printing (class 0x80): the device text (for "/LANDSCAPE") and the document name.
// Open: 0, 122 when the user cancels the print dialog, 172 when the document is refused.
// Close as for the spooler.
inline Hook<StatusCode(StrValue deviceText, StrValue document)> PagePrintOpenHook{
    "page print open"};
inline Hook<StatusCode(StrValue text)> PagePrintWriteHook{"page print write"};
inline Hook<StatusCode(bool complete)> PagePrintCloseHook{"page print close"};

// Serial ports. Open takes the device text ("COM1:9600,8,N,1") and answers the port number
// (below 122) or a status: 0xffff for a bad text or no free port, 171 when the port cannot be
// opened. Write: 0 or 172.
inline Hook<u16(StrValue deviceText, bool overlapped)> SerialOpenHook{"serial open"};
inline Hook<StatusCode(u16 port, StrValue data)> SerialWriteHook{"serial write"};
inline Hook<void(u16 port)> SerialCloseHook{"serial close"};

// A printer port (LPT1..LPT6) that is neither redirected to a file (LPT1$, PRNTOFILE) nor a
// printer the spooler knows: the host printer that stands in for it. Answers the spooler
// printer name to use (T; an empty text is the default printer) or an undefined value with
// the status; the document then goes through the spooler slots above.
inline Hook<StrValue(StrValue port)> PrinterPortHook{"printer port"};

// The console device's close: shows the collected output (the open temporary file in `slot`).
// Without it the report window shows it (ReportWindowShow); tests put their own here.
inline Hook<StatusCode(u16 slot)> ConsoleShowHook{"console show"};
