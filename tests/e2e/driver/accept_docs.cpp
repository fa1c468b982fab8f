// accept_docs.cpp - velmora-accept-docs: the velmora program with one module more, for the
// acceptance scripts of documents: "ExpEval FILE.PPN,KEY,LINES" writes the document of the
// parameter set KEY of FILE.PPN (its OPEN$ tables opened, SET$ naming the document in the
// current record, NUMCAB$, WRITECAB0$, WRITECABS$ and WRITELINS$) with the lines of the text
// file LINES (one line a row, its cells separated by ";", in the order of the COLUMNS$ field
// numbers of the set); "ExpEval FILE.PPN,KEY,DELETE" deletes that document. The status is the
// module's (and, with /RUN, the exit code); every other module goes to the order entry.
#include <string>

#include "app/entry.h"
#include "app/events.h"
#include "app/modules.h"
#include "core/lines.h"
#include "core/memblock.h"
#include "core/modparams.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/evaluate.h"
#include "maint/documents.h"
#include "maint/linetable.h"
#include "maint/related.h"
#include "platform/os/os.h"
#include "shell/framework.h"
#include "shell/modules.h"

namespace {

enum : u16 { PARM_SET = 12, PARM_OPEN = 13 };

// The rows of the lines file into the table's cells; the first failure is the result.
StatusCode FillRows(LineTable& table, StrValue file) {
    TempScope scope;
    u16 count = LoadLines(file, 0, StrLit("0"), AREA_LINEQUEUE);
    if (count == kNotFound) return StatusMessage(FILENOTFOUND, file, false);
    StrList rows = ListSplit(JoinLines(count, StrLit("\n")), '\n');
    for (u16 r = 1; r <= rows.count; ++r) {
        StrValue row = ListItem(rows, r);
        for (u16 c = 1; c <= table.columnCount; ++c) {
            StatusCode status = LineCellSet(table, r, c, ListField(row, ';', c));
            if (status != 0) return status;
        }
    }
    return 0;
}

// The columns: the table's fields named by COLUMNS$ (a comma list of field numbers).
LineTable MakeColumns(u16 table) {
    TempScope scope;
    StrValue columns = ParamRaw(CurrentParameterSet(), StrLit("COLUMNS$"));
    StrList fields = ListSplit(columns.defined() ? columns : StrLit(""), ',');
    LineTable lines = LineTableMake(fields.count, 0, LINE_MODE_DOCUMENT);
    for (u16 i = 1; i <= fields.count && lines.status == 0; ++i) {
        u16 field = static_cast<u16>(StrToInt(ListItem(fields, i)));
        LineAddColumn(lines, DictFieldWidth(table, field), field);
    }
    return lines;
}

StatusCode Document(StrValue parameters) {
    TempScope scope;
    StrValue file = StrTrim(ListField(parameters, ',', 1), TrimBoth);
    StrValue key = StrTrim(ListField(parameters, ',', 2), TrimBoth);
    StrValue what = StrTrim(ListField(parameters, ',', 3), TrimBoth);
    if (PushParameterSet(file, 1, key) != 0) return StatusMessage(FILENOTFOUND, file, false);
    StatusCode status = DatOpenSet(CurrentParamRaw(PARM_OPEN, 0));
    u16 table = DatCurrent();
    if (status < 128) status = RelatedLoad(table);
    if (status < 128) status = EvaluateForStatus(CurrentParamRaw(PARM_SET, 0));
    StrValue related = RelatedDefaultText(table, StrLit(""), 0);
    if (status >= 128) {
        // nothing written
    } else if (StrEquals(what, StrLit("DELETE"))) {
        status = DocumentDelete(table, 1, DocumentKey(-1), related);
    } else {
        LineTable lines = MakeColumns(table);
        status = lines.status != 0 ? lines.status : FillRows(lines, what);
        if (status == 0) {
            DocumentSpec spec = DocumentSpecFromParameters(table, related, StrLit(""));
            status = DocumentWrite(lines, spec);
        }
        LineTableFree(lines);
    }
    DatOpenSet(StrLit("RESTORE"));
    PopParameterSet();
    if (status >= 122) ReportStatus(status);
    return status;
}

StatusCode DriverModuleHandler(ModuleCode code, StrValue parameters) {
    if (ModuleNumber(code) == MODULE_EXPEVAL) return Document(parameters);
    return OrderModuleHandler(code, parameters);
}

}  // namespace

int main(int argc, char** argv) {
    OsSetArgs(argc, argv);
    u16 code = ProgramEntryWith(nullptr, &DriverModuleHandler);
    return code > 255 ? 255 : code;
}
