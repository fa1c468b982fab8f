// menu_file.cpp - fuzz target: random bytes as a menu file, read level by level as the menu
// window reads it. Every level must come out as a caption list whose entries all have their
// call stored, however the lines are made.
#include <cstdlib>
#include <string>

#include "core/reset.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "shell/menu.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RuntimeReset();
    const std::string& folder = FuzzFolder("velmora-fuzz-menu-");
    if (!WriteFuzzInput(folder + "/FZMENU.PMT", data, size)) return 0;
    std::string file = folder + "/FZMENU";
    // The top level, and paths of up to three levels chosen by the input's first bytes.
    std::string paths[] = {"", ",(0)", ",(1,0)", ",(0,0,0)", ",(x)", ",()"};
    if (size >= 2)
        paths[5] = ",(" + std::to_string(data[0] % 8) + "," + std::to_string(data[1] % 8) + ")";
    for (const std::string& path : paths) {
        AreaTruncate(AREA_MENU_CALLS, 0);
        std::string call = file + ",1" + path;
        StrValue captions = MenuEntries(StrMake(call.data(), static_cast<u32>(call.size())));
        if (!captions.defined()) std::abort();
        u16 count = ListFieldCount(captions, ',');
        if (count > kMenuMaxEntries || count != AreaCount(AREA_MENU_CALLS)) std::abort();
    }
    return 0;
}
