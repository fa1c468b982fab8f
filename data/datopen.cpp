// datopen.cpp - opening and closing tables: data and index files, lock files, refresh,
// open sets (area group 33), closing everything at the end of a run, and resets.
#include <csignal>
#include <cstring>

#include "core/files.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strhost.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dattable.h"
#include "data/recovery.h"
#include "expr/variables.h"

namespace {

// Slots 0..2 are the standard streams; a table with index takes two of the others.
constexpr u16 kTablesAtOnce = (FILE_SLOTS - 3) / 2;

void ResetControl(TableState& state) {
    state.currentKey = 1;
    state.lastResult = RESULT_END;
    state.dataSlot = kClosedSlot;
    state.indexSlot = kClosedSlot;
    state.flags = 0;
    state.position = 0;
    state.lockOwned = false;
    state.ownerLocked = false;
    state.choiceDepth = 0;
    state.lastRecord = kNoPosition;
    state.lastImage.clear();
}

StrValue ViewOf(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

StatusCode FillBlankCopies(u16 table, u16 length) {
    TempScope scope;
    return AreaSet(AREA_DATA_TEXTS, table - 1,
                   StrRepeat(StrLit(" "), static_cast<u16>(2 * length)));
}

// The data file's slot, or the failure status of FileOpen (above the slots).
u16 OpenDataSlot(const TableState& state, bool readOnly) {
    u16 mode = readOnly ? (FILE_READWRITE | FILE_READONLY) : FILE_READWRITE;
    StrValue name = ViewOf(state.dataName);
    u16 slot = FileOpen(name, mode | FILE_QUIET);
    if (slot < FILE_SLOTS || slot == DATAOUTBOUND) return slot;
    if (readOnly) {  // a missing data file is created empty first
        u16 created = FileOpen(name, FILE_READWRITE | FILE_QUIET);
        if (created < FILE_SLOTS) FileClose(created);
    }
    return FileOpen(name, mode | FILE_QUIET);
}

StatusCode DataFailure(const TableState& state, StatusCode status) {
    TempScope scope;
    StatusMessage(status == STATUS_NONE ? DISKOPENERROR : status, ViewOf(state.dataName), false);
    if (status != STATUS_NONE) RaiseStatus(1, EC_DATAFILE, status);
    return status;
}

// Every file slot is taken: 168, with a detail that says so and how many tables fit.
StatusCode SlotsFull(const TableState& state) {
    TempScope scope;
    StatusMessage(DATAOUTBOUND,
                  StrFormat(160,
                            "(no free file slot for %s: %u slots, %u tables with index open "
                            "at once)",
                            state.dataName.c_str(), static_cast<unsigned>(FILE_SLOTS),
                            static_cast<unsigned>(kTablesAtOnce)),
                  false);
    RaiseStatus(1, EC_DATAFILE, DATAOUTBOUND);
    return DATAOUTBOUND;
}

// Opens the data file and measures it: 0xffff when it cannot be opened, 168 when no file
// slot is free, 136 when its size is not a whole number of records. Every open holds the
// in-use byte shared.
StatusCode OpenData(TableState& state, bool readOnly) {
    u16 slot = OpenDataSlot(state, readOnly);
    if (slot == DATAOUTBOUND) return SlotsFull(state);
    if (slot >= FILE_SLOTS) return DataFailure(state, STATUS_NONE);
    u32 size = FileSize(slot);
    if (size % state.recordLength != 0) {
        FileClose(slot);
        return DataFailure(state, DISKREADERROR);
    }
    state.dataSlot = slot;
    state.dataRecords = size / state.recordLength;
    FileLockByte(slot, kUserByte, FILE_LOCK_SHARED);  // without locks, nobody sees the use
    return STATUS_OK;
}

StatusCode OpenIndex(u16 table, TableState& state) {
    u16 slot = FileOpen(ViewOf(state.indexName), FILE_READWRITE | FILE_QUIET);
    if (slot == DATAOUTBOUND) return SlotsFull(state);
    if (slot >= FILE_SLOTS) {
        TempScope scope;
        StatusMessage(FILENOTFOUND, ViewOf(state.indexName), false);
        RaiseStatus(1, EC_DATAFILE, FILENOTFOUND);
        return FILENOTFOUND;
    }
    state.indexSlot = slot;
    return IndexLoad(state, table);
}

// Undoes a partial open: the lock file this open made removed, files closed, the control reset.
void AbandonOpen(u16 table, TableState& state) {
    if (state.lockOwned) DatUnlock(table);
    if (state.indexSlot != kClosedSlot) FileClose(state.indexSlot);
    UnmapData(state);
    if (state.dataSlot != kClosedSlot) FileClose(state.dataSlot);
    IndexRelease(state);
    ResetControl(state);
}

StatusCode LockRefused(u16 table) {
    TempScope scope;
    StatusMessage(PERMISSIONDENIED, DatLockFileName(table), false);
    return PERMISSIONDENIED;
}

// Takes the table for an exclusive open: the owner byte of the data file, then the lock file
// with one blank. 175 when a running process holds the owner byte (or, where the host has no
// locks, when the lock file exists); a lock file nobody holds is stale and taken over.
StatusCode TakeOwnership(u16 table, TableState& state) {
    StatusCode locked = FileLockByte(state.dataSlot, kOwnerByte, FILE_LOCK_EXCLUSIVE);
    if (locked == PERMISSIONDENIED) return LockRefused(table);
    if (locked != STATUS_OK && DatLockFileExists(table)) return LockRefused(table);
    state.ownerLocked = locked == STATUS_OK;
    TempScope scope;
    StatusCode status = FileStoreStrict(DatLockFileName(table), kStoreReplace, " ", 1);
    state.lockOwned = true;  // also when the store failed: what it left is removed
    return status;
}

}  // namespace

StatusCode CaptureLayout(u16 table, TableState& state) {
    FileDef def = DictFile(table);
    if (def.recordLength == 0) return TableNumberFailure(table);
    state.recordLength = def.recordLength;
    state.keyDefs.clear();
    state.keyLength.clear();
    for (u16 key = 1; key <= def.keyCount; ++key) {
        KeyDef k = DictKey(table, key);
        if (k.count > DICT_MAX_SEGMENTS) return BADINPUTDATA;
        u32 length = 0;
        for (u16 s = 0; s < k.count; ++s) {
            if (static_cast<u32>(k.segments[s].position) + k.segments[s].length > def.recordLength)
                return BADINPUTDATA;
            length += k.segments[s].length;
        }
        state.keyDefs.push_back(k);
        state.keyLength.push_back(static_cast<u16>(length));
    }
    state.hasLineField = DictLineField(table) != kNotFound;
    return STATUS_OK;
}

void ChooseNames(u16 table, TableState& state) {
    TempScope scope;
    if (!DatLockFilesInUse()) {  // temporary tables in the TEMP folder
        state.dataName = HostString(TempFileName(EnvValue(StrLit("TEMP"))));
        state.indexName = HostString(TempFileName(EnvValue(StrLit("TEMP"))));
        return;
    }
    state.dataName = HostString(DictFileName(table, DICT_NAME_DATA));
    state.indexName = HostString(DictFileName(table, DICT_NAME_INDEX));
}

u16 DatTablesAtOnce() {
    return kTablesAtOnce;
}

bool DatLockFilesInUse() {
    return !WordTest(SV_UPSTAT, 2);
}

StrValue DatLockFileName(u16 table) {
    TempScope scope;
    StrValue name = DictFileName(table, DICT_NAME_STORED);
    if (WordTest(SV_COMPAT, 8) && name.length > 8) name.length = 8;
    return scope.Return(PathAddExt(StrCopy(name), StrLit("lock")));
}

bool DatLockFileExists(u16 table) {
    TempScope scope;
    return FileExists(DatLockFileName(table));
}

StatusCode DatUnlock(u16 table) {
    TempScope scope;
    FileDelete(DatLockFileName(table));
    if (table >= 1 && table <= DICT_MAX_FILES) TableAt(table).lockOwned = false;
    return STATUS_OK;
}

namespace {

// Opens a closed table: an interrupted reorganisation is rolled back first, then the data
// file is opened (and with flag 2 taken), the index loaded and checked.
StatusCode OpenClosedTable(u16 t, TableState& state, u16 flags, bool rollBack) {
    ResetControl(state);
    StatusCode status = CaptureLayout(t, state);
    if (status != STATUS_OK) return status;
    ChooseNames(t, state);
    if (rollBack && DatLockFilesInUse()) {
        status = RollBackReorganisation(t);
        if (status >= TYPEMISMATCH) return status;
        if (status == DAT_REPAIRED && DatRepairNoticeHook) DatRepairNoticeHook(t, FILEEXIST);
    }
    bool exclusive = (flags & DAT_EXCLUSIVE) && DatLockFilesInUse();
    // An exclusive open takes the owner byte, which needs update access.
    status = OpenData(state, (flags & DAT_READONLY) != 0 && !exclusive);
    if (status == STATUS_OK && exclusive) status = TakeOwnership(t, state);
    if (status == STATUS_OK && !(flags & DAT_NOINDEX)) status = OpenIndex(t, state);
    if (status != STATUS_OK) {
        AbandonOpen(t, state);
        return status;
    }
    if (flags & DAT_NOINDEX) IndexRelease(state);
    state.lastImage.reserve(state.recordLength);
    state.flags = static_cast<u8>(flags);
    return STATUS_OK;
}

// Whether an exclusive open of a table would be refused right now, tested before the table
// is touched: a running process holds its owner byte.
bool OwnedElsewhere(u16 t, const TableState& state) {
    if (state.ownerLocked || state.lockOwned) return false;
    return DatLockStateOf(t) == DatLockState::Held;
}

}  // namespace

StatusCode DatOpen(u16 table, u16 flags) {
    // A file-size limit must fail the write that passes it (reported, taken back), not end
    // the process.
    static const bool sizeSignalIgnored = signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)sizeSignalIgnored;
    return OpenTable(table, flags, true);
}

