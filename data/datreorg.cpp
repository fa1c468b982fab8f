// datreorg.cpp - reorganisation: the data file is renamed to its copy (".TMP") and its live
// records are inserted again into fresh data and index files, in file order. The owner byte
// of the copy is held throughout, so an interrupted reorganisation is known by a copy whose
// owner byte nobody holds, and is rolled back from it; a failed one is rolled back at once.
#include <vector>

#include "core/files.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dattable.h"
#include "data/recovery.h"

namespace {

struct CopyFile {
    u16 slot = kClosedSlot;
    u32 records = 0;
    bool partial = false;  // the copy ends with a piece of a record
};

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
        if (record[0] == kDeletedMark) continue;
        RecordPut(table, COPY_WORK, StrMake(record.data(), length));
        StatusCode result = DatInsert(table);
        if (result >= TYPEMISMATCH) {
            ShowFailedRecord(table, record);
            return result;
        }
    }
    return copy.partial ? FILEIO : STATUS_OK;
}

// Puts the copy back as the data file: the new data file first goes, so a crash in between
// leaves the copy, which the next open puts back. The index goes too (rebuilt at the open).
StatusCode RestoreCopy(StrValue dataName, StrValue copyName, StrValue indexName) {
    FileDelete(dataName);
    if (FileRename(copyName, dataName) != 0) {
        StatusMessage(FILEIO, copyName, false);
        return FILEIO;
    }
    FileDelete(indexName);
    return STATUS_OK;
}

// The table's files after DatClose: the new data and index written, the lock file removed.
// Closes without writing the index (a failed reorganisation throws it away).
void DropTable(u16 table) {
    TableState& state = TableAt(table);
    if (!TableOpen(state)) return;
    if (state.indexSlot != kClosedSlot) FileClose(state.indexSlot);
    state.indexSlot = kClosedSlot;
    state.changed = false;
    state.flags = static_cast<u8>(state.flags | DAT_NOINDEX);
    DatClose(table);
}

}  // namespace

StatusCode RollBackReorganisation(u16 table) {
    TempScope scope;
    StrValue copyName = DictFileName(table, DICT_NAME_REORG);
    if (!FileExists(copyName)) return STATUS_OK;
    u16 slot = FileOpen(copyName, FILE_READWRITE | FILE_QUIET);
    if (slot >= FILE_SLOTS) return FILENOTFOUND;
    StatusCode locked = FileLockByte(slot, kOwnerByte, FILE_LOCK_EXCLUSIVE);
    if (locked == PERMISSIONDENIED) {
        FileClose(slot);
        StatusMessage(PERMISSIONDENIED, copyName, false);
        return PERMISSIONDENIED;  // a running process is reorganising the table
    }
    StatusCode status = RestoreCopy(DictFileName(table, DICT_NAME_DATA), copyName,
                                    DictFileName(table, DICT_NAME_INDEX));
    FileClose(slot);
    return status == STATUS_OK ? DAT_REPAIRED : status;
}

StatusCode DatReorganize(u16 table, DatProgressHandler progress) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    u16 length = DictFile(t).recordLength;
    if (length == 0) return TableNumberFailure(t);
    TempScope scope;
    StrValue dataName = DictFileName(t, DICT_NAME_DATA);
    StrValue copyName = DictFileName(t, DICT_NAME_REORG);
    StrValue indexName = DictFileName(t, DICT_NAME_INDEX);
    // A copy left by an earlier reorganisation holds the good records: it is put back first.
    StatusCode status = RollBackReorganisation(t);
    if (status >= TYPEMISMATCH) return status;
    status = DatClose(t);
    if (status != STATUS_OK) return status;
    CopyFile copy;
    if (FileExists(dataName)) {
        copy.slot = FileOpen(dataName, FILE_READWRITE | FILE_QUIET);
        if (copy.slot >= FILE_SLOTS) return DISKOPENERROR;
        // Held exclusively elsewhere, or open in another process, whose later writes would go
        // to the copy and be lost: refused.
        if (FileLockByte(copy.slot, kOwnerByte, FILE_LOCK_EXCLUSIVE) == PERMISSIONDENIED ||
            FileByteLocked(copy.slot, kUserByte, FILE_LOCK_EXCLUSIVE)) {
            FileClose(copy.slot);
            StatusMessage(PERMISSIONDENIED, DatLockFileName(t), false);
            return PERMISSIONDENIED;
        }
        u32 size = FileSize(copy.slot);
        copy.records = size / length;
        copy.partial = size % length != 0;
    }
    DatUnlock(t);  // stale, or none: the owner byte is ours
    if (copy.slot != kClosedSlot && FileRename(dataName, copyName) != 0) {
        FileClose(copy.slot);
        StatusMessage(FILEIO, dataName, false);
        return FILEIO;
    }
    FileDelete(indexName);
    status = OpenTable(t, DAT_EXCLUSIVE, false);
    if (status <= RESULT_END) {
        status = copy.slot == kClosedSlot ? STATUS_OK : CopyRecords(t, copy, length, progress);
    }
    if (status != STATUS_OK) {
        DropTable(t);
        if (copy.slot != kClosedSlot) RestoreCopy(dataName, copyName, indexName);
    } else {
        if (copy.slot != kClosedSlot) FileDelete(copyName);
        status = DatClose(t);
    }
    if (copy.slot != kClosedSlot) FileClose(copy.slot);
    return status;
}
