// names.cpp - the four variable name lists (comma lists in area group 12) and the kind rule
// of variable names.
#include <cstring>

#include "core/registers.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/tempstack.h"
#include "expr/vars_internal.h"

namespace {

// A new variable's value entry, 0 or empty. Every number gets its store entry when the name
// is listed, so the store counts that a snapshot keeps cover every variable that existed.
bool InitialiseStore(VarKind kind, u16 n) {
    // An entry that the store already reaches is left as it is. A kind without a case of its own,
    // such as VAR_ARRAY, gets no entry here and counts as success.
    switch (kind) {
        case VAR_INTEGER: {
            if (n < RegisterInfo(REG_WORDS, 0)) return true;
            i16 zero = 0;
            return RegisterSet(REG_WORDS, n, &zero, 2) != nullptr;
        }
        case VAR_FIXED: {
            if (n < RegisterInfo(REG_FIXED, 0)) return true;
            i64 zero = 0;
            return RegisterSet(REG_FIXED, n, &zero, 8) != nullptr;
        }
        case VAR_STRING:
            return n < AreaCount(AREA_STRVARS) || AreaSet(AREA_STRVARS, n, StrValue{"", 0}) == 0;
        default:
            return true;
    }
}

// A name that would break its comma list cannot be registered.
bool ValidName(StrValue name) {
    if (!name.defined() || name.length == 0) return false;
    for (u16 i = 0; i < name.length; ++i)
        if (name.text[i] == ',') return false;
    return true;
}

}  // namespace

VarKind VariableKind(StrValue name) {
    if (!name.defined()) return VAR_NONE;
    bool paren = false, dollar = false, hash = false;
    for (u16 i = 0; i < name.length; ++i) {
        char c = name.text[i];
        // An "@" anywhere rules the name out at once. The other marks are only collected, because
        // their rank and not their position decides: "T#(3)" is an array although "#" comes first,
        // and "A#$" is a string.
        if (c == '@') return VAR_NONE;
        paren |= c == '(';
        dollar |= c == '$';
        hash |= c == '#';
    }
    if (paren) return VAR_ARRAY;
    if (dollar) return VAR_STRING;
    if (hash) return VAR_FIXED;
    return VAR_INTEGER;
}

VarKind ArrayElementKind(StrValue name) {
    u16 end = 0;
    while (end < name.length && name.text[end] != '(') ++end;
    // Only the part before the parenthesis is classified, since the whole name would always give
    // VAR_ARRAY: "T$(3)" is judged as "T$" and holds strings. Every outcome other than string or
    // fixed becomes integer, VAR_NONE included.
    VarKind k = VariableKind(StrValue{name.text, end});
    return k == VAR_STRING || k == VAR_FIXED ? k : VAR_INTEGER;
}

StrValue NameList(VarKind kind) {
    return AreaGet(AREA_VARNAMES, kind);
}

u16 NameFind(VarKind kind, StrValue name) {
    if (!name.defined() || name.length == 0) return kNotFound;
    StrValue list = NameList(kind);
    if (list.length == 0) return kNotFound;
    // Item by item, each found with memchr: the list holds every variable's name.
    const char* item = list.text;
    const char* end = list.text + list.length;
    // Positions count from 0, and names are compared byte for byte, case included. In "A,BC" a
    // search for "BC" passes "A" at the first comma, then finds no further comma, takes the rest
    // up to `end` as the last item and returns 1.
    for (u16 index = 0;; ++index) {
        const void* comma = std::memchr(item, ',', static_cast<size_t>(end - item));
        const char* stop = comma ? static_cast<const char*>(comma) : end;
        if (stop - item == name.length && std::memcmp(item, name.text, name.length) == 0)
            return index;
        if (stop == end) return kNotFound;
        item = stop + 1;
    }
}

u16 NameCount(VarKind kind) {
    StrValue list = NameList(kind);
    if (list.length == 0) return 0;
    // There is one more item than there are commas, which is why the empty list had to be handled
    // before.
    u16 n = 1;
    for (u16 i = 0; i < list.length; ++i)
        if (list.text[i] == ',') ++n;
    return n;
}

u16 NameAppend(VarKind kind, StrValue name) {
    if (!ValidName(name)) return kNotFound;
    TempScope scope;
    // With numbers starting at 0, the count before the append is the number of the new name.
    // Duplicates are not looked for here; CreateVariable searches first.
    u16 number = NameCount(kind);
    StrValue list = NameList(kind);
    // The sum is kept in 32 bits so that the limit is tested before the length is narrowed to u16.
    // Appending "CD" to "A,B" takes 3 + 1 + 2 = 6 bytes; the first name of a list needs no comma.
    u32 total = list.length + (list.length > 0 ? 1u : 0u) + name.length;
    if (total > kMaxTextLength) return kNotFound;
    // The new list is put together in a temporary, because the old one is still being read from
    // the slot that AreaSet replaces.
    char* out = TempAllocPtr(static_cast<u16>(total), 255);
    if (out == nullptr) return kNotFound;
    std::memcpy(out, list.text, list.length);
    u16 used = list.length;
    if (list.length > 0) out[used++] = ',';
    std::memcpy(out + used, name.text, name.length);
    if (AreaSet(AREA_VARNAMES, kind, StrValue{out, static_cast<u16>(total)}) != 0) return kNotFound;
    return number;
}

u16 FindVariable(StrValue name, VarKind* kind) {
    VarKind k = VariableKind(name);
    // The kind is stored before the search, so a caller that gets kNotFound can still tell an
    // unlisted variable from a name that has no kind.
    if (kind != nullptr) *kind = k;
    if (k == VAR_NONE) return kNotFound;
    return NameFind(k, name);
}

u16 CreateVariable(StrValue name) {
    VarKind k = VariableKind(name);
    if (k == VAR_NONE) return kNotFound;
    u16 n = NameFind(k, name);
    // A variable that is already listed keeps its number and its value, so creating it again is
    // harmless.
    if (n != kNotFound) return n;
    n = NameAppend(k, name);
    if (n != kNotFound && !InitialiseStore(k, n)) return kNotFound;
    return n;
}
