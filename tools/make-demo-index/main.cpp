// main.cpp - make-demo-index: builds the index files of an application folder's tables with
// the data-file engine, by reorganising every table its dictionary defines.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/core.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"

namespace {

StrValue View(const std::string& s) { return StrMake(s.data(), static_cast<u32>(s.size())); }

void PrintFailure(const char* what, StatusCode status) {
    StrValue detail = StatusDetail();
    std::fprintf(stderr, "make-demo-index: %s: status %u %.*s\n", what, status,
                 static_cast<int>(detail.length), detail.text);
}

// Reorganising rebuilds data and index file from the data file's records, in file order;
// the table is then opened once more to report how many records its index holds.
bool IndexTable(u16 table) {
    TempScope scope;
    StrValue name = DictFileName(table, DICT_NAME_STORED);
    StatusCode status = DatReorganize(table, nullptr);
    if (status >= TYPEMISMATCH) {
        PrintFailure("reorganisation", status);
        return false;
    }
    status = DatOpen(table, DAT_READONLY);
    if (status >= TYPEMISMATCH) {
        PrintFailure("open", status);
        return false;
    }
    std::printf("%.*s: %u records, %u keys\n", static_cast<int>(name.length), name.text,
                DatRecordCount(table), DictKeyCount(static_cast<i16>(table)));
    return DatClose(table) == STATUS_OK;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make-demo-index FOLDER PREFIX\n", stderr);
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "make-demo-index: no folder %s\n", argv[1]);
        return 2;
    }
    if (CoreReset(512) != STATUS_OK) return 1;
    DictReset();
    std::string prefix = argv[2];
    StatusCode status = DictLoad(StrLit(""), View(prefix), StrLit(""));
    if (status != STATUS_OK) {
        PrintFailure("dictionary", status);
        return 1;
    }
    bool ok = true;
    for (u16 table = 1; ok && table <= DictFileCount(); ++table) ok = IndexTable(table);
    DatReset();
    CoreShutdown();
    return ok ? 0 : 1;
}
