// datrecover.cpp - lock-file states, the check of a table from its files, and the repairs of
// what an unclean end or a fault left behind (see recovery.h).
#include <vector>

#include "core/files.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dattable.h"
#include "data/recovery.h"

namespace {

StrValue ViewOf(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

// Opens a file only to look at it (never created); kClosedSlot when it cannot be.
u16 OpenToLook(StrValue name) {
    u16 slot = FileOpen(name, FILE_READWRITE | FILE_READONLY | FILE_QUIET);
    // FileOpen reports failure with a status at or above FILE_SLOTS. It is folded into kClosedSlot
    // so that callers have one value to test.
    return slot < FILE_SLOTS ? slot : kClosedSlot;
}

// Whether someone holds a lock on `pos` of the named file that excludes `mode`.
bool ByteHeld(StrValue name, u64 pos) {
    // The test asks for an exclusive lock, so a shared holder counts as well, such as the lock
    // OpenData puts on kUserByte. A file that cannot be opened counts as not held.
    u16 slot = OpenToLook(name);
    if (slot == kClosedSlot) return false;
    bool held = FileByteLocked(slot, pos, FILE_LOCK_EXCLUSIVE);
    FileClose(slot);
    return held;
}

// Without lock files a table lives under temporary names (see ChooseNames), so a copy under the
// dictionary's name does not belong to it and is ignored.
bool CopyPresent(u16 table) {
    TempScope scope;
    return DatLockFilesInUse() && FileExists(DictFileName(table, DICT_NAME_REORG));
}

// DatReorganize locks the owner byte before it renames the data file, and keeps that slot open
// until it ends. A held byte on the copy therefore means work in progress, a free one an
// interrupted run.
bool CopyRunning(u16 table) {
    TempScope scope;
    return ByteHeld(DictFileName(table, DICT_NAME_REORG), kOwnerByte);
}

StatusCode LockHeldFailure(u16 table) {
    TempScope scope;
    StatusMessage(PERMISSIONDENIED, DatLockFileName(table), false);
    return PERMISSIONDENIED;
}

void Report(std::vector<DatProblem>& out, u16 table, DatProblemKind kind, StatusCode status) {
    DatProblem p;
    p.table = table;
    p.kind = kind;
    p.status = status;
    out.push_back(p);
}

// The table's data and index files opened to look at them, in a state of their own.
struct LookedAt {
    // A private state keeps the look from disturbing the shared control in TableAt. The destructor
    // closes the slots on every return path, and in Repair that also lets go of the owner byte.
    TableState state;
    ~LookedAt() {
        UnmapData(state);
        if (state.indexSlot != kClosedSlot) FileClose(state.indexSlot);
        if (state.dataSlot != kClosedSlot) FileClose(state.dataSlot);
    }
};

// The index problems of a table nobody uses; the data file is looked at as it is.
void CheckFiles(u16 table, std::vector<DatProblem>& out, u32 limit) {
    LookedAt look;
    TableState& state = look.state;
    if (CaptureLayout(table, state) != STATUS_OK) {
        Report(out, table, DatProblemKind::Layout, BADINPUTDATA);
        return;
    }
    ChooseNames(table, state);
    TempScope scope;
    // Existence is tested before opening, so that an absent file is treated as an empty table and
    // only a file that is there but cannot be opened is reported as unreadable.
    if (FileExists(ViewOf(state.dataName))) {
        state.dataSlot = OpenToLook(ViewOf(state.dataName));
        if (state.dataSlot == kClosedSlot) {
            Report(out, table, DatProblemKind::DataUnreadable, DISKOPENERROR);
            return;
        }
        u32 size = FileSize(state.dataSlot);
        if (size % state.recordLength != 0)
            Report(out, table, DatProblemKind::PartialRecord, DISKREADERROR);
        // The division drops the piece at the end, and the check goes on with the whole records.
        // With records of 100 bytes and a file of 250, PartialRecord is reported and dataRecords
        // is 2.
        state.dataRecords = size / state.recordLength;
    }
    if (FileExists(ViewOf(state.indexName))) {
        state.indexSlot = OpenToLook(ViewOf(state.indexName));
        if (state.indexSlot == kClosedSlot) {
            Report(out, table, DatProblemKind::IndexUnreadable, INDEXCMDERROR);
            return;
        }
    }
    if (state.dataSlot == kClosedSlot) {
        // No data file: the table is empty, so any index entry is wrong.
        if (state.indexSlot != kClosedSlot && FileSize(state.indexSlot) >= 8) {
            StatusCode read = IndexRead(state);
            // Both live entries and free-list entries must be zero here. A failed read is also
            // reported as IndexCounts in this branch; an index file under 8 bytes is passed over.
            if (read != STATUS_OK || state.live + state.freeList.size() != 0)
                Report(out, table, DatProblemKind::IndexCounts, INDEXCMDERROR);
        }
        return;
    }
    // Without an index file the read is skipped and IndexCheck compares the data file with the
    // state as it stands.
    if (state.indexSlot != kClosedSlot && IndexRead(state) != STATUS_OK) {
        Report(out, table, DatProblemKind::IndexUnreadable, INDEXCMDERROR);
        return;
    }
    IndexCheck(state, table, &out, limit);
}

// What DatRecover and DatRebuildIndex share: with the owner byte held, the partial record cut
// off, the index checked (or not) and rebuilt, the stale lock file removed.
StatusCode Repair(u16 table, bool rebuild) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    if (DatIsOpen(t)) DatClose(t);  // its index goes to disk; a failure is repaired below
    // Set by each step that changes something on disk; it decides between DAT_REPAIRED and
    // STATUS_OK at the end.
    bool repaired = false;
    StatusCode status = STATUS_OK;
    if (DatLockFilesInUse()) {
        // This must come before the data file is opened below, because a roll-back deletes that
        // file, renames the copy into its place and deletes the index.
        status = RollBackReorganisation(t);
        if (status >= TYPEMISMATCH) return status;
        repaired = status == DAT_REPAIRED;
    }
    LookedAt look;
    TableState& state = look.state;
    status = CaptureLayout(t, state);
    if (status != STATUS_OK) return status;
    ChooseNames(t, state);
    TempScope scope;
    // Tested before the read-write open further down, which would create an empty data file.
    if (!FileExists(ViewOf(state.dataName))) {
        // No data file: nobody can hold the table; an index and a lock file describe nothing.
        if (DatLockFileExists(t) && DatLockFilesInUse()) {
            DatUnlock(t);
            repaired = true;
        }
        // An index file that is already empty is left alone and does not count as a repair.
        if (FileSizeOf(ViewOf(state.indexName)) > 0) {
            FileDelete(ViewOf(state.indexName));
            repaired = true;
        }
        return repaired ? DAT_REPAIRED : STATUS_OK;
    }
    state.dataSlot = FileOpen(ViewOf(state.dataName), FILE_READWRITE | FILE_QUIET);
    if (state.dataSlot >= FILE_SLOTS) {
        state.dataSlot = kClosedSlot;
        return DISKOPENERROR;
    }
    // The owner byte is taken first and kept until look is destroyed, which keeps exclusive opens
    // out during the repair. The user byte then shows whether others have the table open; they
    // would be working on a file that is cut and re-indexed under them.
    if (FileLockByte(state.dataSlot, kOwnerByte, FILE_LOCK_EXCLUSIVE) == PERMISSIONDENIED ||
        FileByteLocked(state.dataSlot, kUserByte, FILE_LOCK_EXCLUSIVE)) {
        StatusMessage(PERMISSIONDENIED, DatLockFileName(t), false);
        return PERMISSIONDENIED;
    }
    u32 size = FileSize(state.dataSlot);
    if (size % state.recordLength != 0) {
        // A piece of a record is no record: no change that completed wrote it.
        if (FileTruncate(state.dataSlot, size - size % state.recordLength) != STATUS_OK)
            return DISKWRITERROR;
        repaired = true;
    }
    // The size is read again because the file may just have been cut: 250 bytes with records of
    // 100 became 200, which gives 2 records.
    state.dataRecords = FileSize(state.dataSlot) / state.recordLength;
    state.indexSlot = FileOpen(ViewOf(state.indexName), FILE_READWRITE | FILE_QUIET);
    if (state.indexSlot >= FILE_SLOTS) {
        state.indexSlot = kClosedSlot;
        return FILENOTFOUND;
    }
    // The order matters: IndexCheck works on what IndexRead loaded, so it runs only after a good
    // read. No problem list is passed and the limit is 1, since only the verdict is needed.
    bool sound = !rebuild && IndexRead(state) == STATUS_OK && IndexCheck(state, t, nullptr, 1);
    if (!sound) {
        status = IndexRebuild(state);
        if (status == STATUS_OK) status = IndexSave(state);
        // Returning here leaves a lock file in place, so DatRecoveryNeeded still reports the table
        // after a rebuild or save that failed.
        if (status != STATUS_OK) return status;
        repaired = true;
    }
    if (DatLockFilesInUse() && DatLockFileExists(t)) {
        DatUnlock(t);  // ours to remove: the owner byte is held here
        repaired = true;
    }
    return repaired ? DAT_REPAIRED : STATUS_OK;
}

}  // namespace

