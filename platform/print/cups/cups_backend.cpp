// cups_backend.cpp - the CUPS module: queue questions, and jobs whose document is streamed
// over a connection of the job's own.
#include <cups/cups.h>

#include <string>
#include <vector>

#include "platform/print/print_backend.h"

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

void SetServer(const char* server) {
    cupsSetServer(server);
}

std::vector<std::string> Queues() {
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(DestName(dests[i]));
    cupsFreeDests(count, dests);
    return names;
}

std::string DefaultQueue() {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) return std::string();
    std::string name = DestName(*dest);
    cupsFreeDests(1, dest);
    return name;
}

bool Exists(const char* queue, const char* instance) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue, instance);
    if (!dest) return false;
    cupsFreeDests(1, dest);
    return true;
}

// The reason of a refusal is taken before anything else is asked of the print system.
void* JobStart(const char* queue, const char* title, const char* format, int* id,
               std::string* reason) {
    http_t* http = Connect();
    if (!http) {
        *reason = cupsLastErrorString();
        return nullptr;
    }
    *id = cupsCreateJob(http, queue, title, 0, nullptr);
    if (*id == 0) {
        *reason = cupsLastErrorString();
        httpClose(http);
        return nullptr;
    }
    if (cupsStartDocument(http, queue, *id, title, format, 1) != HTTP_STATUS_CONTINUE) {
        *reason = cupsLastErrorString();
        cupsCancelJob2(http, queue, *id, 0);
        httpClose(http);
        return nullptr;
    }
    return http;
}

bool JobWrite(void* connection, const void* data, size_t size) {
    if (size == 0) return true;
    return cupsWriteRequestData(static_cast<http_t*>(connection), static_cast<const char*>(data),
                                size) == HTTP_STATUS_CONTINUE;
}

bool JobFinish(void* connection, const char* queue, std::string* reason) {
    http_t* http = static_cast<http_t*>(connection);
    bool taken = cupsFinishDocument(http, queue) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!taken) *reason = cupsLastErrorString();
    httpClose(http);
    return taken;
}

void JobCancel(void* connection, const char* queue, int id) {
    // The connection is in the middle of the document: closing it ends the upload, and the
    // job is cancelled on a fresh connection.
    httpClose(static_cast<http_t*>(connection));
    if (http_t* http = Connect()) {
        cupsCancelJob2(http, queue, id, 0);
        httpClose(http);
    }
}

constexpr CupsBackend kBackend{&SetServer, &Queues,   &DefaultQueue, &Exists,
                               &JobStart,  &JobWrite, &JobFinish,    &JobCancel};

}  // namespace

const CupsBackend* VelmoraCupsBackend() {
    return &kBackend;
}
