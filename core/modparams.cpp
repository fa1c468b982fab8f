// modparams.cpp - module parameter names and values, the parts of a window-module text and the
// definition-file kinds.
#include "core/modparams.h"

#include "core/lines.h"
#include "core/registers.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"

namespace {

// Extensions of the definition-file kinds, numbered from 1.
const StrValue kKindExtensions = StrLit("PPN,PAN,STP,DAT,DAT,PDC,PRX,QXA,PMT,PDF,TXT,PDI,HLP,CFG");

// Parameter name lists by their base number, highest base first.
struct NameList {
    // Parameter n belongs to the list with the highest base not above n, and n - base is its
    // 1-based place there, so a base number itself names nothing.
    u16 base;
    StrValue names;
};
// The bases must stay in descending order and end with 0, because the search stops at the first
// base that is not above n. Adding a name in the middle of a list renumbers those behind it.
const NameList kNameLists[] = {
    {100, StrLit("ACCEPT_PRC%,WINNAME$,PROG_MODE$,PARM_FILE$,PARM_FILE_WRITE$,SOURCEFILE%,"
                 "IMP_MODE%,RD_EXP$,WR_EXP$,EOT_EXP$,RD_COND$,TARGET$,LOAD_IMPORT$,MNU_IMPORT$,"
                 "AUTO_IMPORT$,STRUCT$")},
    {90, StrLit("DEVICE$,DOCNAME$,ACBOUND$,INDEX%,LIMITS$,AUXLOAD$,RESET$,STEPS$,PRCNAME$")},
    {70, StrLit("ATEND$,BRKEND$,BREAK$,COND$,MAXLINE%,LINESTEP%,TOTALBASE%,CONTINUE%,"
                "EXTRASTEP%,TITLE$,WD")},
    {50, StrLit("FD$,ALARM$,ASSIGN$,LNASSIGN$,FILEDEF$,PERFORM$,UPDFIELDS$,WIDTHS$,TYPES$,"
                "WINDOWS$,CLEAR$,ON_CONFIRM$,ON_CANCEL$,USR_COND$,IK$(1),IK$(2),IK$(3)")},
    {30, StrLit("NUMCAB$,WRITECAB0$,WRITECABS$,WRITELINS$,FITCLC$,FTCLC$,READCABS$,READLINS$,"
                "LNINS$,LNDEL$,ALARMLINS$,BOUNDS$,DOCTYPETXT$,MODE$,FASTFIND$,FLDUPDATE$,"
                "BEGINFLD%,MAXLIN%")},
    {10, StrLit("SCREENSIZE$,SET$,OPEN$,EDIT$,NOEDIT$,WRITE$,DOC$,DOCSETS$,HELP$,SAVED$,"
                "HIDDEN$,RELOPT%,UNICNDX%,AUTONDX%,KEYMAP%,SCANDEF$,SCANWIN$,SCANSET$,"
                "VOIDMODE%")},
    {0, StrLit("MODULES$,MENU$,CALLER$,SUBMENU$,LOAD$,EXEC$,COUNTER$,MAX_IDS_ATTR%,STATMSG$")},
};

// The unprefixed name of parameter n; empty for a base itself or beyond a list's end.
StrValue BareParamName(u16 n) {
    for (const NameList& list : kNameLists) {
        if (list.base > n) continue;
        // For n = 52 the bases 100, 90 and 70 are passed over, and 52 - 50 = 2 picks ALARM$.
        u16 field = n - list.base;
        // A number in the gap behind a list does not fall through to a lower one: 85 gives field
        // 15 of the eleven names at base 70, so the result is empty.
        if (field == 0 || field > ListFieldCount(list.names, ',')) return StrLit("");
        return ListField(list.names, ',', field);
    }
    return StrLit("");
}

// The part after the first "." of a prefixed name.
StrValue AfterPrefix(StrValue name) {
    u16 dot = StrFindChar(name, '.', Plain);
    if (dot == kNotFound) return name;
    return StrMid(name, dot + 1, kToEnd);
}

// The value of the variable a parameter name stands for, through the expression layer.
StrValue VariableFallback(StrValue name) {
    if (!ParamVariableHook || name.length == 0) return StrLit("");
    // Indexed names such as IK$(1) are not passed to the hook.
    if (StrFindChar(name, '(', Plain) != kNotFound) return StrLit("");
    // "ACCEPT_PRC%" names the integer variable ACCEPT_PRC.
    StrValue value = ParamVariableHook(StrReplace(name, StrLit("%"), StrLit(""), Plain));
    return value.defined() ? value : StrLit("");
}

}  // namespace

