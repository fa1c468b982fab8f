// mantdialog.cpp - MantDialogOpen: an AcceptRun request runs its Accept; a maintenance or
// capture dialog gets its MantDlg window, its document, its finish handler, the "Ok" button
// and its values, and is shown.
#include "core/messages.h"
#include "core/modparams.h"
#include "core/status.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "platform/winsys/window.h"
#include "screen/accept.h"
#include "screen/controls.h"
#include "screen/screen_internal.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

constexpr u16 kAcceptRunEntries = 4;  // fewer entries: an AcceptRun request
constexpr i16 kAcceptRunKind = 8;     // entry 7 with this value: an AcceptRun request too
constexpr u16 kTitleMessage = 22;     // "File Maintenance,Data Capture"

bool IsAcceptRun(StrValue text) {
    return ListFieldCount(text, ',') < kAcceptRunEntries ||
           ListFieldInt(text, ',', 7) == kAcceptRunKind;
}

// Step 3: the given handler, ACCEPT_PRC%, or the last of PARM_FILE$, DOCNAME$, PRCNAME$,
// STEPS$ that is set; 0 when none.
i16 ChooseHandler(i16 handler) {
    if (handler != -1) return handler;
    TempScope scope;
    i16 entry = EvaluateInteger(CurrentParamRaw(PARM_ACCEPT_PRC, 0));
    if (entry != 0) return entry;
    const u16 chosen[4] = {PARM_STEPS, PARM_PRCNAME, PARM_DOCNAME, PARM_PARM_FILE};
    const i16 entries[4] = {HOOK_STEPS, HOOK_PRCNAME, HOOK_ORDER_SCREENS, HOOK_PARM_FILE};
    for (int i = 0; i < 4; ++i)
        if (StrTrim(CurrentParamRaw(chosen[i], 0), TrimBoth).length > 0) return entries[i];
    return 0;
}

// Steps 3 and 4 once the document is in the window. A document loader that installed handlers
// of its own (the maintenance dialog's record commands) keeps them, unless the parameters
// choose a finish handler.
StatusCode Finish(WinHandle window, i16 handler) {
    i16 entry = ChooseHandler(handler);
    ScreenFinishHandler finish = FinishHandlerAt(entry);
    ScreenInstance* inst = ScreenCurrentInstance();
    ScreenActionHandler action =
        inst != nullptr && inst->action != nullptr ? inst->action : ScreenActionWinDefault;
    if (finish == nullptr && inst != nullptr) finish = inst->finish;
    if (finish == nullptr) {
        TempScope scope;
        return StatusMessage(BADINPUTDATA, ParamName(PARM_ACCEPT_PRC), false);
    }
    StatusCode status = 0;
    if (entry == HOOK_PARM_FILE) {
        TempScope scope;
        status = EvaluateFile(CurrentParamRaw(PARM_PARM_FILE, 0), true);
    }
    if (status != 0) return status;
    ScreenActionSet(action, finish);
    OkButtonAdd(window);
    status = ScreenRefreshAll(VALUE_REFRESH);
    if (status == 0) WinShow();
    return status;
}

StatusCode MaintenanceDialog(StrValue text, u16 flags, i16 handler) {
    LayoutSetMargins(0, 1, 2, 0);
    WordSet(SV_WMAXROW, ListFieldInt(text, ',', 10));
    i16 columns = ListFieldInt(text, ',', 3), rows = ListFieldInt(text, ',', 4);
    WinHandle window = WinOpen(KIND_MANTDLG, flags, StrLit(""), 0, columns != 0 ? columns : -1,
                               rows != 0 ? rows : -1, ScreenWindowProc);
    if (window == 0) return WINDOWSCONTROLERROR;
    {
        TempScope scope;
        WinSetTitle(window, ListField(MessageCode(kTitleMessage), ',', 2));
    }
    StatusCode status = MantDocumentLoadHook ? MantDocumentLoadHook(text, flags) : FEATUREREMOVED;
    if (status == FEATUREREMOVED && !MantDocumentLoadHook)
        StatusMessage(FEATUREREMOVED, StrLit("MantDialogOpen"), false);
    if (status >= 128) {
        WsDestroyWindow(window);
        return status;
    }
    status = Finish(window, handler);
    if (status != 0) {
        ScreenEvent(window, EVENT_CLOSE);
        if (WsIsWindow(window)) WsDestroyWindow(window);
    }
    return status;
}

}  // namespace

StatusCode MantDialogOpen(StrValue moduleText, u16 flags, i16 handler) {
    StrValue text = moduleText.defined() ? moduleText : StrLit("");
    if (IsAcceptRun(text)) return AcceptRun(text, handler);
    return MaintenanceDialog(text, flags, handler);
}
