// cmdline.cpp - fuzz target: random bytes as the program's command line. Every option is read
// back as the start-up and the modules read it, then the framework starts with that command
// line (no window, no menu layer): nothing may crash, and the run ends with an exit code. The
// logs a run writes go to the current folder, a folder of its own under scripts/run-fuzzers.
#include "shell/cmdline.h"

#include <cstdint>
#include <cstdlib>

#include "core/core.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "shell/framework.h"
#include "shell/layers.h"
#include "shell/modules.h"

namespace {

u16 SilentBox(StrValue, StrValue, u16 kind) {
    return MessageBoxDefaultAnswer(kind);
}

StatusCode NoMenu(StrValue) {
    return 0;
}

// A reading that makes a text leaves exactly that one text above the mark (none when the
// result is undefined).
void ExpectOneText(TempMarkT mark, StrValue result) {
    if (TempMark() != mark + (result.defined() ? 1 : 0)) std::abort();
    TempRelease(mark);
}

// The options as the start-up and the modules read them.
void ReadEveryOption(StrValue line) {
    if (RuntimeReset() != 0) std::abort();
    NormalizeCommandLine(line);
    for (u16 n = 0; n <= OPT_COUNT + 1; ++n) {
        TempMarkT mark = TempMark();
        ExpectOneText(mark, OptionValue(n));
        ExpectOneText(mark, OptionRaw(n));
        ExpectOneText(mark, OptionByName(OptionName(n)));
        OptionChoice(n, StrLit("HEADLESS,TERMINAL,SDL"));
        if (TempMark() != mark) std::abort();
    }
    TempMarkT mark = TempMark();
    ExpectOneText(mark, OptionRawByName(StrLit("SCRIPT")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxTextLength) size = kMaxTextLength;
    StrValue line{reinterpret_cast<const char*>(data), static_cast<u16>(size)};
    ReadEveryOption(line);
    if (RuntimeReset() != 0) std::abort();
    ShellWireLanguageLayers();
    MessageBoxHook.set(&SilentBox);
    ModuleServicesTable.menuModule.set(&NoMenu);
    FrameworkRun(nullptr, line, StrLit("FZ0001"), StrLit("Fuzz"), StrLit(""),
                 FRAMEWORK_LOAD_DICTIONARY | FRAMEWORK_DICTIONARY_OPTIONAL, nullptr);
    return 0;
}
