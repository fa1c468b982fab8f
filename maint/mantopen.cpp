// mantopen.cpp - MantOpen: a maintenance screen loaded into its dialog window, its tables
// opened with their related updates, its saved values restored and its table positioned.
#include "core/modparams.h"
#include "core/registers.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/record_commands.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "maint/mant.h"
#include "maint/mant_internal.h"
#include "maint/related.h"
#include "screen/screen.h"
#include "screen/screenset.h"

namespace {

constexpr u16 kModuleTableField = 5;  // the module text names the table in its fifth field
constexpr u16 kOpenExclusive = DAT_EXCLUSIVE;
constexpr u16 kModeRecord = 8;  // the screen's table has no record read
// Position tells only kModeRecord apart; these two both lead to a move to the top.
constexpr u16 kModeEvent6 = 3, kModeBrowse = 2;
constexpr EventCode kOpenedEvent = 6;

// A blank or absent fifth field gives 0, which the callers take as no module table.
u16 ModuleTable(StrValue parameters) {
    TempScope scope;
    StrValue name = StrTrim(ListField(parameters, ',', kModuleTableField), TrimBoth);
    return name.length > 0 ? DictFileByName(name) : 0;
}

// OPEN$, followed by the module's table opened exclusively when it is not OPEN$'s last item.
StrValue OpenList(u16 table) {
    TempScope scope;
    StrValue list = StrTrim(ScreenParam(PARM_OPEN, 0), TrimBoth);
    if (table == 0) return scope.Return(list);
    u16 items = ListFieldCount(list, ',');
    // The name is what stands before the semicolon: from "A,B;2" the last item is "B;2" and the
    // name compared is "B".
    StrValue last = StrTrim(ListField(ListField(list, ',', items), ';', 1), TrimBoth);
    if (list.length > 0 && DictFileByName(last) == table) return scope.Return(list);
    StrValue item = StrFormat(80, "%s;%u", StrCString(DictFileName(table, DICT_NAME_STORED)),
                              static_cast<unsigned>(kOpenExclusive));
    // An empty OPEN$ gives the item alone, without a leading comma.
    return scope.Return(list.length > 0 ? StrJoin(list, StrLit(","), item) : item);
}

StatusCode OpenTables(u16 moduleTable, u16 screenTable) {
    TempScope scope;
    // Counted before the open, so that a set pushed by DatOpenSet can be told from one that was
    // already there.
    u16 sets = AreaCount(AREA_OPENSETS);
    StatusCode result = DatOpenSet(OpenList(moduleTable));
    WordSet(SV_IER, static_cast<i16>(result));
    bool pushed = AreaCount(AREA_OPENSETS) > sets;  // an unknown table pushes nothing
    // A failed open takes back its own set here, because the set has not yet been noted for the
    // screen.
    if (result >= TYPEMISMATCH) {
        if (pushed) DatOpenSet(StrLit("RESTORE"));
        return result;
    }
    if (pushed) MantNoteOpenSet();
    // A result past RESULT_END but below TYPEMISMATCH stays in the SV_IER word and does not stop
    // the screen; only the related updates are left unloaded.
    if (result > RESULT_END || screenTable == 0) return 0;
    // The field count 0 switches off the default that depends on the number of fields. Entries are
    // loaded only when some text selects them.
    StrValue related = RelatedDefaultText(screenTable, ScreenParam(PARM_RELOPT, 0), 0);
    return related.length > 0 ? RelatedLoad(screenTable) : StatusCode{0};
}

// The saved values of SET$'s first entry (a "SCRBACK=variable" text) become the previous
// values of the screen.
StatusCode RestoreSaved() {
    TempScope scope;
    StrValue entry = StrUnquote(StrTrim(ScreenParam(PARM_SET, 1), TrimBoth));
    if (entry.length == 0) return 0;
    StrValue text = SubstituteExpressions(entry, 0, StrLit(""));
    // An undefined text carries the status of the expression that failed.
    if (!text.defined()) return StrStatus(text);
    return ScreenBack(text, BACK_RESTORE);
}

StatusCode Position(u16 table, u16 flags, u16 mode) {
    // MANT_POSITION must be set and MANT_EVENT6 clear: flags 4 position the table, while 0x24 and
    // the dialog's 0x52 (0x52 & 0x24 is 0) leave it alone.
    if (table == 0 || (flags & MANT_POSITION_MASK) != MANT_POSITION) return 0;
    ScreenInstance* inst = ScreenCurrentInstance();
    // The screen's index is chosen before the move, since the top record depends on the key in
    // use.
    if (inst != nullptr) DatCurrentKey(table, static_cast<i16>(inst->indexNumber));
    StatusCode result = MantAction(table, mode == kModeRecord ? u16{MOVE_NEW} : u16{MOVE_TOP});
    // Ordinary move results, such as no record found, become 0 so that an empty table still opens.
    return result >= USERCANCELED ? result : StatusCode{0};
}

StatusCode OpenSteps(StrValue parameters, u16 flags) {
    TempScope scope;
    ModuleSpec spec = ParseModuleSpec(parameters);
    u16 moduleTable = ModuleTable(parameters);
    StatusCode status = ScreenLoad(spec.name, StrLit(""), static_cast<u16>(spec.number2),
                                   spec.number3, spec.number4, moduleTable, StrLit(""));
    if (status == 0) status = ScreenSetWin(0);
    if (status == 0) status = MantButtonRow();
    if (status >= USERCANCELED) return status;
    ScreenDefinition* def = ScreenCurrentDefinition();
    // The screen's own table takes precedence over the one named in the module text.
    u16 table = def != nullptr && def->file != 0 ? def->file : moduleTable;
    if (flags & MANT_OPEN_SET) {
        status = OpenTables(moduleTable, table);
        if (status != 0) return status;
    }
    // Saved values are put back before the table is positioned and before event 6 is sent.
    status = RestoreSaved();
    if (status >= TYPEMISMATCH) return status;
    // Judged after the tables are open, as it depends on the table's last result; without a record
    // read, Position starts a new one.
    u16 mode = table != 0 && DatLastResult(table) != RESULT_FOUND ? kModeRecord
               : (flags & MANT_EVENT6)                            ? kModeEvent6
                                                                  : kModeBrowse;
    status = Position(table, flags, mode);
    if (status != 0) return status;
    if (flags & MANT_EVENT6) {
        status = ScreenDispatch(kOpenedEvent);
        if (status >= USERCANCELED) return status;
    }
    status = ScannerCheck();
    // FEATUREREMOVED from the scanner check does not keep the screen from opening.
    return status == FEATUREREMOVED ? StatusCode{0} : status;
}

}  // namespace

StatusCode MantOpen(StrValue parameters, u16 flags) {
    // Lets the end tell whether OpenSteps added a screen; if loading failed before that, the
    // caller's screen must not be closed.
    u16 screens = ScreenCount();
    StatusCode status = OpenSteps(parameters, flags);
    // The table set is given back before the close, while the screen that noted it is still the
    // current one.
    if (status >= USERCANCELED) MantGiveBackOpenSet();
    if (status >= USERCANCELED && ScreenCount() > screens) ScreenClose(-1);
    if (status < USERCANCELED && ScreenCount() > screens)
        ScreenActionSet(MantDialogAction, MantDialogFinish);
    return status;
}
