// modparams.h - module parameters: numbered parameter names, values read from the current
// parameter set (with the variable fallback), window-module specs and definition-file kinds.
#pragma once
#include "core/hooks.h"
#include "core/types.h"

// Parameter numbers used across the layers.
enum : u16 {
    PARM_MODULES = 1,
    PARM_MENU = 2,
    PARM_EXEC = 6,
    PARM_SET = 12,
    PARM_OPEN = 13,
    PARM_WRITE = 16,
    PARM_DOCSETS = 18,
    PARM_SAVED = 20,
    PARM_RELOPT = 22,
    PARM_SCANDEF = 26,
    PARM_NUMCAB = 31,
    PARM_WRITECAB0 = 32,
    PARM_WRITECABS = 33,
    PARM_WRITELINS = 34,
    PARM_MODE = 44,
    PARM_MAXLIN = 48,
    PARM_LNASSIGN = 54,
    PARM_WINDOWS = 60,
    PARM_ON_CONFIRM = 62,
    PARM_DEVICE = 91,
    PARM_DOCNAME = 92,
    PARM_STEPS = 98,
    PARM_PRCNAME = 99,
    PARM_ACCEPT_PRC = 101,
    PARM_PARM_FILE = 104,
    PARM_SOURCEFILE = 106,
};

// The name of parameter n (0..255), prefixed with the `_AUX` field of the prefix list
// (string area group 9 slot 8) and "." while `_AUX` is non-zero. Empty for numbers without
// a name (the bare prefix when one is in force).  T
StrValue ParamName(u16 n);

// Parameter n read from `text` (unquoted): by its prefixed name, then by its bare name while
// `_AUX` is set, then as the variable of that name; field `field` (comma) of it unless field
// is 0 or -1.  T; empty when found nowhere.
StrValue ModuleParam(u16 n, i16 field, StrValue text);
StrValue CurrentParam(u16 n);                // T, normalized, from the current set
StrValue CurrentParamRaw(u16 n, i16 field);  // T, ModuleParam of the current set

// The variable fallback of ModuleParam: the expression layer sets how a variable name
// ("DEVICE$", "ACCEPT_PRC") is evaluated as a text (T). Without it the fallback reads empty.
inline Hook<StrValue(StrValue name)> ParamVariableHook{"parameter variables"};

// The common layout of a window module's parameter text ("name;second,n2,n3,...").
struct ModuleSpec {
    StrValue name;        // field 1 up to its first ";"
    StrValue secondName;  // after the ";" of field 1, else fields 1 and 2 run together
    i16 number2 = 0, number3 = 0, number4 = 0, number5 = 0;
    u16 number6 = kNotFound;  // when there are 5 fields or fewer
    i16 number7 = 0;
    StrValue text8, text9;
    i16 number10 = 0;
};
ModuleSpec ParseModuleSpec(StrValue parameters);  // texts are views or temporaries

// Definition-file kinds, numbered from 1 in
// "PPN,PAN,STP,DAT,DAT,PDC,PRX,QXA,PMT,PDF,TXT,PDI,HLP,CFG".
enum : u16 { KIND_PPN = 1, KIND_PAN = 2, KIND_PMT = 9, KIND_HLP = 13 };
StrValue KindFile(StrValue name, u16 kind);      // T; name + "." + extension
StrValue FindKindFile(StrValue name, u16 kind);  // T; KindFile looked up in slot 5's folders