// SV_AUX selects the prefix: 0 gives the bare name, a positive value is a 1-based field of the
// prefix list, and a negative one leaves the prefix empty. With SV_AUX 2 and the prefixes "A,B",
// parameter 1 becomes "B.MODULES$".
StrValue ParamName(u16 n) {
    TempScope scope;
    StrValue name = BareParamName(n);
    i16 aux = WordGet(SV_AUX);
    if (aux == 0) return scope.Return(name);
    StrValue prefixes = AreaGet(AREA_SYSTEM, SYS_PARAM_PREFIXES);
    StrValue prefix = aux > 0 ? ListField(prefixes, ',', static_cast<u16>(aux)) : StrLit("");
    if (!prefix.defined()) prefix = StrLit("");
    return scope.Return(StrJoin(prefix, StrLit("."), name));
}

// Tries the prefixed name in the text, then the bare name, then the variable. Only an undefined
// value moves the search on, so a parameter present with an empty value hides the later sources.
StrValue ModuleParam(u16 n, i16 field, StrValue text) {
    TempScope scope;
    StrValue name = ParamName(n);
    StrValue value = StrUndefined(kNotFound);
    if (name.length > 0 && text.defined()) value = ParamRaw(text, name);
    if (!value.defined() && WordGet(SV_AUX) != 0 && text.defined()) {
        StrValue bare = AfterPrefix(name);
        if (bare.length > 0) value = ParamRaw(text, bare);
    }
    // The hook is asked for the name with its prefix, not for the bare one.
    if (!value.defined()) value = VariableFallback(name);
    // Field 0 or -1 keeps the whole value; otherwise the value is cut as a comma list, so field 2
    // of "a,b,c" gives "b".
    if (field != 0 && field != -1) value = ListField(value, ',', static_cast<u16>(field));
    if (!value.defined()) value = StrLit("");
    return scope.Return(value);
}

// Unlike CurrentParamRaw, this reads through ParamValue and has no fallback to the bare name or to
// a variable.
StrValue CurrentParam(u16 n) {
    TempScope scope;
    StrValue name = ParamName(n);
    if (name.length == 0) return scope.Return(StrLit(""));
    return scope.Return(ParamValue(CurrentParameterSet(), name));
}

StrValue CurrentParamRaw(u16 n, i16 field) {
    return ModuleParam(n, field, CurrentParameterSet());
}

// No TempScope is opened here, since the result carries several texts and a scope's Return hands
// on just one.
ModuleSpec ParseModuleSpec(StrValue parameters) {
    ModuleSpec spec;
    StrValue p = parameters.defined() ? parameters : StrLit("");
    StrValue first = ListField(p, ',', 1);
    u16 semicolon = StrFindChar(first, ';', QuoteAware);
    // "MAIN;SUB,3" gives the names MAIN and SUB. Without the semicolon, "MAIN,3" gives MAIN and
    // MAIN3, and the 3 is still read as number2 as well. A quoted semicolon does not split.
    if (semicolon != kNotFound) {
        spec.name = StrMid(first, 0, semicolon);
        spec.secondName = StrMid(first, semicolon + 1, kToEnd);
    } else {
        spec.name = first;
        spec.secondName = StrConcat(first, ListField(p, ',', 2));
    }
    spec.number2 = ListFieldInt(p, ',', 2);
    spec.number3 = ListFieldInt(p, ',', 3);
    spec.number4 = ListFieldInt(p, ',', 4);
    spec.number5 = ListFieldInt(p, ',', 5);
    // With five fields or fewer, number6 keeps the default set by ModuleSpec.
    if (ListFieldCount(p, ',') > 5) spec.number6 = static_cast<u16>(ListFieldInt(p, ',', 6));
    spec.number7 = ListFieldInt(p, ',', 7);
    spec.text8 = ListField(p, ',', 8);
    spec.text9 = ListField(p, ',', 9);
    spec.number10 = ListFieldInt(p, ',', 10);
    return spec;
}

// Kinds count from 1, so "X" with kind 3 becomes "X.STP"; kinds 4 and 5 share DAT. Kind 0 has no
// extension and leaves "X." with its dot.
StrValue KindFile(StrValue name, u16 kind) {
    TempScope scope;
    StrValue ext = kind >= 1 ? ListField(kKindExtensions, ',', kind) : StrLit("");
    return scope.Return(StrConcat(StrConcat(name, StrLit(".")), ext));
}

StrValue FindKindFile(StrValue name, u16 kind) {
    TempScope scope;
    StrValue file = KindFile(name, kind);
    // The name is tried as it stands before the application folders, and the result is empty when
    // the file is in none of these places.
    return scope.Return(FindInFolders(AreaGet(AREA_ENV, ENV_APPFOLDER), file));
}
