// screenfile.cpp - fuzz target: random bytes as a screen's layout file and parameter file
// (split at the first NUL byte), loaded into a window, given its controls and worked through
// as a user would; the same parameter bytes also as an Accept text. Every input must end with
// a status, and what was loaded must keep its fields inside their buffers.
#include <cstring>
#include <string>

#include "core/reset.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/dictionary.h"
#include "expr/variables.h"
#include "platform/winsys/window.h"
#include "screen/accept.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "screen/screenset.h"
#include "support/fuzz_input.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"
#include "ui/window.h"

namespace {

const std::string& Folder() {
    return FuzzFolder("velmora-fuzz-screen-");
}

void FreshRuntime() {
    RuntimeReset();
    VariablesInit();
    DictReset();
    WinSystemReset();
    LayoutSetDefault(26, 8);
    SetFixedScreenSize(240, 294);
    FontSlotAdd(26, 9, 700, StrLit("System"));
    ScreenRegister();
    DictAddFile(1, StrLit("ITEMS"), StrLit(""));
    DictAddField(StrLit("CODE"), 4, 'A');
    DictAddField(StrLit("PRICE"), 7, '2');
}

void CheckFields() {
    ScreenDefinition* def = ScreenCurrentDefinition();
    if (def == nullptr) return;
    u32 end = 0;
    for (u16 n = 1; n <= def->fieldCount; ++n) {
        const ScreenField& f = def->fields[n - 1];
        if (f.valueOffset != end) __builtin_trap();
        end += f.storageWidth;
        TempScope scope;
        ScreenRawValue(n, BUFFER_CURRENT);
        ScreenGetValue(VALUE_UPDATE, n);
    }
    if (end != def->valueLength) __builtin_trap();
}

// Moves through the fields and sends the events a user's keys would.
void WorkThrough() {
    const EventCode events[] = {EVENT_NEXT, EVENT_NEXT, EVENT_PREVIOUS, EVENT_RESTORE,
                                EVENT_DOWN, EVENT_UP,   EVENT_COMPLETE};
    for (EventCode e : events) {
        TempScope scope;
        ScreenDispatch(e);
    }
    ScreenDefinition* def = ScreenCurrentDefinition();
    for (u16 n = 1; def != nullptr && n <= def->fieldCount && n <= 64; ++n) {
        TempScope scope;
        ScreenPutValue(VALUE_UPDATE, n, StrLit("12"));
        ScreenCheck(52, n);
        ScreenNextField(n, 1);
        ScreenNextField(n, -1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshRuntime();
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(bytes, 0, size);
    size_t split =
        nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : size;
    std::string folder = Folder();
    if (!WriteFuzzInput(folder + "/FZ.PAN", data, split)) return 0;
    size_t rest = split < size ? split + 1 : size;
    if (!WriteFuzzInput(folder + "/FZ.PPN", data + rest, size - rest)) return 0;
    std::string base = folder + "/FZ";
    WinHandle w = WinOpen(KIND_DIALOGX, 0, StrLit(""), 0, 0, 0, DialogWindowProc);
    if (w == 0) return 0;
    TempMarkT mark = TempMark();
    if (ScreenLoad(StrMake(base.data(), static_cast<u32>(base.size())), StrLit(""), 1, -1, -1, 0,
                   StrLit("")) == 0) {
        CheckFields();
        ScreenSetWin(0);
        ScreenActionSet(ScreenActionWinDefault, nullptr);
        WorkThrough();
        CheckFields();
        ScreenClose(-1);
    }
    // The parameter bytes as an Accept text, built on the window without running it.
    std::string text(bytes + rest, size - rest);
    if (text.size() <= 0xffff &&
        AcceptWinSelect(StrMake(text.data(), static_cast<u32>(text.size()))) == 0) {
        CheckFields();
        ScreenSetWin(2);
        WorkThrough();
        ScreenClose(-1);
    }
    TempRelease(mark);
    WsDestroyWindow(w);
    return 0;
}
