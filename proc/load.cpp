// load.cpp - LoadProcedure: reading a procedure file, compiling its lines into statements,
// labels and entry points, linking jumps and blocks, and packing the result into one block.
#include <cstring>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/lines.h"
#include "core/memblock.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/providers.h"
#include "proc/proc_internal.h"
#include "proc/procedure.h"

namespace {

// The last index is thus 65533, so the link pass can store i + 1 as a target, and its u16 counter
// can step past the end, without wrapping to 0.
constexpr u16 kMaxStatements = 0xfffe;  // statement indexes are 16-bit

// The position is the index of the statement compiled next after the name; it equals the statement
// count when nothing follows.
struct Named {
    std::string name;
    u16 position = 0;
};

struct CompiledLine {
    u16 code = 0;
    // Filled in by Link for jumps, block openers and closers; stays 0 for the rest.
    u16 target = 0;
    std::string text;
};

// The first pass's result: statements, labels and entry points.
struct Compilation {
    std::vector<CompiledLine> statements;
    // Needed only until Link has turned jumps into statement indexes; Pack does not store them.
    std::vector<Named> labels;
    std::vector<Named> entries;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The statement code of a first word: exact, then in upper case; 0 when it is no keyword.
u16 KeywordCode(StrValue word) {
    // The exact pass covers the whole table before the upper-case one starts, so an exact spelling
    // wins over a folded one.
    for (bool upper : {false, true}) {
        TempScope scope;
        StrValue w = upper ? StrCase(word, true) : word;
        for (u16 code = 1; code <= STMT_LAST_EXTERNAL; ++code)
            if (StrEquals(w, ProcKeyword(code))) return code;
    }
    return STMT_EXPRESSION;
}

// Returns the status it raised, so a caller can report and leave in one statement. An empty detail
// raises the status without a message.
StatusCode CompileFailure(StatusCode status, StrValue detail) {
    RaiseStatus(1, EC_EXEC_COMPILER, status);
    if (detail.length != 0) StatusMessage(status, detail, false);
    return status;
}

// One line of the first pass: remark, label, entry point or statement.
StatusCode CompileLine(StrValue line, Compilation& c) {
    line = StrTrimSet(line, TrimBoth, StrLit(" \t"));
    if (line.length == 0) return 0;
    char first = line.text[0];
    // Remarks and blank lines add no statement, which is why the failure messages count statements
    // and say "(+ remmarks)".
    if (first == ';' || first == '#' || first == '/') return 0;
    u16 cut = 0;
    while (cut < line.length && !IsBlank(line.text[cut])) ++cut;
    StrValue word{line.text, cut};
    StrValue rest = StrTrimSet(StrMid(line, cut, kNotFound), TrimBoth, StrLit(" \t"));
    // Labels and entry points take no statement of their own: after three statements, both would
    // get position 3, the index of the fourth.
    u16 next = static_cast<u16>(c.statements.size());
    if (first == ':') {
        if (c.labels.size() >= PROC_MAX_LABELS) return CompileFailure(OUTOFMEMORY, {});
        // The name ends at the first blank and loses its colon; the remainder of the line is
        // ignored.
        c.labels.push_back({std::string(word.text + 1, word.length - 1u), next});
        return 0;
    }
    u16 code = KeywordCode(word);
    if (code == STMT_DEF_FN) {
        if (c.entries.size() >= PROC_MAX_ENTRIES) return CompileFailure(OUTOFMEMORY, {});
        // The whole rest of the line is the entry's name, inner blanks included.
        c.entries.push_back({std::string(rest.text, rest.length), next});
        return 0;
    }
    if (c.statements.size() >= kMaxStatements) return CompileFailure(OUTOFMEMORY, {});
    // Without a keyword the first word is part of the expression, so the full line is kept; a
    // keyword is already held in the code.
    StrValue text = code == STMT_EXPRESSION ? line : rest;
    c.statements.push_back({code, 0, std::string(text.text, text.length)});
    return 0;
}

// Reads the file line by line into the first pass.
StatusCode CompileFile(StrValue path, Compilation& c) {
    u16 slot = FileOpen(path, FILE_READONLY | FILE_QUIET);
    if (slot >= FILE_SLOTS) return CompileFailure(FILENOTFOUND, path);
    StatusCode status = 0;
    for (u32 lines = 0; status == 0; ++lines) {
        // Temporaries are released after each line, so a long file does not pile them up;
        // Compilation keeps its own string copies.
        TempScope scope;
        StrValue line = FileReadLine(slot, kFileCurrent);
        // Both this break and a failing line lead to the FileClose below, so the slot is released
        // either way.
        if (!line.defined()) break;
        status = CompileLine(line, c);
    }
    FileClose(slot);
    return status;
}

std::string Number(u16 n) {
    return std::to_string(static_cast<unsigned>(n));
}

StatusCode LabelFailure(const std::string& label, u16 statement) {
    TempScope scope;
    StrValue detail = StrFormat(kMaxTextLength, "\r\nLabel '%s' in line %s (+ remmarks) not found",
                                label.c_str(), Number(statement + 1u).c_str());
    return CompileFailure(SINTAXERROR, detail);
}

StatusCode BlockFailure(const char* format, u16 statement) {
    TempScope scope;
    return CompileFailure(SINTAXERROR,
                          StrFormat(kMaxTextLength, format, Number(statement + 1u).c_str()));
}

// Second pass: jump targets from labels, block openers and closers matched innermost first.
StatusCode Link(Compilation& c) {
    u16 open[PROC_MAX_NESTING];
    u16 depth = 0;
    for (u16 i = 0; i < c.statements.size(); ++i) {
        CompiledLine& s = c.statements[i];
        if (s.code == STMT_GOTO || s.code == STMT_GOSUB) {
            const Named* found = nullptr;
            for (const Named& label : c.labels)
                if (found == nullptr && label.name == s.text) found = &label;
            if (found == nullptr) return LabelFailure(s.text, i);
            s.target = found->position;
        }
        if (s.code >= STMT_ENDIF && s.code <= STMT_ELSE) {
            if (depth == 0)
                return BlockFailure(
                    "\r\nFinal of Conditional or loop without \r\nBegin (Loop, "
                    "Endif...) in line %s (+ remmarks)",
                    i);
            u16 opener = open[--depth];
            c.statements[opener].target = static_cast<u16>(i + 1);
            // A closer points back at its opener. For ELSE this is provisional: its own closer
            // overwrites it.
            s.target = opener;
        }
        // Must come after the closing step: if ELSE were pushed first, it would be popped as its
        // own opener.
        if (s.code >= STMT_ELSE && s.code <= STMT_DO) {
            if (depth >= PROC_MAX_NESTING) return CompileFailure(OUTOFMEMORY, {});
            open[depth++] = i;
        }
    }
    // An opener left without its closer would jump to statement 0 on a false condition.
    if (depth != 0)
        return BlockFailure(
            "\r\nBegin of Conditional or loop without \r\nFinal (Loop, "
            "Endif...) in line %s (+ remmarks)",
            open[depth - 1]);
    return 0;
}

// Packs the tables into one block: head, statements, entry positions, texts, entry names.
ProcHeader* Pack(const Compilation& c) {
    size_t total = sizeof(ProcHeader) + c.statements.size() * sizeof(ProcStatement);
    u32 positions = static_cast<u32>(total);
    total += c.entries.size() * 2u;
    u32 texts = static_cast<u32>(total);
    for (const CompiledLine& s : c.statements) total += s.text.size();
    std::string names;
    // Names are joined in the order of the positions, so the second name in "A,B" belongs to the
    // second position.
    for (size_t i = 0; i < c.entries.size(); ++i) names += (i == 0 ? "" : ",") + c.entries[i].name;
    if (names.size() > kMaxTextLength) return nullptr;
    u32 namesAt = static_cast<u32>(total);
    total += names.size();
    // Also covers the offsets already narrowed to 32 bits, as none of them exceeds the total.
    if (total > UINT32_MAX) return nullptr;
    u32 size = static_cast<u32>(total);
    char* block = static_cast<char*>(BlockAlloc(kProcBlockOwner, size));
    if (block == nullptr) return nullptr;
    ProcHeader* head = reinterpret_cast<ProcHeader*>(block);
    *head = ProcHeader{size,
                       static_cast<u16>(c.statements.size()),
                       static_cast<u16>(c.entries.size()),
                       positions,
                       namesAt,
                       static_cast<u16>(names.size()),
                       0};
    ProcStatement* table = reinterpret_cast<ProcStatement*>(head + 1);
    for (size_t i = 0; i < c.statements.size(); ++i) {
        const CompiledLine& s = c.statements[i];
        // From here on texts is a moving write offset. Texts lie end to end without terminators,
        // so the stored length marks where each stops: "AB" then "C" start two bytes apart.
        table[i] = ProcStatement{s.code, s.target, texts, static_cast<u16>(s.text.size()), 0};
        std::memcpy(block + texts, s.text.data(), s.text.size());
        texts += static_cast<u32>(s.text.size());
    }
    for (size_t i = 0; i < c.entries.size(); ++i)
        std::memcpy(block + positions + 2 * i, &c.entries[i].position, 2);
    std::memcpy(block + namesAt, names.data(), names.size());
    return head;
}

// The file as named, else in the application folders.
StrValue FindProcedureFile(StrValue name) {
    TempScope scope;
    if (FileExists(name)) return scope.Return(name);
    StrValue found = FindInFolders(AreaGet(AREA_ENV, ENV_APPFOLDER), name);
    // When nothing is found the name comes back unchanged, and the caller's own FileExists check
    // reports the failure.
    return scope.Return(found.defined() && found.length != 0 ? found : name);
}

}  // namespace

// Registers the procedure only after both passes and the packing succeed, so a failed load leaves
// the loaded ones as they were.
StatusCode LoadProcedure(StrValue fileName, u16* number) {
    if (!fileName.defined() || fileName.length == 0) return CompileFailure(FILENOTFOUND, {});
    if (!ProcedureRunnerHook) ProcRegister();
    TempScope scope;
    StrValue path = FindProcedureFile(fileName);
    if (!FileExists(path)) return CompileFailure(FILENOTFOUND, fileName);
    Compilation c;
    StatusCode status = CompileFile(path, c);
    if (status == 0) status = Link(c);
    if (status != 0) return status;
    ProcHeader* proc = Pack(c);
    if (proc == nullptr) return CompileFailure(OUTOFMEMORY, {});
    // The count before the addition is the new procedure's number: 0 for the first.
    // ChooseProcedure searches from the highest number down, so the newest is tried first.
    u16 n = LoadedProcedureCount();
    // The register stores the pointer, not the block's contents, so the block must stay allocated;
    // it is freed here only when registering fails.
    if (RegisterSet(REG_PROCEDURES, n, &proc, sizeof proc) == nullptr) {
        BlockFree(kProcBlockOwner, proc);
        return CompileFailure(OUTOFMEMORY, {});
    }
    // Written on success only; RunProcedureFrom relies on its kNotFound staying put otherwise.
    if (number != nullptr) *number = n;
    return 0;
}
