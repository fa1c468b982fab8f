// backends.cpp - the device layer's back-ends for printers and serial ports: raw documents
// and pages on the host's print queues (pages after the print dialog), printer ports on a
// queue, and serial ports.
#include "output/backends.h"

#include <cstdlib>
#include <string>

#include "core/strvalue.h"
#include "output/device_backend.h"
#include "output/print_dialog.h"
#include "platform/print/print.h"
#include "platform/serial/serial.h"

namespace {

constexpr const char kLandscapeOption[] = "/LANDSCAPE";
constexpr const char kPortSettingPrefix[] = "VELMORA_";

StatusCode CloseSpooler(bool complete) {
    if (complete) return SpoolerClose();
    SpoolerCancel();
    return 0;
}

// Page printing asks for the queue first; "/LANDSCAPE" in the device text turns the pages.
StatusCode OpenPages(StrValue deviceText, StrValue document) {
    bool landscape =
        deviceText.defined() && StrFind(deviceText, StrLit(kLandscapeOption), Plain) != kNotFound;
    std::string queue;
    if (StatusCode status = PrintDialogShow(landscape, &queue)) return status;
    StrValue name = StrMake(queue.data(), static_cast<u32>(queue.size()));
    return PagePrintOpen(name, landscape ? PageOrientation::Landscape : PageOrientation::Portrait,
                         document);
}

StatusCode ClosePages(bool complete) {
    if (complete) return PagePrintClose();
    PagePrintCancel();
    return 0;
}

// LPTn prints on the queue that VELMORA_LPTn names, else on the default queue (empty).
StrValue PrinterPortQueue(StrValue port) {
    std::string name = port.defined() ? std::string(port.text, port.length) : std::string();
    const char* setting = std::getenv((kPortSettingPrefix + name).c_str());
    return StrCopy(StrFromC(setting != nullptr ? setting : ""));
}

}  // namespace

void OutputBackendsRegister() {
    SpoolerOpenHook.set(&SpoolerOpen);
    SpoolerWriteHook.set(&SpoolerWrite);
    SpoolerCloseHook.set(&CloseSpooler);
    PrinterExistsHook.set(&PrinterExists);
    PrinterPortHook.set(&PrinterPortQueue);
    PagePrintOpenHook.set(&OpenPages);
    PagePrintWriteHook.set(&PagePrintWrite);
    PagePrintCloseHook.set(&ClosePages);
    SerialOpenHook.set(&SerialOpen);
    SerialWriteHook.set(&SerialWrite);
    SerialCloseHook.set(&SerialClose);
}
