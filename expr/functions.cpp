// functions.cpp - the built-in name list (area group 0 slot 8), the names of application
// functions 34..49, and LookupFunction.
#include "expr/functions.h"

#include <cstring>
#include <initializer_list>

#include "core/reset.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "expr/scan.h"

namespace {

constexpr u16 kAppFunctions = FN_APP_LAST - FN_APP_FIRST + 1;
constexpr u16 kAppNameMax = 31;

struct AppName {
    char text[kAppNameMax + 1] = {};
    u16 length = 0;
};
AppName gAppNames[kAppFunctions];

void ForgetAppNames() {
    // Emptying a slot sets its length to 0, which is what marks it as unregistered for
    // FindAppName.
    for (AppName& name : gAppNames) name = AppName{};
}
const bool kAppNamesReset =
    ResetEnrol("application function names", ResetLayer::Expr, &ForgetAppNames);

// With `upper`, only the name looked up is folded; the listed name `a` is compared as it stands. A
// listed name holding lower-case letters can therefore be matched by the exact comparison only.
bool SameName(const char* a, u16 length, StrValue name, bool upper) {
    if (length != name.length) return false;
    if (!upper) return std::memcmp(a, name.text, length) == 0;
    for (u16 i = 0; i < length; ++i)
        if (static_cast<u8>(a[i]) != ScanUpper(name.at(i))) return false;
    return true;
}

// The 1-based position of name in a comma list, 0 when absent.
u16 FindInList(StrValue list, StrValue name, bool upper) {
    u16 index = 1;
    u32 start = 0;
    // The loop runs one step past the text so that the last item, which has no comma after it, is
    // compared too: in "A,BC" the item "BC" is closed at i = 4 and gives 2. The u32 counter keeps
    // `<=` from looping forever on a list of 65535 bytes.
    for (u32 i = 0; i <= list.length; ++i) {
        if (i < list.length && list.text[i] != ',') continue;
        if (SameName(list.text + start, static_cast<u16>(i - start), name, upper)) return index;
        ++index;
        start = i + 1;
    }
    return 0;
}

// The name list, copied into its slot the first time it is needed.
StrValue NameList() {
    static const StrValue kConstant{kBuiltinNames, sizeof(kBuiltinNames) - 1};
    // Until the area is ready, lookups work on the constant itself. The same fallback serves when
    // the copy into the slot fails.
    if (!AreaReady()) return kConstant;
    StrValue list = AreaGet(AREA_ENV, ENV_FUNCNAMES);
    // A slot that already holds text takes precedence over the constant, so the numbers follow the
    // order of the names in the slot.
    if (list.length != 0) return list;
    if (AreaSet(AREA_ENV, ENV_FUNCNAMES, kConstant) != 0) return kConstant;
    return AreaGet(AREA_ENV, ENV_FUNCNAMES);
}

u16 FindAppName(StrValue name, bool upper) {
    for (u16 i = 0; i < kAppFunctions; ++i)
        if (gAppNames[i].length != 0 &&
            SameName(gAppNames[i].text, gAppNames[i].length, name, upper))
            return static_cast<u16>(FN_APP_FIRST + i);
    return 0;
}

}  // namespace

u16 LookupFunction(StrValue name) {
    if (!name.defined() || name.length == 0) return 0;
    StrValue list = NameList();
    // Both sources are searched for the exact spelling before either is searched in upper case.
    // With the built-in list, an application function registered as "ier" is found by "ier", while
    // "IER" still gives built-in 31. Within one pass the built-in list comes first.
    for (bool upper : {false, true}) {
        u16 n = FindInList(list, name, upper);
        if (n == 0) n = FindAppName(name, upper);
        if (n != 0) return n;
    }
    return 0;
}

StatusCode RegisterFunctionName(u16 number, StrValue name) {
    if (number < FN_APP_FIRST || number > FN_APP_LAST || !name.defined() || name.length == 0 ||
        name.length > kAppNameMax)
        return 163;
    AppName& slot = gAppNames[number - FN_APP_FIRST];
    std::memcpy(slot.text, name.text, name.length);
    // The length alone says where the name ends, so bytes left over from a longer earlier name do
    // no harm. Registering a number again replaces its name.
    slot.length = name.length;
    return 0;
}

StrValue FunctionName(u16 number) {
    if (number >= FN_APP_FIRST && number <= FN_APP_LAST) {
        const AppName& slot = gAppNames[number - FN_APP_FIRST];
        // The view points into the slot itself, so a later registration of the same number or a
        // reset changes the text under it.
        return StrValue{slot.text, slot.length};
    }
    StrValue list = NameList();
    u16 index = 1;
    u32 start = 0;
    for (u32 i = 0; i <= list.length; ++i) {
        if (i < list.length && list.text[i] != ',') continue;
        // Counting starts at 1, as in FindInList, so a number found there leads back to the same
        // item; 0 matches nothing and gives the empty name.
        if (index == number) return StrValue{list.text + start, static_cast<u16>(i - start)};
        ++index;
        start = i + 1;
    }
    return StrValue{"", 0};
}
