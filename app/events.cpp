// events.cpp - the order-entry event handler: the application folder before the
// initialisation, the application's own start-up after it, and the exit.
#include "app/events.h"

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
