// print_modules.cpp - the print modules, loaded the first time a run asks the print system
// something or prints pages, so that a start maps none of their libraries. A module that
// cannot be loaded is tried once; its reason is kept for the messages.
#include <string>

#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "platform/os/os.h"
#include "platform/print/print.h"
#include "platform/print/print_backend.h"
#include "platform/print/print_internal.h"

namespace {

#ifdef VELMORA_HAVE_CUPS
constexpr bool kCupsBuilt = true;
#else
constexpr bool kCupsBuilt = false;
#endif
#ifdef VELMORA_HAVE_CAIRO
constexpr bool kPagesBuilt = true;
#else
constexpr bool kPagesBuilt = false;
#endif

template <typename Backend>
struct Module {
    bool tried = false;
    const Backend* backend = nullptr;
    std::string reason;
};

template <typename Backend>
const Backend* Load(Module<Backend>& module, bool built, const char* file, const char* entry,
                    const char* notBuilt, std::string* why) {
    if (!module.tried) {
        module.tried = true;
        if (!built)
            module.reason = notBuilt;
        else if (void* address = OsModuleEntry(file, entry, &module.reason))
            module.backend = reinterpret_cast<const Backend* (*)()>(address)();
    }
    if (!module.backend && why) *why = module.reason;
    return module.backend;
}

Module<CupsBackend> gCups;
Module<PageBackend> gPages;
std::string gServer;  // the print server asked for, applied when the module is loaded

// A module that could not be loaded is looked for again after a reset; one that is loaded
// stays (its code may still be referred to).
template <typename Backend>
void ForgetFailure(Module<Backend>& module) {
    if (!module.backend) module = Module<Backend>{};
}
void PrintModulesReset() {
    ForgetFailure(gCups);
    ForgetFailure(gPages);
}
const bool kModulesReset = ResetEnrol("print modules", ResetLayer::Platform, &PrintModulesReset);

}  // namespace

bool PrintCupsBuilt() {
    return kCupsBuilt;
}

const CupsBackend* PrintCups(std::string* why) {
    bool first = !gCups.tried;
    const CupsBackend* cups =
        Load(gCups, kCupsBuilt, kCupsModule, kCupsEntry, "built without CUPS", why);
    if (first && cups && !gServer.empty()) cups->setServer(gServer.c_str());
    return cups;
}

const PageBackend* PrintPages(std::string* why) {
    return Load(gPages, kPagesBuilt, kPageModule, kPageEntry, "built without cairo", why);
}

StatusCode PrintBackendMissing(const char* what, const std::string& reason) {
    std::string detail = PrintAnsi(std::string(what) + " (" + reason + ")");
    return StatusMessage(FEATUREREMOVED, StrMake(detail.data(), static_cast<u32>(detail.size())),
                         false);
}

void PrintSetServer(const std::string& server) {
    gServer = server;
    if (gCups.backend) gCups.backend->setServer(server.empty() ? nullptr : server.c_str());
}
