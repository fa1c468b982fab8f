// spooler.cpp - raw spooler printing: one document at a time, its bytes sent to the queue
// exactly as written.
#include "core/reset.h"
#include "core/status_codes.h"
#include "platform/print/print.h"
#include "platform/print/print_internal.h"

namespace {

PrintJob gSpool;

void SpoolerReset() {
    gSpool.Cancel();
}
const bool kSpoolerReset = ResetEnrol("spooler", ResetLayer::Platform, &SpoolerReset);

}  // namespace

StatusCode SpoolerOpen(StrValue printer, StrValue document) {
    SpoolerClose();  // a document left open is handed over before the next one starts
    // A program built without CUPS has no queues; one whose CUPS module is missing says so.
    std::string why;
    if (PrintCupsBuilt() && !PrintCups(&why)) return PrintBackendMissing("Spooler", why);
    std::string queue;
    if (StatusCode status = PrintQueueFor(printer, &queue)) return status;
    return gSpool.Start(queue, PrintUtf8(document), kFormatRaw);
}

StatusCode SpoolerWrite(StrValue data) {
    if (!data.defined() || !gSpool.Write(data.text, data.length)) return DEVICEIOERROR;
    return 0;
}

StatusCode SpoolerClose() {
    return gSpool.Finish();
}

void SpoolerCancel() {
    gSpool.Cancel();
}