// The lock file decides first: without one the answer is None, even if the owner byte is held.
// With one, the owner byte of the data file tells Held from Stale, and an absent data file gives
// Stale.
DatLockState DatLockStateOf(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0 || !DatLockFilesInUse() || !DatLockFileExists(t)) return DatLockState::None;
    // Ownership by this process is answered from the control, before any file is opened.
    if (TableAt(t).lockOwned) return DatLockState::Held;
    TempScope scope;
    return ByteHeld(DictFileName(t, DICT_NAME_DATA), kOwnerByte) ? DatLockState::Held
                                                                 : DatLockState::Stale;
}

bool DatInUseElsewhere(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0) return false;
    TempScope scope;
    StrValue name = DictFileName(t, DICT_NAME_DATA);
    // There are three signs of use: the shared byte of an ordinary open, the owner byte of an
    // exclusive one, and the owner byte of the copy, since a reorganisation has renamed the file
    // its lock belongs to.
    return ByteHeld(name, kUserByte) || ByteHeld(name, kOwnerByte) ||
           (CopyPresent(t) && CopyRunning(t));
}

// Looks only at the lock file and the copy, not at file contents. A partial record or a damaged
// index without either sign is found by DatCheck instead.
bool DatRecoveryNeeded(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0) return false;
    if (DatLockStateOf(t) == DatLockState::Stale) return true;
    return CopyPresent(t) && !CopyRunning(t);
}

