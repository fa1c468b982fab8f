// related.cpp - loading the related-update entries of RELUP.DAT, choosing the entries of a
// save, and running them with the records they change written back.
#include "maint/related.h"

#include <string>
#include <vector>

#include "core/files.h"
#include "core/lines.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/evaluate.h"
#include "expr/variables.h"

namespace {

constexpr u16 kUpstatRelated = 1;     // _UPSTAT: related updates run at all
constexpr u16 kUpstatSqlTables = 32;  // _UPSTAT: set from _AUXSTAT 2048 while they run
constexpr u16 kAuxstatSql = 2048;     // _AUXSTAT: the SQL form of the application
constexpr u16 kMaxEntry = 99;         // entry numbers have two digits

u16 gEntryCounts[DAT_MAX_TABLES + 1] = {};

void RelatedReset() {
    for (u16& count : gEntryCounts) count = 0;
}
const bool kRelatedReset = ResetEnrol("related updates", ResetLayer::Maint, &RelatedReset);

bool ValidTable(u16 table) {
    return table >= 1 && table <= DAT_MAX_TABLES;
}

// T: prefix + "RELUP.DAT" (or "RELUPSQL.DAT"), the prefix being the application code's first
// two characters.
StrValue RelatedFileName() {
    StrValue code = ListField(AreaGet(AREA_ENV, ENV_APNAME), ':', 1);
    StrValue prefix = StrMid(code, 0, code.length < 2 ? code.length : 2);
    bool sql = WordTest(SV_AUXSTAT, kAuxstatSql);
    return DictFolderFile(prefix, sql ? DICT_FILE_RELUPSQL : DICT_FILE_RELUP);
}

// A number of two columns, blanks read as "0"; -1 when a column is something else.
i32 TwoDigits(StrValue line, u16 at) {
    i32 value = 0;
    for (u16 i = at; i < at + 2; ++i) {
        char c = i < line.length ? line.text[i] : ' ';
        if (c == ' ') c = '0';
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

StatusCode BadLine(u16 number, StrValue line, const char* why) {
    TempScope scope;
    StrValue detail = StrFormat(400, "%s line %u %s: %s", StrCString(RelatedFileName()),
                                static_cast<unsigned>(number), why, StrCString(line));
    StatusMessage(BADINPUTDATA, detail, false);
    return BADINPUTDATA;
}

// One line: table number in columns 1-2, entry number in 3-4, then the expression. Entries of
// `table` are joined into their slot with ";".
StatusCode TakeLine(u16 table, i16 base, u16 number, StrValue line, u16* count) {
    TempScope scope;
    if (StrTrim(line, TrimBoth).length == 0) return 0;
    i32 file = TwoDigits(line, 0);
    i32 entry = TwoDigits(line, 2);
    if (file < 0 || entry < 0 || line.length < 5) return BadLine(number, line, "is malformed");
    if (file == 0 || file > DictFileCount()) return BadLine(number, line, "names no table");
    if (file != table) return 0;
    StrValue text = StrTrim(StrMid(line, 4, line.length - 4), TrimLeading);
    u16 slot = static_cast<u16>(base + entry);
    StrValue old = slot < AreaCount(AREA_DOC_TEXTS) ? AreaGet(AREA_DOC_TEXTS, slot) : StrLit("");
    StrValue joined = old.length > 0 ? StrJoin(old, StrLit(";"), text) : text;
    StatusCode status = AreaSet(AREA_DOC_TEXTS, slot, joined);
    if (status != 0) return status;
    if (entry + 1 > *count) *count = static_cast<u16>(entry + 1);
    return 0;
}

// Whether a text is a plain list of numbers ("1", "1,3"), taken as it is.
bool PlainList(StrValue text) {
    for (u16 i = 0; i < text.length; ++i) {
        char c = text.text[i];
        if (!(c == ',' || c == ' ' || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// A copy that holds nothing but blanks: the record was prepared new, not read.
bool Blank(StrValue copy) {
    for (u16 i = 0; i < copy.length; ++i)
        if (copy.text[i] != ' ') return false;
    return true;
}

// True when copy 2 of the table is the record at its position, as the data file holds it.
bool CopiesMatchPosition(u16 table) {
    TempScope scope;
    u32 record = DatRecordNumber(table);
    if (record == 0xffffffffu) return false;
    StrValue asRead = RecordCopy(table, COPY_READ);
    StrValue onDisk =
        FileLoad(DictFileName(table, DICT_NAME_DATA), record * asRead.length, asRead.length);
    return onDisk.defined() && StrEquals(onDisk, asRead);
}

// Writes the record of `other` that an entry changed.
StatusCode WriteChanged(u16 other) {
    TempScope scope;
    StatusCode status;
    if (Blank(RecordCopy(other, COPY_READ))) {
        status = DatInsert(other);
    } else if (CopiesMatchPosition(other)) {
        status = DatRewrite(other);
    } else {
        StrValue detail = StrFormat(200, "related update changed %s without a record to write",
                                    StrCString(DictFileName(other, DICT_NAME_STORED)));
        StatusMessage(BADINPUTDATA, detail, false);
        return BADINPUTDATA;
    }
    if (status != 0) return status;  // 6: the new record repeats a key
    return RecordSync(other, 1);
}

// The record copies of every open table, to tell what an entry changed.
using CopySnapshot = std::vector<std::string>;
CopySnapshot TakeCopies() {
    CopySnapshot copies(DictFileCount() + 1u);
    for (u16 t = 1; t <= DictFileCount(); ++t) {
        if (!DatIsOpen(t)) continue;
        StrValue both = RecordCopy(t, COPY_BOTH);
        if (both.defined()) copies[t].assign(both.text, both.length);
    }
    return copies;
}

// Writes the records of other tables that the entry changed: those whose copies it moved or
// edited and whose copy 1 now differs from the record as read. A table it did not touch keeps
// whatever edit it had, unwritten, as before.
StatusCode WriteChangedTables(u16 table, const CopySnapshot& before) {
    for (u16 other = 1; other <= DictFileCount(); ++other) {
        if (other == table || !DatIsOpen(other) || !RecordChanged(other)) continue;
        StrValue both = RecordCopy(other, COPY_BOTH);
        if (other < before.size() && both.defined() &&
            before[other].compare(0, std::string::npos, both.text, both.length) == 0)
            continue;
        StatusCode status = WriteChanged(other);
        if (status != 0) return status;
    }
    return 0;
}

StatusCode RunEntry(u16 table, u16 entry) {
    TempScope scope;
    StrValue text = AreaGet(AREA_DOC_TEXTS, static_cast<u16>(DatRelatedMark(table) + entry));
    if (!text.defined() || StrTrim(text, TrimBoth).length == 0) return 0;
    StrValue copy = StrCopy(text);  // the area may move while the entry runs
    CopySnapshot before = TakeCopies();
    StatusCode status = EvaluateForStatus(copy);
    if (status == 0) status = WriteChangedTables(table, before);
    if (status != 0) {
        StrValue where = StrFormat(200, "(related update %02u of %s)", static_cast<unsigned>(entry),
                                   StrCString(DictFileName(table, DICT_NAME_STORED)));
        StatusMessage(status, where, true);
    }
    return status;
}

}  // namespace

StatusCode RelatedLoad(u16 table) {
    TempScope scope;
    if (!ValidTable(table) || DatRelatedMark(table) != -1) return 0;
    i16 base = static_cast<i16>(AreaCount(AREA_DOC_TEXTS));
    StrValue name = RelatedFileName();
    StrValue found = FindInFolders(AreaGet(AREA_ENV, ENV_APPFOLDER), name);
    u16 count = 0;
    StatusCode status = 0;
    if (found.length > 0) {
        AreaTruncate(AREA_LINEQUEUE, 0);
        u16 lines = LoadLines(found, 0, StrLit("0"), AREA_LINEQUEUE);
        for (u16 n = 1; lines != kNotFound && n <= lines; ++n) {
            TempScope line;
            StrValue text = AreaTake(AREA_LINEQUEUE);
            if (status == 0) status = TakeLine(table, base, n, text, &count);
        }
    }
    if (status != 0) {
        AreaTruncate(AREA_DOC_TEXTS, static_cast<u16>(base));
        return status;
    }
    gEntryCounts[table] = count;
    DatSetRelatedMark(table, base);
    return 0;
}

u16 RelatedEntryCount(u16 table) {
    return ValidTable(table) && DatRelatedMark(table) != -1 ? gEntryCounts[table] : 0;
}

StrValue RelatedDefaultText(u16 table, StrValue text, u16 fieldCount) {
    TempScope scope;
    StrValue t = StrTrim(text.defined() ? text : StrLit(""), TrimBoth);
    if (StrEquals(StrCase(t, true), StrLit("NONE"))) return scope.Return(StrLit(""));
    if (t.length > 0) return scope.Return(t);
    u16 entries = AreaCount(AREA_DOC_TEXTS);
    // A field count of 0 means no screen: the rule of the field count does not apply.
    if (fieldCount > 0 && fieldCount < entries && fieldCount + 2 >= entries)
        return scope.Return(StrLit("1"));
    if (DictLineField(table) != kNotFound) return scope.Return(StrLit("1+(N_LINE{}>0)"));
    return scope.Return(StrLit(""));
}

StrValue RelatedEntryList(u16 table, StrValue text) {
    TempScope scope;
    if (!text.defined() || text.length == 0 || DatRelatedMark(table) == -1)
        return scope.Return(StrLit(""));
    StrValue value = text;
    if (!PlainList(text)) {
        u16 current = DatCurrent();
        DatSelect(table);  // N_LINE{} and the like name the saved table
        value = EvaluateString(text);
        DatSelect(current);
        if (!value.defined()) return scope.Return(value);
    }
    return scope.Return(StrJoin(StrLit("0"), StrLit(","), value));
}

StatusCode RelatedRun(u16 table, StrValue entryList, i16 sign) {
    TempScope scope;
    if (!WordTest(SV_UPSTAT, kUpstatRelated) || entryList.length == 0) return 0;
    u16 count = RelatedEntryCount(table);
    if (count == 0) return 0;
    StrValue list = StrCopy(entryList);
    std::string working;
    if (sign < 0) {
        StrValue work = RecordCopy(table, COPY_WORK);
        working.assign(work.text, work.length);
        RecordSync(table, 2);  // the entries see the record as it was read
    }
    u16 current = DatCurrent();
    DatSelect(table);
    WordFlag(SV_UPSTAT, kUpstatSqlTables, WordTest(SV_AUXSTAT, kAuxstatSql));
    WordSet(SV_SGN, sign);
    StatusCode status = 0;
    u16 entries = ListFieldCount(list, ',');
    for (u16 i = 1; i <= entries && status == 0; ++i) {
        i16 entry = ListFieldInt(list, ',', i);
        if (entry >= 0 && entry < count && entry <= kMaxEntry)
            status = RunEntry(table, static_cast<u16>(entry));
    }
    WordSet(SV_SGN, 0);
    WordFlag(SV_UPSTAT, kUpstatSqlTables, false);
    DatSelect(current);
    if (sign < 0)
        RecordPut(table, COPY_WORK, StrMake(working.data(), static_cast<u32>(working.size())));
    return status;
}
