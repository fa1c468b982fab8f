// datreorg.cpp - reorganisation: the data file is renamed to its copy (".TMP") and its live
// records are inserted again into fresh data and index files, in file order.
#include <vector>

#include "core/files.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dattable.h"

namespace {

constexpr u8 kDeletedMark = 27;

struct CopyFile {
    u16 slot = kClosedSlot;
    u32 records = 0;
    bool partial = false;  // the copy ends with a piece of a record
};

CopyFile OpenCopy(StrValue name, u16 length) {
    CopyFile copy;
    u16 slot = FileOpen(name, FILE_READWRITE | FILE_READONLY | FILE_QUIET);
    if (slot >= FILE_SLOTS) return copy;
    u32 size = FileSize(slot);
    copy.slot = slot;
    copy.records = size / length;
    copy.partial = size % length != 0;
    return copy;
}

void ShowFailedRecord(u16 table, const std::vector<char>& record) {
    TempScope scope;
    StrValue key = KeyText(table, 1, StrMake(record.data(), static_cast<u32>(record.size())));
    ShowMessageBox(key, StrLit(""), BOX_EXCLAMATION);
}

// Inserts every live record of the copy; the first failure ends the loop.
StatusCode CopyRecords(u16 table, const CopyFile& copy, u16 length, DatProgressHandler progress) {
    std::vector<char> record(length);
    for (u32 r = 0; r < copy.records; ++r) {
        u64 offset = static_cast<u64>(r) * length;
        if (FileRead(copy.slot, static_cast<u32>(offset), length, record.data(), length) != length)
            return FILEIO;
        if (progress != nullptr) progress(r, copy.records);
        if (static_cast<u8>(record[0]) == kDeletedMark) continue;
        RecordPut(table, COPY_WORK, StrMake(record.data(), length));
        StatusCode result = DatInsert(table);
        if (result >= TYPEMISMATCH) {
            ShowFailedRecord(table, record);
            return result;
        }
    }
    return copy.partial ? FILEIO : STATUS_OK;
}

}  // namespace

StatusCode DatReorganize(u16 table, DatProgressHandler progress) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    u16 length = DictFile(t).recordLength;
    if (length == 0) return TableNumberFailure(t);
    TempScope scope;
    StrValue dataName = DictFileName(t, DICT_NAME_DATA);
    StrValue copyName = DictFileName(t, DICT_NAME_REORG);
    StrValue indexName = DictFileName(t, DICT_NAME_INDEX);
    // A copy left by an earlier reorganisation may hold the only good records: never
    // overwrite it.
    if (FileExists(copyName)) {
        StatusMessage(FILEEXIST, copyName, false);
        RaiseStatus(1, EC_DATAFILE, FILEEXIST);
        return FILEEXIST;
    }
    StatusCode status = DatClose(t);
    if (status != STATUS_OK) return status;
    DatUnlock(t);
    bool haveData = FileExists(dataName);
    if (haveData && FileRename(dataName, copyName) != 0) {
        StatusMessage(FILEIO, dataName, false);
        return FILEIO;
    }
    FileDelete(indexName);
    status = DatOpen(t, DAT_EXCLUSIVE);
    if (status > RESULT_END) return status;
    status = STATUS_OK;
    if (haveData) {
        CopyFile copy = OpenCopy(copyName, length);
        status = copy.slot == kClosedSlot ? FILEIO : CopyRecords(t, copy, length, progress);
        if (copy.slot != kClosedSlot) FileClose(copy.slot);
        if (status == STATUS_OK) FileDelete(copyName);  // kept when anything went wrong
    }
    StatusCode closed = DatClose(t);
    return status != STATUS_OK ? status : closed;
}
