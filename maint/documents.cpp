// documents.cpp - documents of a header and numbered lines: their keys, their deletion and
// their writing from a line table, each as one save transaction.
#include "maint/documents.h"

#include <string>

#include "core/modparams.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/record_commands.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "formats/types.h"
#include "maint/savejournal.h"

namespace {

constexpr u16 kBadKey = 5;
constexpr u16 kHeaderLimit = 999;  // headers written at most by a condition that stays true

StatusCode PutLineNumber(u16 table, i32 n) {
    TempScope scope;
    return FieldPut(table, DictLineField(table), StrFormat(12, "%d", n));
}

// Keeps a condition word and puts it back when the scope ends.
class WordKeeper {
  public:
    explicit WordKeeper(u16 word) : word_(word), saved_(WordGet(word)) {}
    ~WordKeeper() { WordSet(word_, saved_); }
    WordKeeper(const WordKeeper&) = delete;
    WordKeeper& operator=(const WordKeeper&) = delete;

  private:
    u16 word_;
    i16 saved_;
};

StatusCode InsertRecord(u16 table, StrValue related) {
    return MantSave(SAVE_INSERT, table, related, StrLit(""));
}

// One header: N_LINE = 0, the header expression, then the insertion.
StatusCode WriteOneHeader(u16 table, const std::string& header, i16 h, StrValue expression,
                          StrValue recordText, StrValue related) {
    TempScope scope;
    WordSet(SV_HNUM, h);
    PutWorkingRecord(table, header);
    StatusCode status = PutLineNumber(table, 0);
    if (status == 0 && expression.length > 0) status = EvaluateForStatus(expression);
    if (status == 0 && recordText.length > 0) {
        StrValue record = SubstituteExpressions(recordText, 0, StrLit(""));
        if (!record.defined()) return StrStatus(record);
        status = RecordPut(table, COPY_WORK, record);
    }
    if (status == 0) status = InsertRecord(table, related);
    return status;
}

// The header step. WRITECAB0$ is evaluated before each of NUMCAB$ headers; WRITECABS$ gives a
// start expression (once), a condition (headers go on while it holds, up to NUMCAB$ when
// that is given), a per-header expression and a record text whose bracketed expressions make
// the record. Without either, copy 1 is the one header.
StatusCode WriteHeaders(u16 table, const std::string& header, const DocumentSpec& spec) {
    TempScope scope;
    WordKeeper keepH(SV_HNUM);
    i16 count = spec.headerCount.length > 0 ? EvaluateInteger(spec.headerCount) : 0;
    if (spec.headerExpression.length > 0 || spec.headerSpec.length == 0) {
        if (count <= 0) count = 1;
        StatusCode status = 0;
        for (i16 h = 1; h <= count && status < USERCANCELED; ++h)
            status =
                WriteOneHeader(table, header, h, spec.headerExpression, StrLit(""), spec.related);
        return status;
    }
    StrValue start = ListField(spec.headerSpec, ',', 1);
    StrValue condition = ListField(spec.headerSpec, ',', 2);
    StrValue each = ListField(spec.headerSpec, ',', 3);
    StrValue record = StrUnquote(ListField(spec.headerSpec, ',', 4));
    StatusCode status = start.length > 0 ? EvaluateForStatus(start) : StatusCode{0};
    i16 limit = count > 0 ? count : (condition.length > 0 ? kHeaderLimit : 1);
    for (i16 h = 1; h <= limit && status < USERCANCELED; ++h) {
        WordSet(SV_HNUM, h);
        u16 holds = EvaluateCondition(condition);
        if (holds >= USERCANCELED) return holds;
        if (holds == 0) break;
        status = WriteOneHeader(table, header, h, each, record, spec.related);
    }
    return status;
}

bool RowIsBlank(StrValue row) {
    return StrTrim(StrTrimSet(row, TrimBoth, StrLit("\t")), TrimBoth).length == 0;
}

// The lines step: one record per row, from the header record, N_LINE = n, the row's columns
// in their fields, the per-line expression, then the insertion.
StatusCode WriteLines(u16 table, const std::string& header, LineTable& lines,
                      const DocumentSpec& spec) {
    WordKeeper keepL(SV_LNUM);
    LineTrim(lines);
    u16 rows = lines.rowsInUse;
    if (rows == 1) {
        lines.currentRow = 1;
        TempScope scope;
        if (RowIsBlank(LineRow(lines))) rows = 0;  // a table of one blank row has no lines
    }
    StatusCode status = 0;
    for (u16 n = 1; n <= rows && status == 0; ++n) {
        TempScope scope;
        WordSet(SV_LNUM, static_cast<i16>(n));
        PutWorkingRecord(table, header);
        status = PutLineNumber(table, n);
        for (u16 c = 1; c <= lines.columnCount && status == 0; ++c) {
            u16 field = lines.columnAttributes[c - 1];
            if (field != 0)
                status = FieldPut(table, field, StrTrim(LineCell(lines, n, c), TrimBoth));
        }
        if (status == 0 && spec.lineExpression.length > 0)
            status = EvaluateForStatus(spec.lineExpression);
        if (status == 0) status = InsertRecord(table, spec.related);
    }
    return status;
}

// The current key's text ends with the N_LINE field: its width, else 0. N_LINE is a segment
// of its own, or the end of the last segment (the default key of a document table is the
// record up to the end of N_LINE, one segment).
u16 LineKeyWidth(u16 table, u16 key) {
    u16 field = DictLineField(table);
    KeyDef def = DictKey(table, key);
    if (field == kNotFound || def.count == 0) return 0;
    const KeySegment& last = def.segments[def.count - 1];
    FieldDef f = DictField(table, field);
    bool endsWithLine =
        last.position <= f.offset && last.position + last.length == f.offset + f.width;
    return endsWithLine ? f.width : 0;
}

}  // namespace

