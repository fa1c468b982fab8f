// sysvars.cpp - the system variables with their defaults, the special string names, the
// dot constants, and the start and reset of the variable set.
#include <cstring>

#include "core/registers.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/numbers.h"
#include "expr/vars_internal.h"

namespace {

constexpr const char kIntegerTable[] =
    "_AUXSTAT,_RELRES,_CURFIL,_CUREDFLD,_DEVHIG=24,_DEVWID=80,_DEVLIN,_DEVPOS,_DEVPAG,_CURROW,"
    "_STAT,_LASTKEY=4,_SGN,_UPSTAT=1,_IER,_SYSCOMPAT,_SQLSTK,_COUNT,_HCOUNT,_ADMSTAT,_COMPAT,"
    "_SCRSTAT,_LMAX,_LNUM,_LLST,_HNUM,_SAFE,_LB=128,_AUX,_KEYMAP,_SERIAL,_TRACE=1,_PRECIS=2,"
    "_BYEAR=2000,_BKYEAR=80,_DX,_INHND,_OUTHND,_DATE,_DOCST,_WMAXROW,_USER01,_USER02,_USER03";
constexpr const char kStringTable[] = "_ACUM$,_ACUMX$,_LTEXT$";

struct Named {
    const char* name;
    i16 value;
};
const Named kDotConstants[] = {
    {"envron", 0},     {"lang", 0},       {"cmdline", 1}, {"apname", 2},    {"apdesc", 3},
    {"langmodule", 4}, {"docpath", 5},    {"docroot", 5}, {"helppath", 7},  {"funclist", 8},
    {"butlabels", 9},  {"maskparms", 10}, {"datem", 100}, {"datey", 10000}, {"envvar", 9},
    {"maincond", 1},   {"pdfhead", 3},    {"dialog", 7},  {"aux", 31},      {"scrbuf", 32},
    {"fsel", 33},      {"wret", 34},      {"fnparm", 35}, {"usrfil", 36},   {"fileln", 37},
    {"usrfif", 38},    {"top", 36},       {"next", 16},   {"previous", 20}, {"bottom", 32},
    {"noprint", 8192}, {"iscgi", 16384},
};

struct Special {
    const char* name;
    const char* value;
};
const Special kSpecialStrings[] = {{"lf$", "\r\n"}, {"tab$", "\t"}, {"pchr$", "\\"}, {"null$", ""}};

bool SameText(StrValue v, const char* c) {
    size_t n = std::strlen(c);
    return v.length == n && std::memcmp(v.text, c, n) == 0;
}

// ".x" where x has a code of "A" or above: a name looked up without its dot.
bool DotName(StrValue text, u8 lowest, StrValue* bare) {
    if (text.length < 2 || text.text[0] != '.' || text.at(1) < lowest) return false;
    *bare = StrValue{text.text + 1, static_cast<u16>(text.length - 1)};
    return true;
}

// Each entry "NAME" or "NAME=default" of a table becomes a variable of its kind.
StatusCode CreateFromTable(const char* table, VarKind kind) {
    const char* p = table;
    while (*p) {
        const char* end = std::strchr(p, ',');
        if (end == nullptr) end = p + std::strlen(p);
        const char* eq =
            static_cast<const char*>(std::memchr(p, '=', static_cast<size_t>(end - p)));
        StrValue name{p, static_cast<u16>((eq ? eq : end) - p)};
        StrValue def = eq ? StrValue{eq + 1, static_cast<u16>(end - eq - 1)} : StrValue{"", 0};
        u16 n = NameAppend(kind, name);
        if (n == kNotFound) return VARNAMEERROR;
        if (kind == VAR_INTEGER) {
            i16 w = StrToInt(def);
            if (RegisterSet(REG_WORDS, n, &w, 2) == nullptr) return STRUCTMEMERROR;
        } else if (AreaSet(AREA_STRVARS, n, def) != 0) {
            return LOADSTRERROR;
        }
        p = *end ? end + 1 : end;
    }
    return 0;
}

}  // namespace

StatusCode VariablesInit() {
    if (NameCount(VAR_INTEGER) != 0 || NameCount(VAR_STRING) != 0) return 0;
    StatusCode s = CreateFromTable(kIntegerTable, VAR_INTEGER);
    return s != 0 ? s : CreateFromTable(kStringTable, VAR_STRING);
}

void VariablesShutdown() {
    ArraysFreeAll();
}

StatusCode VariablesReset() {
    ArraysFreeAll();
    RegisterFree(REG_WORDS);
    RegisterFree(REG_FIXED);
    AreaTruncate(AREA_VARNAMES, 0);
    AreaTruncate(AREA_STRVARS, 0);
    return VariablesInit();
}

StrValue SpecialString(StrValue name) {
    StrValue bare;
    if (!DotName(name, 'A', &bare)) return StrUndefined(BADINPUTDATA);
    for (const Special& s : kSpecialStrings)
        if (SameText(bare, s.name))
            return StrValue{s.value, static_cast<u16>(std::strlen(s.value))};
    return StrUndefined(BADINPUTDATA);
}

// A number literal that cannot be read (an integer part of more than 20 characters, a value
// beyond 64 bits) is refused as a syntax error rather than given some other value.
StatusCode ReadDotConstant(StrValue text) {
    StrValue bare;
    if (DotName(text, 'A', &bare)) {
        for (const Named& c : kDotConstants)
            if (SameText(bare, c.name)) return NumPush(NumFromInt(c.value));
    }
    FixedNumber n = 0;
    if (NumParse(text, &n) != 0) return SINTAXERROR;
    return NumPush(n);
}