// Removes the lock file without checking or repairing the table, unlike DatRecover. Afterwards
// DatRecoveryNeeded can still answer true because of a copy, but no longer because of this lock
// file.
StatusCode DatUnlockStale(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    if (!DatLockFilesInUse() || !DatLockFileExists(t)) return STATUS_OK;
    if (TableAt(t).lockOwned) return LockHeldFailure(t);
    TempScope scope;
    StrValue dataName = DictFileName(t, DICT_NAME_DATA);
    if (!FileExists(dataName)) return DatUnlock(t);  // nobody can hold a missing file
    u16 slot = FileOpen(dataName, FILE_READWRITE | FILE_QUIET);
    if (slot >= FILE_SLOTS) return DISKOPENERROR;
    StatusCode status = FileLockByte(slot, kOwnerByte, FILE_LOCK_EXCLUSIVE);
    // Holding the byte across the delete keeps another process from taking the table in between
    // and losing its new lock file. Only PERMISSIONDENIED refuses, so a host without locks also
    // gets here.
    if (status != PERMISSIONDENIED) DatUnlock(t);  // removed while the owner byte is held
    FileClose(slot);
    return status == PERMISSIONDENIED ? LockHeldFailure(t) : STATUS_OK;
}

// The texts are string literals: they stay valid for the whole run and must not be freed.
const char* DatProblemText(DatProblemKind kind) {
    switch (kind) {
        case DatProblemKind::InUse:
            return "open in a running process, not checked";
        case DatProblemKind::LockStale:
            return "lock file left by a process that no longer runs";
        case DatProblemKind::ReorgCopy:
            return "copy of an interrupted reorganisation (.TMP)";
        case DatProblemKind::ReorgRunning:
            return "being reorganised by a running process";
        case DatProblemKind::PartialRecord:
            return "the data file ends in a piece of a record";
        case DatProblemKind::DataUnreadable:
            return "the data file cannot be opened";
        case DatProblemKind::IndexUnreadable:
            return "the index file cannot be read or is shorter than its counts say";
        case DatProblemKind::IndexCounts:
            return "the counts of the index disagree with the data file";
        case DatProblemKind::FreeOutside:
            return "a free-list entry names no record of the data file";
        case DatProblemKind::FreeTwice:
            return "the record is twice on the free list";
        case DatProblemKind::FreeLive:
            return "the record is on the free list but not marked deleted";
        case DatProblemKind::KeyOutside:
            return "a key-list entry names no record of the data file";
        case DatProblemKind::KeyTwice:
            return "the record is twice in the key list";
        case DatProblemKind::KeyFree:
            return "the record is in the key list and on the free list";
        case DatProblemKind::KeyDeleted:
            return "the record is in the key list but marked deleted";
        case DatProblemKind::KeyOrder:
            return "the key list is out of order at the record";
        case DatProblemKind::Layout:
            return "the dictionary's keys do not fit the record";
    }
    // Reached only by a value outside the listed kinds; a new kind needs its own case above.
    return "unknown problem";
}