std::string WorkingRecord(u16 table) {
    StrValue work = RecordCopy(table, COPY_WORK);
    return work.defined() ? std::string(work.text, work.length) : std::string();
}

void PutWorkingRecord(u16 table, const std::string& bytes) {
    RecordPut(table, COPY_WORK, StrMake(bytes.data(), static_cast<u32>(bytes.size())));
}

StrValue DocumentKey(i32 line) {
    TempScope scope;
    u16 table = DatCurrent();
    u16 key = DatCurrentKey(table, -1);
    u16 width = LineKeyWidth(table, key);
    if (width == 0) return scope.Return(StrUndefined(BADINPUTDATA));
    StrValue text = KeyText(table, key, RecordCopy(table, COPY_WORK));
    StrValue document = StrMid(text, 0, static_cast<u16>(text.length - width));
    if (line < 0) return scope.Return(StrCopy(document));
    StrValue number = FitToWidth('N', StrFormat(12, "%d", line), width);
    return scope.Return(StrConcat(document, number));
}

StatusCode DocumentDelete(u16 table, u16 key, StrValue keyText, StrValue related) {
    TempScope scope;
    u16 t = table == 0 ? DatCurrent() : table;
    StrValue text = StrCopy(keyText);  // the copies it may lie in change below
    StatusCode status = SaveBegin(t);
    if (status != 0) return status;
    // Every pass removes one record, so there are at most as many passes as records.
    u32 passes = DatRecordCount(t) + 1;
    while (status == 0 && passes-- > 0) {
        StatusCode found = DatFind(t, static_cast<i16>(key), text, 0);
        if (found >= USERCANCELED) status = found;
        if (found != RESULT_FOUND) break;
        status = MantSave(SAVE_DELETE, t, related, StrLit(""));
    }
    return SaveEnd(status);
}

StrValue HeaderDocumentKey(u16 table) {
    TempScope scope;
    u16 key = DatCurrentKey(table, -1);
    u16 width = LineKeyWidth(table, key);
    u16 field = DictLineField(table);
    if (width == 0 || field == kNotFound) return scope.Return(StrUndefined(BADINPUTDATA));
    StrValue line = FieldReadFrom(table, field, COPY_READ);
    if (!line.defined()) return scope.Return(StrUndefined(StrStatus(line)));
    if (StrToInt(StrTrim(line, TrimBoth)) != 0) return scope.Return(StrUndefined(BADINPUTDATA));
    StrValue text = KeyText(table, key, RecordCopy(table, COPY_READ));
    if (text.length <= width) return scope.Return(StrUndefined(BADINPUTDATA));
    return scope.Return(StrCopy(StrMid(text, 0, static_cast<u16>(text.length - width))));
}

DocumentSpec DocumentSpecFromParameters(u16 table, StrValue related, StrValue saved) {
    DocumentSpec spec;
    spec.table = table;
    spec.headerCount = CurrentParamRaw(PARM_NUMCAB, 0);
    spec.headerExpression = CurrentParamRaw(PARM_WRITECAB0, 0);
    spec.headerSpec = CurrentParamRaw(PARM_WRITECABS, 0);
    spec.lineExpression = CurrentParamRaw(PARM_WRITELINS, 0);
    spec.related = related;
    spec.saved = saved;
    return spec;
}

StatusCode DocumentWrite(LineTable& lines, const DocumentSpec& spec) {
    TempScope scope;
    u16 table = spec.table == 0 ? DatCurrent() : spec.table;
    if (table == 0 || !DatIsOpen(table)) return FILENOTINIT;
    u16 current = DatCurrent();
    DatSelect(table);  // DocumentKey and the expressions work on the document's table
    u16 key = DatCurrentKey(table, -1);
    StrValue document = DocumentKey(-1);
    StatusCode status = document.defined() ? StatusCode{0} : StrStatus(document);
    if (status == 0 && StrTrim(document, TrimBoth).length == 0) status = kBadKey;
    if (status != 0) {
        DatSelect(current);
        return status;
    }
    std::string header = WorkingRecord(table);
    status = SaveBegin(table);
    if (status != 0) {
        DatSelect(current);
        return status;
    }
    status = DocumentDelete(table, key, document, spec.related);
    DatCurrentKey(table, static_cast<i16>(key));
    if (status == 0) status = WriteHeaders(table, header, spec);
    std::string written = WorkingRecord(table);  // the header as inserted, the lines' start
    if (status == 0) status = WriteLines(table, written, lines, spec);
    status = SaveEnd(status);
    if (status == 0 && spec.saved.length > 0) status = EvaluateForStatus(spec.saved);
    DatSelect(current);
    return status;
}