StatusCode OpenTable(u16 table, u16 flags, bool rollBack) {
    if (flags & DAT_CURRENT) DatSelect(table);
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    TableState& state = TableAt(t);
    u8 wanted = static_cast<u8>(flags);
    if (TableOpen(state) && state.flags == wanted) return RESULT_FOUND;
    u16 length = DictFile(t).recordLength;
    if (length == 0) return TableNumberFailure(t);
    // A refused open leaves an open table as it was, copies included.
    bool exclusive = (flags & DAT_EXCLUSIVE) && DatLockFilesInUse();
    if (exclusive && OwnedElsewhere(t, state)) return LockRefused(t);
    StatusCode status = FillBlankCopies(t, length);
    if (status != STATUS_OK) return status;
    if (TableOpen(state)) {
        // An index that could not be written must not be replaced by the older one on disk.
        status = DatClose(t);
        if (status != STATUS_OK) return status;
    }
    status = OpenClosedTable(t, state, flags, rollBack);
    if (status != STATUS_OK) return status;
    return DatMove(t, MOVE_TOP);
}

StatusCode DatClose(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0) return TableNumberFailure(table);
    TableState& state = TableAt(t);
    StatusCode status = STATUS_OK;
    if (TableOpen(state)) {
        if (!(state.flags & DAT_NOINDEX)) {
            status = IndexSave(state);
            FileClose(state.indexSlot);
        }
        // A lock file left behind after a failed index write makes the next start repair
        // the table from its data file. It goes while the owner byte is still held, so that
        // it is never another process's new lock file.
        if (state.lockOwned && status == STATUS_OK) DatUnlock(t);
        UnmapData(state);
        FileClose(state.dataSlot);
        IndexRelease(state);
    }
    ResetControl(state);
    return status;
}

