// menu_name.cpp - DefaultMenuName: the menu started when the program is given none.
#include "core/modparams.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "shell/cmdline.h"
#include "shell/menu.h"

namespace {

// The two-letter application prefix: slot 2 before its first ":".
StrValue ApplicationPrefix() {
    return StrMid(ListField(AreaGet(AREA_ENV, ENV_APNAME), ':', 1), 0, 2);
}

bool MenuFileExists(StrValue name) {
    TempScope scope;
    return FindKindFile(name, KIND_PMT).length > 0 || FindKindFile(name, KIND_PPN).length > 0;
}

}  // namespace

StrValue DefaultMenuName() {
    TempScope scope;
    StrValue name = OptionValue(OPT_APSTART);
    if (!name.defined() || name.length == 0) name = StrConcat(ApplicationPrefix(), StrLit("MENU"));
    if (!name.defined() || name.length == 0 || !MenuFileExists(name))
        return scope.Return(StrLit(""));
    return scope.Return(name);
}
