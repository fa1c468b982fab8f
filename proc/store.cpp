// store.cpp - the stack of loaded procedures (value register 10, one block pointer per
// procedure) and the read access to a compiled procedure's tables.
#include <cstring>
#include <string_view>

#include "core/memblock.h"
#include "core/registers.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "proc/proc_internal.h"
#include "proc/procedure.h"

namespace {

// Views, so that a keyword's length is known without counting it at every comparison.
constexpr std::string_view kKeywords[] = {
    "",           "GOTO",       "GOSUB",     "CALL",       "RETURN",    "ENDIF",     "LOOP",
    "LOOP_WHILE", "LOOP_UNTIL", "ELSE",      "IF",         "IF_TRUE",   "DO_WHILE",  "IF_FALSE",
    "DO_UNTIL",   "DO",         "DEF_FN",    "LOCALVARS",  "END",       "ACCEPT",    "BOUNDS",
    "COLOR",      "CONNECT",    "DEVICE",    "DLOCATE",    "DPRINT",    "ENDDEVICE", "EXPORT",
    "FILESELECT", "IMPORT",     "KILL",      "LOADSTRUCT", "LOCATE",    "MESSAGE",   "PRINT",
    "SHELL",      "READ",       "REMOTE",    "REPORT",     "DOCPRINT",  "WAIT",      "WINMENU",
    "WINOPEN",    "WINCLOSE",   "WINSELECT", "WINPROG",    "RC_DELETE", "RC_INSERT", "RC_UPDATE",
    "RC_WRITE",   "FILESTRUCT", "FILESCAN",  "STATSTEPS",  "SYSTEM",
};
// A statement code is used directly as the index into the keyword table, so a new code needs its
// keyword at the same place: codes 0 to 53 need 54 entries.
static_assert(sizeof kKeywords / sizeof kKeywords[0] == STMT_LAST_EXTERNAL + 1);

// The last valid index is one below the count, 9 for 10 statements. Null covers both an unknown
// procedure and an index past the end, so the accessors below need a single check.
const ProcStatement* StatementAt(u16 number, u16 statement) {
    ProcHeader* proc = ProcAt(number);
    if (proc == nullptr || statement >= proc->statementCount) return nullptr;
    return ProcStatements(proc) + statement;
}

}  // namespace

StrValue ProcKeyword(u16 code) {
    // Keeps a code above 53 from reading past the table; code 0 gets its empty keyword from the
    // table itself.
    if (code > STMT_LAST_EXTERNAL) return StrValue{"", 0};
    return StrValue{kKeywords[code].data(), static_cast<u16>(kKeywords[code].size())};
}

ProcHeader* ProcAt(u16 number) {
    // The register element holds a pointer to the block, not the block itself, so the pointer is
    // copied out of the element's bytes.
    void* element = RegisterGet(REG_PROCEDURES, number);
    if (element == nullptr) return nullptr;
    ProcHeader* proc = nullptr;
    std::memcpy(&proc, element, sizeof proc);
    return proc;
}

const ProcStatement* ProcStatements(const ProcHeader* proc) {
    // The table begins right behind the header, so a change to the size of ProcHeader moves it and
    // whatever builds the block must agree. With a 20-byte header and 12-byte statements,
    // statement 2 begins at byte 44.
    return reinterpret_cast<const ProcStatement*>(proc + 1);
}

StrValue ProcRawText(const ProcHeader* proc, u16 statement) {
    if (proc == nullptr || statement >= proc->statementCount) return StrValue{"", 0};
    const ProcStatement& s = ProcStatements(proc)[statement];
    // The text is a view into the block and dies with it when the procedure is unloaded.
    return StrValue{reinterpret_cast<const char*>(proc) + s.textOffset, s.textLength};
}

StrValue ProcEntryNames(const ProcHeader* proc) {
    // Reads the header unchecked, so the caller must rule out null first, as ProcEntryStart does.
    return StrValue{reinterpret_cast<const char*>(proc) + proc->namesOffset, proc->namesLength};
}

// The entry names are a comma list; positions are kept in the same order.
u16 ProcEntryStart(const ProcHeader* proc, StrValue entry) {
    if (proc == nullptr || !entry.defined()) return kNotFound;
    StrValue names = ProcEntryNames(proc);
    const u8* base = reinterpret_cast<const u8*>(proc);
    u16 index = 0;
    u32 start = 0;
    // Running i up to the length itself closes the last name, which has no comma after it. In
    // "MAIN,INIT" the name MAIN ends at i = 4 with index 0, and INIT at i = 9 with index 1. Of two
    // equal names the first wins.
    for (u32 i = 0; i <= names.length && index < proc->entryCount; ++i) {
        if (i < names.length && names.text[i] != ',') continue;
        StrValue name{names.text + start, static_cast<u16>(i - start)};
        if (StrEquals(name, entry)) {
            u16 position = 0;
            // Positions are 2 bytes each, so INIT above is read 2 bytes into the table; copying
            // bytes asks no alignment of the offset.
            std::memcpy(&position, base + proc->entryPositionsOffset + 2u * index, 2);
            return position;
        }
        ++index;
        start = i + 1;
    }
    return kNotFound;
}

void UnloadProcedure(u16 number) {
    ProcHeader* proc = ProcAt(number);
    if (proc == nullptr) return;
    // The register entry goes first, so that ProcAt cannot hand out a pointer to a freed block.
    RegisterDelete(REG_PROCEDURES, number);
    BlockFree(kProcBlockOwner, proc);
}

u16 LoadedProcedureCount() {
    return RegisterInfo(REG_PROCEDURES, 0);
}

u16 ProcStatementCount(u16 number) {
    ProcHeader* proc = ProcAt(number);
    return proc == nullptr ? 0 : proc->statementCount;
}

u16 ProcStatementCode(u16 number, u16 statement) {
    const ProcStatement* s = StatementAt(number, statement);
    // kNotFound rather than 0, because 0 is the valid code of an expression statement.
    return s == nullptr ? kNotFound : s->code;
}

u16 ProcStatementTarget(u16 number, u16 statement) {
    const ProcStatement* s = StatementAt(number, statement);
    return s == nullptr ? kNotFound : s->target;
}

StrValue ProcStatementRaw(u16 number, u16 statement) {
    return ProcRawText(ProcAt(number), statement);
}

StrValue RunStatementText(const ProcHeader* proc, u16 statement) {
    TempScope scope;
    StrValue text =
        SubstituteExpressions(ProcRawText(proc, statement), SUBST_IN_QUOTES, StrValue{"", 0});
    // An undefined value carries a status instead of text, so it is passed on as it is; a defined
    // one must be carried out of the scope that is about to release it.
    if (!text.defined()) return text;
    return scope.Return(text);
}

StrValue StatementText(u16 number, u16 statement) {
    return RunStatementText(ProcAt(number), statement);
}

u16 ProcEntryPosition(u16 number, StrValue entry) {
    return ProcEntryStart(ProcAt(number), entry);
}
