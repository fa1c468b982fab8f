// print_cups.cpp - the print system: queue questions and jobs streamed to a queue, through
// the CUPS module. Without it (a program built without CUPS, or a module that cannot be
// loaded) there are no queues; opening a job then says why.
#include <string>
#include <vector>

#include "core/status.h"
#include "core/strvalue.h"
#include "platform/os/os.h"
#include "platform/print/print.h"
#include "platform/print/print_backend.h"
#include "platform/print/print_internal.h"

// Turns the runtime's texts into calls on the CUPS module and its answers back into statuses.
// Names and titles are converted to UTF-8 on the way in, while queue names and refusal reasons
// return as Windows-1252. An open first resolves its queue with PrintQueueFor, then PrintJob
// starts a job on it, streams the bytes and either finishes or cancels. A non-null connection_
// marks a running job, and the later steps all test it first.
std::string PrintUtf8(StrValue text) {
    if (!text.defined()) return std::string();
    return OsUtf8FromAnsi(std::string_view(text.text, text.length));
}

std::string PrintAnsi(const std::string& utf8) {
    return OsAnsiFromUtf8(utf8);
}

namespace {

StatusCode Reported(StatusCode code, const std::string& ansiDetail) {
    StrValue detail = StrMake(ansiDetail.data(), static_cast<u32>(ansiDetail.size()));
    return StatusMessage(code, detail, false);
}

// Both parts are still UTF-8 here, so they are joined first and converted once.
StatusCode Refused(const std::string& queue, const std::string& reason) {
    return Reported(DEVICEIOERROR, PrintAnsi(queue + ": " + reason));
}

}  // namespace

StatusCode PrintQueueFor(StrValue name, std::string* queue) {
    StrValue trimmed = name.defined() ? StrTrim(name, TrimBoth) : StrLit("");
    // A name of blanks counts as no name and selects the default queue.
    if (trimmed.length == 0) {
        *queue = PrintUtf8(StrFromC(PrintQueueDefault().c_str()));
        return queue->empty() ? INTERNALERROR : 0;
    }
    // PrinterExists returns its status without reporting it, so the message with the name is made
    // here.
    if (PrinterExists(trimmed) != 0) return StatusMessage(BADINPUTDATA, trimmed, false);
    *queue = PrintUtf8(trimmed);
    return 0;
}

bool PrintQueuesBuilt() {
    return PrintCups() != nullptr;
}

std::vector<std::string> PrintQueueList() {
    std::vector<std::string> names;
    if (const CupsBackend* cups = PrintCups())
        for (const std::string& name : cups->queues()) names.push_back(PrintAnsi(name));
    return names;
}

std::string PrintQueueDefault() {
    const CupsBackend* cups = PrintCups();
    return cups ? PrintAnsi(cups->defaultQueue()) : std::string();
}

StatusCode PrinterExists(StrValue name) {
    const CupsBackend* cups = PrintCups();
    std::string queue = PrintUtf8(name);
    if (!cups || queue.empty()) return BADINPUTDATA;
    std::string instance;
    // "lp/draft" asks for queue "lp", instance "draft"; "lp/" asks for "lp" with no instance. The
    // instance is copied before the resize cuts it off.
    if (size_t slash = queue.find('/'); slash != std::string::npos) {
        instance = queue.substr(slash + 1);
        queue.resize(slash);
    }
    return cups->exists(queue.c_str(), instance.empty() ? nullptr : instance.c_str())
               ? 0
               : BADINPUTDATA;
}

StatusCode PrintJob::Start(const std::string& queue, const std::string& title, const char* format) {
    Cancel();
    std::string reason;
    const CupsBackend* cups = PrintCups(&reason);
    if (!cups) return Refused(queue, reason);
    int id = 0;
    void* connection = cups->jobStart(queue.c_str(), title.c_str(), format, &id, &reason);
    if (!connection) return Refused(queue, reason);
    // Members are set only once the job has started, so a refused start leaves the object idle.
    connection_ = connection;
    id_ = id;
    queue_ = queue;
    return 0;
}

bool PrintJob::Write(const void* data, size_t size) {
    if (!connection_) return false;
    // No null check is needed: a connection exists only if the module loaded, and a loaded module
    // stays, even across a reset.
    return PrintCups()->jobWrite(connection_, data, size);
}

StatusCode PrintJob::Finish() {
    if (!connection_) return 0;
    std::string reason;
    bool taken = PrintCups()->jobFinish(connection_, queue_.c_str(), &reason);
    // Cleared even on refusal, because jobFinish has closed the connection; a later Cancel then
    // does nothing. queue_ is kept for the message below.
    connection_ = nullptr;
    id_ = 0;
    return taken ? 0 : Refused(queue_, reason);
}

void PrintJob::Cancel() {
    if (!connection_) return;
    PrintCups()->jobCancel(connection_, queue_.c_str(), id_);
    connection_ = nullptr;
    id_ = 0;
}