StatusCode DatCloseAll() {
    StatusCode first = STATUS_OK;
    for (u16 t = 1; t <= DictFileCount(); ++t) {
        if (!TableOpen(TableAt(t))) continue;
        StatusCode status = DatClose(t);
        if (first == STATUS_OK) first = status;
    }
    return first;
}

bool DatIsOpen(u16 table) {
    u16 t = ResolveTable(table);
    return t != 0 && TableOpen(TableAt(t));
}

u16 DatOpenFlags(u16 table) {
    u16 t = ResolveTable(table);
    return t == 0 ? 0 : TableAt(t).flags;
}

StatusCode DatRefresh(u16 table, StatusCode status) {
    u16 t = ResolveTable(table);
    if (t == 0 || !TableOpen(TableAt(t))) return status;
    TableState& state = TableAt(t);
    bool indexed = !(state.flags & DAT_NOINDEX);
    StatusCode saved = indexed ? IndexSave(state) : STATUS_OK;
    if (saved != STATUS_OK) return status != STATUS_OK ? status : saved;  // keep what is in memory
    u32 position = state.position;  // moves continue from where the table was
    StatusCode reopened = STATUS_OK;
    if (state.ownerLocked) {
        // The owner keeps its slot and with it the owner byte: nobody can have replaced the file.
        u32 size = FileSize(state.dataSlot);
        if (size % state.recordLength != 0) reopened = DataFailure(state, DISKREADERROR);
        state.dataRecords = size / state.recordLength;
    } else {
        UnmapData(state);
        FileClose(state.dataSlot);
        state.dataSlot = kClosedSlot;
        reopened = OpenData(state, (state.flags & DAT_READONLY) != 0);
    }
    if (reopened == STATUS_OK && indexed) reopened = IndexLoad(state, t);
    if (reopened != STATUS_OK) {
        AbandonOpen(t, state);
        return status != STATUS_OK ? status : reopened;
    }
    state.position = position;
    return status;
}

