// dictionary.cpp - fuzz target: random bytes as a dictionary file, loaded as at start-up.
// The loader must answer every input with a status, and what it loads must be usable.
#include "data/dictionary.h"

#include <cstdlib>
#include <string>

#include "core/core.h"
#include "core/files.h"
#include "core/reset.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "support/fuzz_input.h"

namespace {

const std::string& Folder() {
    return FuzzFolder("velmora-fuzz-dict-");
}

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RuntimeReset();
    std::string path = Folder() + "/FZDICC.DAT";
    if (!WriteFuzzInput(path, data, size)) return 0;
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
