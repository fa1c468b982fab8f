// language.cpp - fuzz target: random bytes as a language file QX_LANG_FZ.MSJ. The catalogue
// loads whatever it can, every message has a text, and the value conventions the file gives
// (decimal point, logical letters and words, month names) shape numbers and dates without
// crashing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "core/messages.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strhost.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/dates.h"
#include "formats/masks.h"
#include "formats/settings.h"
#include "platform/os/os.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = FuzzFolder("velmora-fuzz-lang-");
    if (!WriteFuzzInput(folder + "/QX_LANG_FZ.MSJ", data, size)) return 0;
    if (RuntimeReset() != 0) std::abort();
    std::string windowsFolder = OsWindowsPath(folder);
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("FZ"));
    AreaSet(AREA_ENV, ENV_APPFOLDER, HostView(windowsFolder));
    TempMarkT mark = TempMark();
    for (u16 code = 0; code <= 300; ++code) {
        MessageCode(code);
        if (TempMark() != mark) std::abort();
    }
    MessageText(StrLit("0049"));
    MessageText(StrLit("0023,0024"));
    TempRelease(mark);
    SettingsLoad();
    for (u16 n = 1; n <= 3; ++n) SettingsLogicalWord(Settings::Current, n);
    for (u16 month = 0; month <= 13; ++month) SettingsMonthName(month);
    SettingsLongPattern();
    NumberMask(StrLit("##,###.##"), StrLit("-1234.5"), false);
    ApplyMask(StrLit("##,###.##"), StrLit("1234.5"), 0);
    for (u16 style = 0; style <= 4; ++style) DateShow(StrLit("20241231"), style);
    DateRead(StrLit("31-12-2024"));
    TempRelease(mark);
    CatalogueReset();
    return 0;
}
