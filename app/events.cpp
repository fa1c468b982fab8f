// events.cpp - the order-entry event handler: the application folder before the
// initialisation, the application's own start-up after it, and the exit.
#include "app/events.h"

#include <cctype>
#include <string>

#include "app/orders.h"
#include "app/session.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "shell/framework.h"
#include "shell/paths.h"
#include "shell/reorg.h"

namespace {

constexpr u16 kAdmStartedUp = 2;  // _ADMSTAT bit: the application's start-up has run

// The bundled application is installed next to the program as apps\velmora; it is the
// application folder unless one was chosen before the start-up settles the folders.
void DefaultApplicationFolder() {
    TempScope scope;
    if (AreaGet(AREA_ENV, ENV_APPFOLDER).length > 0) return;
    StrValue folder = PathJoin(AppPath(APPPATH_RUNPATH), StrLit("apps\\velmora"));
    u32 attributes = FileAttributes(folder);
    if (attributes != kNoAttributes && (attributes & ATTR_FOLDER))
        AreaSet(AREA_ENV, ENV_APPFOLDER, folder);
}

// The run speaks the language of the catalogue file it loaded ("QX_LANG_ES.MSJ" is ES), so
// that its dates are read and shown in that language's order (day first in Spanish, French
// and Italian) as its numbers already follow the file's conventions; without it a Spanish
// run showed 18 December as 12-18 and read a typed 18-12 as no date. A language chosen
// before is kept, and a file of an unknown language leaves the default.
void LanguageOfCatalogue() {
    if (AreaGet(AREA_ENV, ENV_LANGUAGE).length > 0) return;
    StrValue file = CatalogueFile();
    std::string name(file.text, file.length);
    name = name.substr(name.find_last_of('/') + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string prefix = "QX_LANG_", suffix = ".MSJ";
    if (name.size() <= prefix.size() + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return;
    std::string code = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    TempScope scope;
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrMake(code.data(), static_cast<u32>(code.size())));
    if (LanguageIndex() == 0) AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit(""));
}

// After a run that ended without closing its data files their lock files are left: the data
// files are unlocked and reorganised, and the user is told.
StatusCode RepairDataFiles() {
    StatusCode status = RecoverLocks();
    if (status != 1) return status;
    TempScope scope;
    ShowMessageBox(MessageText(StrLit("0115")), StrLit(""), BOX_EXCLAMATION);
    return 0;
}

// The open orders of the last run. A file that could not be read whole keeps the orders
// before the damage: the user is told, and the program starts with them.
StatusCode LoadOpenOrders() {
    StatusCode status = OrdersClaim();
    if (status == 0) status = LoadAccounts();
    if (status != 0) return status;
    status = LoadOrders();
    if (status == FILEIO) {
        ReportStatus(status);
        return 0;
    }
    return status;
}

StatusCode AfterInitialisation() {
    WordFlag(SV_ADMSTAT, kAdmStartedUp, true);
    StatusCode status = AppEvaluateSettings();
    if (status == 0) status = LoadOpenOrders();
    return status != 0 ? status : RepairDataFiles();
}

}  // namespace

StatusCode OrderEventHandler(u16 event) {
    u16 kind = event == EVENT_EXIT ? u16{EVENT_EXIT} : static_cast<u16>(event & 15);
    switch (kind) {
        case EVENT_BEFORE_INIT:
            LanguageOfCatalogue();
            DefaultApplicationFolder();
            return AppStartDisplay();
        case EVENT_AFTER_INIT:
            return AfterInitialisation();
        case EVENT_EXIT:
            return SaveOrders();
        default:
            return 0;
    }
}
