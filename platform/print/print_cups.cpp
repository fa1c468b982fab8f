// print_cups.cpp - the print system: queue questions and jobs streamed to a queue, on
// CUPS when the program is built with it; without it there are no queues and no jobs.
#include <string>
#include <vector>

#include "core/status.h"
#include "core/strvalue.h"
#include "platform/os/os.h"
#include "platform/print/print.h"
#include "platform/print/print_internal.h"

#if VELMORA_HAVE_CUPS
#include <cups/cups.h>
#endif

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

}  // namespace

StatusCode PrintQueueFor(StrValue name, std::string* queue) {
    StrValue trimmed = name.defined() ? StrTrim(name, TrimBoth) : StrLit("");
    if (trimmed.length == 0) {
        *queue = PrintUtf8(StrFromC(PrintQueueDefault().c_str()));
        return queue->empty() ? INTERNALERROR : 0;
    }
    if (PrinterExists(trimmed) != 0) return StatusMessage(BADINPUTDATA, trimmed, false);
    *queue = PrintUtf8(trimmed);
    return 0;
}

#if VELMORA_HAVE_CUPS

namespace {

std::string DestName(const cups_dest_t& dest) {
    std::string name = dest.name;
    if (dest.instance) name += std::string("/") + dest.instance;
    return name;
}

http_t* Connect() {
    constexpr int kConnectMs = 30000;
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                        kConnectMs, nullptr);
}

StatusCode Refused(const std::string& queue) {
    return Reported(DEVICEIOERROR, PrintAnsi(queue + ": " + cupsLastErrorString()));
}

}  // namespace

bool PrintQueuesBuilt() {
    return true;
}

void PrintSetServer(const std::string& server) {
    cupsSetServer(server.empty() ? nullptr : server.c_str());
}

std::vector<std::string> PrintQueueList() {
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(PrintAnsi(DestName(dests[i])));
    cupsFreeDests(count, dests);
    return names;
}

std::string PrintQueueDefault() {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) return std::string();
    std::string name = PrintAnsi(DestName(*dest));
    cupsFreeDests(1, dest);
    return name;
}

StatusCode PrinterExists(StrValue name) {
    std::string queue = PrintUtf8(name);
    if (queue.empty()) return BADINPUTDATA;
    std::string instance;
    if (size_t slash = queue.find('/'); slash != std::string::npos) {
        instance = queue.substr(slash + 1);
        queue.resize(slash);
    }
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                                         instance.empty() ? nullptr : instance.c_str());
    if (!dest) return BADINPUTDATA;
    cupsFreeDests(1, dest);
    return 0;
}

StatusCode PrintJob::Start(const std::string& queue, const std::string& title, const char* format) {
    Cancel();
    http_t* http = Connect();
    if (!http) return Refused(queue);
    int id = cupsCreateJob(http, queue.c_str(), title.c_str(), 0, nullptr);
    if (id == 0) {
        StatusCode status = Refused(queue);
        httpClose(http);
        return status;
    }
    if (cupsStartDocument(http, queue.c_str(), id, title.c_str(), format, 1) !=
        HTTP_STATUS_CONTINUE) {
        StatusCode status = Refused(queue);
        cupsCancelJob2(http, queue.c_str(), id, 0);
        httpClose(http);
        return status;
    }
    connection_ = http;
    id_ = id;
    queue_ = queue;
    return 0;
}

bool PrintJob::Write(const void* data, size_t size) {
    if (!connection_) return false;
    if (size == 0) return true;
    return cupsWriteRequestData(static_cast<http_t*>(connection_), static_cast<const char*>(data),
                                size) == HTTP_STATUS_CONTINUE;
}

StatusCode PrintJob::Finish() {
    if (!connection_) return 0;
    http_t* http = static_cast<http_t*>(connection_);
    ipp_status_t result = cupsFinishDocument(http, queue_.c_str());
    StatusCode status = result > IPP_STATUS_OK_EVENTS_COMPLETE ? Refused(queue_) : 0;
    httpClose(http);
    connection_ = nullptr;
    id_ = 0;
    return status;
}

void PrintJob::Cancel() {
    if (!connection_) return;
    // The connection is in the middle of the document: closing it ends the upload, and the
    // job is cancelled on a fresh connection.
    httpClose(static_cast<http_t*>(connection_));
    connection_ = nullptr;
    if (http_t* http = Connect()) {
        cupsCancelJob2(http, queue_.c_str(), id_, 0);
        httpClose(http);
    }
    id_ = 0;
}

#else  // built without CUPS

bool PrintQueuesBuilt() {
    return false;
}
void PrintSetServer(const std::string&) {}
std::vector<std::string> PrintQueueList() {
    return {};
}
std::string PrintQueueDefault() {
    return std::string();
}
StatusCode PrinterExists(StrValue) {
    return BADINPUTDATA;
}
StatusCode PrintJob::Start(const std::string& queue, const std::string&, const char*) {
    return Reported(DEVICEIOERROR, PrintAnsi(queue + ": built without CUPS"));
}
bool PrintJob::Write(const void*, size_t) {
    return false;
}
StatusCode PrintJob::Finish() {
    return 0;
}
void PrintJob::Cancel() {}

#endif
