// datafile.cpp - fuzz target: random bytes as a table's data and index files, opened and
// changed by a run of operations that the input also chooses. Every input must be answered
// with statuses, and a table that opened and closed well must then check as sound.
#include "data/datafile.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/files.h"
#include "core/reset.h"
#include "core/strvalue.h"
#include "data/dictionary.h"
#include "data/recovery.h"
#include "support/fuzz_input.h"

namespace {

const std::string& Folder() {
    return FuzzFolder("velmora-fuzz-data-");
}

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

// people: ID (4, key 1) and CITY (6, key 2 = CITY + ID).
bool DefineTable() {
    KeySegment id{0, 4};
    KeySegment city[2] = {{4, 6}, {0, 4}};
    return DictAddFile(1, StrLit("people"), View(Folder())) == 0 &&
           DictAddField(StrLit("ID"), 4, 'A') == 0 && DictAddField(StrLit("CITY"), 6, 'A') == 0 &&
           DictAddKey(1, 1, &id) == 0 && DictAddKey(1, 2, city) == 0;
}

// The operations: each input byte after the files picks one, and the next bytes its text.
void Run(const uint8_t* ops, size_t count, u16 flags) {
    static const char* texts[] = {"A", "AB", "B", " ", "ZZZZ", "OSLO", "ROMA  A", ""};
    for (size_t i = 0; i < count; ++i) {
        u8 op = ops[i];
        std::string text = texts[op % 8];
        std::string record = text + std::string(10, static_cast<char>('A' + op % 26));
        record.resize(10);
        switch (op / 8 % 9) {
            case 0:
                DatFind(1, static_cast<i16>(op % 3), View(text), op % 4);
                break;
            case 1:
                DatMove(1, (op & 1) ? MOVE_NEXT : MOVE_PREVIOUS);
                break;
            case 2:
                DatMove(1, (op & 1) ? MOVE_TOP : MOVE_BOTTOM);
                break;
            case 3:
            case 4:
                RecordPut(1, COPY_WORK, View(record));
                DatInsert(1);
                break;
            case 5:
                RecordPut(1, COPY_WORK, View(record));
                DatRewrite(1);
                break;
            case 6:
                DatDelete(1, op & DELETE_REPOSITION);
                break;
            case 7:
                DatRefresh(1, 0);
                break;
            default:
                if (op & 1) {
                    DatClose(1);
                    DatOpen(1, flags);
                } else {
                    DatReorganize(1, nullptr);
                    DatOpen(1, flags);
                }
                break;
        }
    }
}

}  // namespace

// Input: a flags byte, the data file's length (two bytes), the data file, then the index
// file's length (two bytes), the index file, and the operations.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    RuntimeReset();
    if (!DefineTable()) std::abort();
    u16 flags = (data[0] & 1) ? DAT_EXCLUSIVE : 0;
    size_t at = 1;
    size_t dataLength = data[at] | data[at + 1] << 8;
    at += 2;
    if (dataLength > size - at) dataLength = size - at;
    std::string base = Folder() + "/people";
    if (!WriteFuzzInput(base + ".FD", data + at, dataLength)) return 0;
    at += dataLength;
    size_t indexLength = 0;
    if (size - at >= 2) {
        indexLength = data[at] | data[at + 1] << 8;
        at += 2;
        if (indexLength > size - at) indexLength = size - at;
    }
    if (!WriteFuzzInput(base + ".DIR", data + at, indexLength)) return 0;
    at += indexLength;
    std::remove((base + ".TMP").c_str());
    std::remove("people.lock");
    if (DatOpen(1, flags) <= RESULT_END) {
        Run(data + at, size - at, flags);
        // A table that closed well has an index that describes its data file.
        if (DatClose(1) == 0 && DatCheck(1, nullptr, nullptr) != 0) std::abort();
    }
    DatCloseAll();
    return 0;
}