StatusCode DatCheck(u16 table, DatProblemHandler handler, void* argument, u32 limit) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    // Problems are collected first and handed out at the end, when CheckFiles has already closed
    // the files it looked at.
    std::vector<DatProblem> problems;
    bool running = false;
    if (CopyPresent(t)) {
        running = CopyRunning(t);
        Report(problems, t, running ? DatProblemKind::ReorgRunning : DatProblemKind::ReorgCopy,
               running ? PERMISSIONDENIED : FILEEXIST);
    }
    DatLockState lock = DatLockStateOf(t);
    if (lock == DatLockState::Stale)
        Report(problems, t, DatProblemKind::LockStale, PERMISSIONDENIED);
    // A table open in this process counts as in use too. A running reorganisation has been
    // reported above, so it gets neither InUse nor a file check; a stale lock or an abandoned copy
    // does not stop the check.
    if (!running && (lock == DatLockState::Held || DatIsOpen(t) || DatInUseElsewhere(t)))
        Report(problems, t, DatProblemKind::InUse, PERMISSIONDENIED);
    else if (!running)
        CheckFiles(t, problems, limit);
    StatusCode first = STATUS_OK;
    for (const DatProblem& p : problems) {
        if (handler != nullptr) handler(p, argument);
        // The result is the status of the first real problem, in the order found. A stale lock
        // followed by a partial record returns PERMISSIONDENIED, while the handler gets both. A
        // table that is merely in use returns STATUS_OK although its files were not checked.
        if (first == STATUS_OK && p.kind != DatProblemKind::InUse &&
            p.kind != DatProblemKind::ReorgRunning)
            first = p.status;
    }
    return first;
}

// Rebuilds the index only when it cannot be read or fails its check, so a table in order returns
// STATUS_OK.
StatusCode DatRecover(u16 table) {
    return Repair(table, false);
}

// Skips the check and rebuilds whenever there is a data file, so success then gives DAT_REPAIRED
// even if the old index was in order.
StatusCode DatRebuildIndex(u16 table) {
    return Repair(table, true);
}
