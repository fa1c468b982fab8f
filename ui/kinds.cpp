// kinds.cpp - window kinds: their names, window styles and class names.
// A kind with an empty name takes the application code as its class name.
#include "core/strarea.h"
#include "core/strvalue.h"
#include "platform/winsys/constants.h"
#include "ui/window.h"

namespace {

// Gives a window kind its style and its class name, both of which WinOpen asks for before it
// creates the window. The names are indexed by kind, so their order must follow the kind numbers.
// A kind from KIND_COUNT up gets the frame style and an empty name.
const StrValue kKindNames[KIND_COUNT] = {StrLit(""),        StrLit("LnMant"),   StrLit("Mant"),
                                         StrLit("MantDlg"), StrLit("Grid"),     StrLit("Dialogx"),
                                         StrLit("DevSel"),  StrLit("Progress"), StrLit(""),
                                         StrLit(""),        StrLit(""),         StrLit("")};

constexpr u32 kFrameStyle = STYLE_CAPTION | STYLE_SYSMENU | STYLE_MINIMIZEBOX;
// STYLE_RUNTIME_MODAL makes WinCreate disable the current top window, so giving a kind this style
// also blocks the window beneath it.
constexpr u32 kDialogStyle = STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | STYLE_RUNTIME_MODAL;

}  // namespace

u32 WinKindStyle(u16 kind) {
    switch (kind) {
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 9:
        case 10:
            return kDialogStyle;
        case KIND_MAXIMIZED:
            return STYLE_OVERLAPPED;
        default:
            return kFrameStyle;
    }
}

StrValue WinKindName(u16 kind) {
    return kind < KIND_COUNT ? kKindNames[kind] : StrLit("");
}

StrValue WinKindClass(u16 kind, StrValue title) {
    StrValue name = WinKindName(kind);
    if (name.length) return StrCopy(name);
    StrValue code = AreaGet(AREA_ENV, ENV_APNAME);
    if (code.defined()) {
        // The class name is the code up to its first ':', or all of it without one; an empty part
        // falls through to the title.
        u16 colon = StrFindChar(code, ':', Plain);
        code = StrMid(code, 0, colon == kNotFound ? code.length : colon);
        if (code.length) return StrCopy(code);
    }
    return title.defined() ? StrCopy(title) : StrLit("");
}
