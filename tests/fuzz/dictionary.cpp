// dictionary.cpp - fuzz target: random bytes as a dictionary file, loaded as at start-up.
// The loader must answer every input with a status, and what it loads must be usable.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "core/files.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dictionary.h"

namespace {

std::string& Folder() {
    static std::string folder = [] {
        char pattern[] = "/tmp/velmora-fuzz-dict-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

StrValue View(const std::string& s) { return StrMake(s.data(), static_cast<u32>(s.size())); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CoreReset();
    DictReset();
    std::string path = Folder() + "/FZDICC.DAT";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    DictLoad(View(Folder()), StrLit("FZ"), View(Folder()));
    // Whatever was loaded must be readable without going past any record.
    for (u16 t = 1; t <= DictFileCount(); ++t) {
        FileDef def = DictFile(t);
        for (u16 k = 1; k <= def.keyCount; ++k) {
            DictKeyFields(t, k);
            DictKeyLength(t, k, 0);
        }
        for (u16 k = 1; k <= def.fieldCount; ++k) DictFieldName(t, k);
        DictFileName(t, DICT_NAME_DATA);
        ParseFieldRef(StrLit("X{1}"));
    }
    DictReset();
    return 0;
}
