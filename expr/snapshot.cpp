// snapshot.cpp - SaveVariableState / RestoreVariableState for procedure locals, file
// numbers as variables, and the type codes of V fields.
#include <cstdio>

#include "core/memblock.h"
#include "core/registers.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/fieldref.h"
#include "expr/scan.h"
#include "expr/vars_internal.h"

namespace {

// Removes the elements of register r from `keep` on, last first.
void TruncateRegister(u16 r, u16 keep) {
    u16 count = RegisterInfo(r, 0);
    while (count > keep) RegisterDelete(r, --count);
}

// The blocks are freed while the descriptors can still be read; truncating the register first
// would lose the block pointers.
void FreeArraysFrom(u16 keep) {
    u16 count = RegisterInfo(REG_ARRAYS, 0);
    ArrayDescriptor d;
    for (u16 i = keep; i < count; ++i)
        if (ArrayAt(i, &d)) BlockFree(kArrayBlockOwner, d.block);
    TruncateRegister(REG_ARRAYS, keep);
}

}  // namespace

// Records lengths and counts only, no values. A later restore therefore drops what was added
// since, but does not undo changes to older variables.
VarSnapshot SaveVariableState() {
    VarSnapshot s;
    for (u16 k = 0; k < 4; ++k) {
        s.listLength[k] = NameList(static_cast<VarKind>(k)).length;
        s.listCount[k] = NameCount(static_cast<VarKind>(k));
    }
    s.integerCount = RegisterInfo(REG_WORDS, 0);
    s.fixedCount = RegisterInfo(REG_FIXED, 0);
    s.arrayCount = RegisterInfo(REG_ARRAYS, 0);
    s.stringSlots = AreaCount(AREA_STRVARS);
    return s;
}

StatusCode RestoreVariableState(const VarSnapshot& s) {
    // All four lists are checked before the first change, so this refusal leaves the variables as
    // they were.
    for (u16 k = 0; k < 4; ++k)
        if (NameList(static_cast<VarKind>(k)).length < s.listLength[k]) return INTERNALERROR;
    TempScope scope;
    for (u16 k = 0; k < 4; ++k) {
        StrValue list = NameList(static_cast<VarKind>(k));
        if (list.length == s.listLength[k]) continue;
        // Cutting a list to its saved length drops the newest names, which relies on new names
        // being appended. The kept part is copied to the temporary stack before the list is
        // overwritten.
        if (TempPush(StrValue{list.text, s.listLength[k]}) != 0) return OUTOFMEMORY;
        if (AreaSet(AREA_VARNAMES, k, TempTop()) != 0) return LOADSTRERROR;
    }
    TruncateRegister(REG_WORDS, s.integerCount);
    TruncateRegister(REG_FIXED, s.fixedCount);
    // Arrays need more than a register cut, since each descriptor refers to a memory block.
    FreeArraysFrom(s.arrayCount);
    AreaTruncate(AREA_STRVARS, s.stringSlots);
    return 0;
}

StatusCode NumberFileVariables() {
    const FieldRefHooks& p = FieldRefProvider;
    // Without both hooks there are no files to number, which counts as success.
    if (!p.fileCount || !p.fileBareName) return 0;
    u16 files = p.fileCount();
    // File numbers start at 1. If file 2 has the bare name ORDERS, the variable orders becomes 2;
    // a file without a name is skipped but keeps its number.
    for (u16 i = 1; i <= files; ++i) {
        TempScope scope;
        StrValue bare = p.fileBareName(i);
        if (!bare.defined() || bare.length == 0) continue;
        char* lower = TempAllocPtr(bare.length, 255);
        if (lower == nullptr) return OUTOFMEMORY;
        for (u16 j = 0; j < bare.length; ++j) lower[j] = static_cast<char>(ScanLower(bare.at(j)));
        StatusCode s = AssignInteger(StrValue{lower, bare.length}, i);
        // The first failure ends the loop, and variables assigned before it remain.
        if (s != 0) return s;
    }
    return 0;
}

// For n = 7 the variable _V7$ is read; the text C12 gives the letter C and the number 12. On
// failure neither output is written.
StatusCode ReadCodeVariable(u16 n, char* letter, i16* number) {
    // The longest name, _V65535$, takes 9 bytes with its terminator.
    char name[12];
    int length = std::snprintf(name, sizeof name, "_V%u$", static_cast<unsigned>(n));
    u16 index = NameFind(VAR_STRING, StrValue{name, static_cast<u16>(length)});
    if (index == kNotFound) return BADINPUTDATA;
    StrValue value = AreaGet(AREA_STRVARS, index);
    if (value.length == 0) return BADINPUTDATA;
    *letter = value.text[0];
    *number = StrToInt(StrValue{value.text + 1, static_cast<u16>(value.length - 1)});
    return 0;
}
