// maint_docs.cpp - velmora-maint-docs, a test program for the end-to-end scripts: velmora
// with a PrcExec module that writes or deletes a sale of the maintenance fixture as a
// document, and can kill itself in the middle of the save.
//   PrcExec,WRITE,number,account,code*qty;code*qty;...[,KILL=n]   writes the sale
//   PrcExec,DELETE,number                                          deletes it
//   PrcExec,NONE                                                   only starts (and so recovers)
// KILL=n ends the process with SIGKILL right after the journal has taken the n-th record
// write of the save, before that write reaches the data file.
#include <signal.h>

#include <string>

#include "app/entry.h"
#include "app/events.h"
#include "app/modules.h"
#include "core/memblock.h"
#include "core/status_codes.h"
#include "core/strhost.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "maint/documents.h"
#include "maint/linetable.h"
#include "maint/related.h"
#include "platform/os/os.h"
#include "shell/framework.h"
#include "shell/modules.h"

namespace {

constexpr u16 kSales = 3;
// Shared update opens: no lock files, so that what the next start finds is the journal's
// work alone.
const StrValue kOpenSet = StrLit("TOTALS;4,SALES;4");

int gKillCountdown = 0;
StatusCode (*gJournal)(u16, u32, StrValue) = nullptr;

StatusCode KillingWrite(u16 table, u32 record, StrValue image) {
    StatusCode status = gJournal(table, record, image);
    if (--gKillCountdown == 0) raise(SIGKILL);
    return status;
}

StatusCode PutField(const char* name, StrValue value) {
    return FieldPut(kSales, DictFieldByName(kSales, StrFromC(name)), value);
}

// The lines "code*qty;code*qty" in a line table of the columns CODE and QTY.
void FillLines(LineTable& lines, StrValue text) {
    u16 count = ListFieldCount(text, ';');
    for (u16 i = 1; i <= count; ++i) {
        StrValue line = ListField(text, ';', i);
        LineCellSet(lines, i, 1, ListField(line, '*', 1));
        LineCellSet(lines, i, 2, ListField(line, '*', 2));
    }
}

StatusCode WriteSale(StrValue p) {
    LineTable lines = LineTableMake(2, 20, LINE_MODE_DOCUMENT);
    LineAddColumn(lines, 4, DictFieldByName(kSales, StrLit("CODE")));
    LineAddColumn(lines, 3, DictFieldByName(kSales, StrLit("QTY")));
    FillLines(lines, ListField(p, ',', 4));
    StrValue kill = ParamValue(ListField(p, ',', 5), StrLit("KILL"));
    if (kill.length > 0) {
        gKillCountdown = StrToInt(kill);
        gJournal = RecordWriteHook.get();
        RecordWriteHook.set(&KillingWrite);
    }
    DatMove(kSales, MOVE_NEW);
    PutField("NUMBER", ListField(p, ',', 2));
    PutField("ACCOUNT", ListField(p, ',', 3));
    DocumentSpec spec;
    spec.table = kSales;
    spec.related = RelatedDefaultText(kSales, StrLit(""), 0);
    StatusCode status = DocumentWrite(lines, spec);
    LineTableFree(lines);
    return status;
}

StatusCode DeleteSale(StrValue p) {
    DatMove(kSales, MOVE_NEW);
    PutField("NUMBER", ListField(p, ',', 2));
    DatSelect(kSales);
    StrValue key = DocumentKey(-1);
    return DocumentDelete(kSales, 1, key, RelatedDefaultText(kSales, StrLit(""), 0));
}

StatusCode SaleModule(StrValue p) {
    TempScope scope;
    StrValue what = StrCase(ListField(p, ',', 1), true);
    if (StrEquals(what, StrLit("NONE"))) return 0;
    StatusCode status = DatOpenSet(kOpenSet);
    if (status >= USERCANCELED) return status;
    if (StrEquals(what, StrLit("WRITE"))) {
        status = WriteSale(p);
    } else if (StrEquals(what, StrLit("DELETE"))) {
        status = DeleteSale(p);
    } else {
        status = BADINPUTDATA;
    }
    StatusCode closed = DatOpenSet(StrLit("RESTORE"));
    return status != 0 ? status : closed;
}

StatusCode Modules(ModuleCode code, StrValue parameters) {
    if (ModuleNumber(code) == MODULE_PRCEXEC) return SaleModule(parameters);
    return OrderModuleHandler(code, parameters);
}

}  // namespace

int main(int argc, char** argv) {
    OsSetArgs(argc, argv);
    u16 code = ProgramEntryWith(nullptr, &Modules);
    return code > 255 ? 255 : code;
}
