// accept.cpp - running an Accept: the scripted answer from the input file, the Dialogx window
// with the Accept's screen, its field controls, initial values and "Ok" button, the modal
// loop, and the results collected afterwards.
#include "screen/accept.h"

#include <string>
#include <vector>

#include "core/files.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/accept_internal.h"
#include "screen/controls.h"
#include "screen/screen_internal.h"
#include "screen/screenset.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

constexpr i16 kMinColumns = 25;
constexpr u16 kSetWinAccept = 2;
constexpr StatusCode kNoDialog = 0xffff;

// The next line of the scripted-input file named by _INHND; undefined when there is none.
StrValue ScriptedAnswer() {
    i16 slot = WordGet(SV_INHND);
    if (slot <= 2 || !FileSlotOpen(static_cast<FileSlot>(slot))) return StrUndefined(kNotFound);
    return FileReadLine(static_cast<FileSlot>(slot), kFileCurrent);
}

// Step 3 of AcceptWinSelect: the layout the dialog is sized to.
void SizeLayout(const ScreenDefinition& def) {
    ScreenLayout layout = LayoutGet();
    i32 widest = kMinColumns, lastRow = 0;
    for (u16 n = 0; n < def.fieldCount; ++n) {
        const ScreenField& f = def.fields[n];
        widest = std::max<i32>(widest, f.column + f.storageWidth);
        lastRow = f.row;
    }
    i32 room = layout.columns - layout.left;
    i16 columns = static_cast<i16>(std::min<i32>(widest, room));
    i16 rows = static_cast<i16>(lastRow);
    ScreenApplySize(def.params, columns, rows);
}

// Step 6: the text is remembered; another text forgets the values of the previous run.
void RememberText(StrValue text) {
    if (!StrEquals(AreaGet(AREA_SYSTEM, SYS_ACCEPT_TEXT), text))
        AreaSet(AREA_SYSTEM, SYS_ACCEPT_VALUES, StrLit(""));
    AreaSet(AREA_SYSTEM, SYS_ACCEPT_TEXT, text);
}

// Step 3 of the dialog: part 4 of each specification, or the value of the previous run.
StatusCode InitialValues(StrValue text) {
    TempScope scope;
    AcceptForm form = AcceptParse(text);
    for (u16 n = 1; n <= form.specs.size(); ++n) {
        TempScope each;
        const AcceptSpec& spec = form.specs[n - 1];
        StrValue initial = StrTrim(spec.parts[3], TrimBoth);
        StrValue v = initial.length > 0 ? EvaluateString(initial) : AcceptRememberedValue(n);
        StatusCode status = v.defined() ? ScreenPutValue(VALUE_UPDATE, n, v) : StrStatus(v);
        if (status != 0) return status;
    }
    return 0;
}

// Steps 5 and 6: the window takes the size of the layout, the "Ok" button is added.
void SizeDialog(WinHandle dialog) {
    WsSize size = WinWindowSize(KIND_DIALOGX, GridClientSize(-1, -1), false);
    WinPlace(static_cast<u16>(size.width), static_cast<u16>(size.height));
    OkButtonAdd(dialog);
    LayoutSetOverride(0, 0);
    WordSet(SV_LASTKEY, KEYCLASS_OTHER);
}

void DrainQueue() {
    Message m;
    while (WsPeekMessage(m, 0, PEEK_REMOVE | PEEK_NOINPUT)) {
        WsTranslateMessage(m);
        WsDispatchMessage(m);
    }
}

// Opens the dialog; on failure its screen and window are gone again.
StatusCode OpenDialog(StrValue title, StrValue text, ScreenActionHandler action, u16* screen) {
    LayoutSetMargins(2, 1, 2, -1);
    WinHandle dialog = WinOpen(KIND_DIALOGX, 0, StrLit(""), 0, 0, 0, DialogWindowProc);
    if (dialog == 0) return kNoDialog;
    if (title.defined() && title.length > 0) WinSetTitle(dialog, title);
    u16 before = ScreenCount();
    StatusCode status = AcceptWinSelect(text);
    if (status == 0) status = ScreenSetWin(kSetWinAccept);
    if (status == 0) status = InitialValues(text);
    if (status == 0) {
        ScreenActionSet(action != nullptr ? action : ScreenActionWinDefault, nullptr);
        SizeDialog(dialog);
        *screen = ScreenCurrentNumber();
        ScreenCurrentInstance()->outlivesWindow = true;  // its values are read after the loop
        return 0;
    }
    if (ScreenCount() > before) ScreenClose(-1);
    LayoutSetOverride(0, 0);
    WsDestroyWindow(dialog);
    // Destroying the only window posts the quit of a main loop that is not running: no
    // later loop may take it for its own.
    if (WinCount() == 0) DrainQueue();
    return status;
}

AcceptResult Failed(StatusCode status) {
    AcceptResult r;
    r.status = status;
    r.values = r.conditions = StrLit("");
    r.lastKey = static_cast<u16>(WordGet(SV_LASTKEY));
    return r;
}

AcceptResult RunAccept(StrValue title, StrValue text, ScreenActionHandler action) {
    TempMarkT mark = TempMark();
    WinHandle previous = WinTop();
    i16 field = WordGet(SV_CUREDFLD);
    StrValue scripted = ScriptedAnswer();
    if (scripted.defined() && scripted.length > 0) {
        AcceptResult r;
        r.values = TempReturn(mark, scripted);
        r.conditions = StrLit("");
        r.lastKey = static_cast<u16>(WordGet(SV_LASTKEY));
        return r;
    }
    TempRelease(mark);
    u16 screen = 0;
    StatusCode status = OpenDialog(title, text, action, &screen);
    if (status != 0) {
        WordSet(SV_CUREDFLD, field);
        return Failed(status);
    }
    WinHandle dialog = WinTop();
    WinModalLoop(dialog);
    if (WsIsWindow(dialog)) WsDestroyWindow(dialog);  // the loop ended without closing it
    WinEnableAndFocus(previous);
    ScreenSelect(static_cast<i16>(screen));
    AcceptResult r = AcceptResults(text, screen);
    WordSet(SV_CUREDFLD, field);
    return r;
}

}  // namespace

StatusCode AcceptWinSelect(StrValue text) {
    TempScope scope;
    AcceptForm form = AcceptParse(text);
    std::vector<ScreenField> fields;
    StatusCode status = AcceptFields(form, &fields);
    if (status != 0) return status;
    ScreenDefinition partial;
    partial.fieldCount = static_cast<u16>(fields.size());
    partial.loadFlags = static_cast<u8>(WordGet(SV_SCRSTAT) & 0xff);
    partial.params = form.params;
    std::string name = AcceptScreenName(form);
    status =
        ScreenBuild(partial, fields.data(), StrMake(name.data(), static_cast<u32>(name.size())));
    if (status != 0) return status;
    ScreenDefinition* def = ScreenCurrentDefinition();
    Assert(def != nullptr, StrLit("AcceptWinSelect"));
    if (def == nullptr) return SCREENSTRUCTERR;
    def->useCount++;
    status = ScreenNewInstance();
    if (status != 0) {
        ScreenDiscardUnused();
        return status;
    }
    SizeLayout(*ScreenCurrentDefinition());
    for (const AcceptSpec& spec : form.specs) {
        StrValue label = StrMake(spec.label.data(), static_cast<u32>(spec.label.size()));
        ScreenLabelCreate(spec.labelRow, spec.labelColumn, label);
    }
    RememberText(text);
    return 0;
}

AcceptResult Accept(StrValue title, StrValue text) {
    return RunAccept(title, text, nullptr);
}