namespace {

// One open-flags byte per defined table from a list "NAME[;flags],...".
StatusCode OpenSetBytes(StrValue list, std::string* bytes) {
    u16 count = DictFileCount();
    bytes->assign(count, '\0');
    u16 items = ListFieldCount(list, ',');
    for (u16 i = 1; i <= items; ++i) {
        StrValue item = ListField(list, ',', i);
        StrValue name = StrTrim(ListField(item, ';', 1), TrimBoth);
        bool hasFlags = ListFieldCount(item, ';') > 1;
        u16 table = DictFileByName(name);
        if (table == 0 || table > count) {
            StatusMessage(FILEOPENING, name, false);
            return FILEOPENING;
        }
        u8 flags = hasFlags ? static_cast<u8>(StrToInt(StrTrim(ListField(item, ';', 2), TrimBoth)))
                            : static_cast<u8>(i == items ? 0 : DAT_READONLY);
        if (i == items) flags = static_cast<u8>(flags | DAT_CURRENT);
        (*bytes)[table - 1] = static_cast<char>(flags);
    }
    return STATUS_OK;
}

StatusCode ApplyOpenSet(const std::string& bytes) {
    for (u16 t = static_cast<u16>(bytes.size()); t >= 1; --t) {
        u8 flags = static_cast<u8>(bytes[t - 1]);
        StatusCode status = flags != 0 ? DatOpen(t, flags) : DatClose(t);
        if (status >= TYPEMISMATCH) return status;
    }
    return STATUS_OK;
}

}  // namespace

StatusCode DatOpenSet(StrValue list) {
    TempScope scope;
    StrValue trimmed = StrTrim(list, TrimBoth);
    if (trimmed.length == 7 && std::memcmp(StrCase(trimmed, true).text, "RESTORE", 7) == 0) {
        if (AreaCount(AREA_OPENSETS) == 0) return INTERNALERROR;
        AreaPop(AREA_OPENSETS);
        if (AreaCount(AREA_OPENSETS) == 0) return DatCloseAll();
        StrValue top = AreaTop(AREA_OPENSETS);
        return ApplyOpenSet(HostString(top));
    }
    std::string bytes;
    StatusCode status = OpenSetBytes(trimmed, &bytes);
    if (status != STATUS_OK) return status;
    status = AreaPush(AREA_OPENSETS, StrMake(bytes.data(), static_cast<u32>(bytes.size())));
    if (status != STATUS_OK) return status;
    return ApplyOpenSet(bytes);
}

void DatPrepareTable(u16 table) {
    if (table < 1 || table > DICT_MAX_FILES) return;
    UnmapData(TableAt(table));
    TableAt(table) = TableState{};
}

void DatReset() {
    for (u16 t = 1; t <= DICT_MAX_FILES; ++t) {
        TableState& state = TableAt(t);
        UnmapData(state);
        if (state.dataSlot != kClosedSlot && FileSlotOpen(state.dataSlot))
            FileClose(state.dataSlot);
        if (state.indexSlot != kClosedSlot && FileSlotOpen(state.indexSlot))
            FileClose(state.indexSlot);
        state = TableState{};
    }
    if (AreaReady()) AreaTruncate(AREA_OPENSETS, 0);
}
