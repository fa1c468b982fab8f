// datstate.cpp - the per-table state of the engine, record images in the string area, key
// texts built from records, and the data file's map, reads and writes.
#include <cstring>

#include "core/files.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dattable.h"
#include "expr/variables.h"

namespace {

TableState gTables[DICT_MAX_FILES + 1];  // index 0 unused

constexpr u64 kMapStep = 1u << 20;  // maps grow in steps of at least this many bytes

// Where the data file's records start and whether one fits the 32-bit positions.
bool RecordOffset(const TableState& state, u32 record, u32* offset) {
    // The product needs 64 bits: record 50000000 at 100 bytes starts at 5000000000, which would
    // wrap to 705032704 in 32.
    u64 at = static_cast<u64>(record) * state.recordLength;
    if (at + state.recordLength > 0xfffffffeull) return false;
    *offset = static_cast<u32>(at);
    return true;
}

// The record's end must be covered too: record 9 of 100 bytes needs 1000 mapped bytes. The map may
// reach past the file's end, so callers also compare the number with `dataRecords`.
bool Mapped(const TableState& state, u32 record) {
    return state.map != nullptr &&
           (static_cast<u64>(record) + 1) * state.recordLength <= state.mapLength;
}

}  // namespace

// An out-of-range number gets the spare entry 0 instead of memory outside the array; callers
// resolve the number first.
TableState& TableAt(u16 table) {
    return gTables[table <= DICT_MAX_FILES ? table : 0];
}

// The current-table word is checked against the dictionary on each call, so a stale or negative
// one gives 0 and not a bad index.
u16 ResolveTable(u16 table) {
    u16 count = DictFileCount();
    if (table >= 1 && table <= count) return table;
    i16 current = WordGet(SV_CURFIL);
    if (current >= 1 && current <= count) return static_cast<u16>(current);
    return 0;
}

bool TableOpen(const TableState& state) {
    return state.dataSlot != kClosedSlot;
}

StatusCode TableNumberFailure(u16 table) {
    TempScope scope;
    StatusMessage(DATAOUTBOUND, StrFormat(64, "(File:%u, Field:%u)", table, 0u), false);
    RaiseStatus(1, EC_DATAFILE, DATAOUTBOUND);
    return DATAOUTBOUND;
}

char* CopyBuffer(u16 table) {
    if (table < 1 || table > DictFileCount()) return nullptr;
    u16 length = DictFile(table).recordLength;
    StrValue slot = AreaGet(AREA_DATA_TEXTS, table - 1);
    // A slot of any other size would let code that adds `recordLength` to reach copy 2 run outside
    // the text.
    if (!slot.defined() || length == 0 || slot.length != 2u * length) return nullptr;
    return const_cast<char*>(slot.text);
}

// Segments are joined without separator or terminator: lengths 3 and 5 fill 8 bytes, the second
// starting at offset 3.
void BuildKeyText(const TableState& state, u16 key, const char* record, char* out) {
    const KeyDef& def = state.keyDefs[key - 1];
    u16 count = def.count > DICT_MAX_SEGMENTS ? static_cast<u16>(DICT_MAX_SEGMENTS) : def.count;
    for (u16 s = 0; s < count; ++s) {
        const KeySegment& seg = def.segments[s];
        // Segments lie inside the record: CaptureLayout refuses a table whose keys do not.
        std::memcpy(out, record + seg.position, seg.length);
        out += seg.length;
    }
}

bool MapData(TableState& state, u32 records) {
    u64 need = static_cast<u64>(records) * state.recordLength;
    if (state.map != nullptr && need <= state.mapLength) return true;
    // For 1000000 records of 100 bytes this asks for 151048576 bytes: the 100000000 needed, half
    // as much again, and one step.
    u64 length = need + need / 2 + kMapStep;  // room for the table to grow before a remap
    // The new view is made before the old one is released, so a failure leaves the old map in use.
    // Success ends the old view, and pointers into it with it.
    const char* view = FileMap(state.dataSlot, length);
    if (view == nullptr) return false;
    UnmapData(state);
    state.map = view;
    state.mapLength = length;
    return true;
}

void UnmapData(TableState& state) {
    FileUnmap(state.map, state.mapLength);
    state.map = nullptr;
    state.mapLength = 0;
}

StatusCode ReadRecordBytes(TableState& state, u32 record, char* buffer) {
    u32 offset = 0;
    // The bound on `dataRecords` matters because the map can be longer than the file, and bytes
    // beyond the file's end are no record.
    if (!TableOpen(state) || record >= state.dataRecords || !RecordOffset(state, record, &offset))
        return DISKREADERROR;
    // Growing the map covers all known records at once, so reading on through the file does not
    // remap for each record.
    if (Mapped(state, record) || MapData(state, state.dataRecords))
        return FileMapCopy(buffer, state.map + offset, state.recordLength) ? STATUS_OK
                                                                           : DISKREADERROR;
    u16 n = FileReadAt(state.dataSlot, offset, buffer, state.recordLength);
    return n == state.recordLength ? STATUS_OK : DISKREADERROR;
}

// Only the first byte is read, as the mark sits there. `*status` is written on failure alone, so
// the caller must set it beforehand to tell "not deleted" from "not read".
bool RecordDeleted(TableState& state, u32 record, StatusCode* status) {
    char first = 0;
    u32 offset = 0;
    bool read = TableOpen(state) && record < state.dataRecords &&
                RecordOffset(state, record, &offset) &&
                ((Mapped(state, record) || MapData(state, state.dataRecords))
                     ? FileMapCopy(&first, state.map + offset, 1)
                     : FileReadAt(state.dataSlot, offset, &first, 1) == 1);
    if (!read) *status = DISKREADERROR;
    return read && first == kDeletedMark;
}

u32 DataRecordsNow(const TableState& state) {
    // The division drops an incomplete tail: 1050 bytes at 100 a record count as 10.
    return TableOpen(state) ? FileSize(state.dataSlot) / state.recordLength : 0;
}

void RememberRecord(TableState& state, u32 record, const char* image) {
    state.lastRecord = record;
    state.lastImage.resize(state.recordLength);
    std::memcpy(state.lastImage.data(), image, state.recordLength);
}

StatusCode WriteRecordBytes(TableState& state, u32 record, const char* image) {
    u32 offset = 0;
    if (!TableOpen(state) || !RecordOffset(state, record, &offset)) return DISKWRITERROR;
    // The lock spans the size reading, the write and the cut, so another holder's append cannot
    // fall between them and be truncated.
    ChoiceLock lock(state);
    u32 sizeBefore = FileSize(state.dataSlot);
    bool written =
        FileWriteAt(state.dataSlot, offset, image, state.recordLength) == state.recordLength;
    if (!written) {
        // A piece of a record past the old end would misalign every later append.
        if (offset + state.recordLength > sizeBefore && FileSize(state.dataSlot) > sizeBefore)
            FileTruncate(state.dataSlot, sizeBefore);
        return DISKWRITERROR;
    }
    // The count only grows: writing record 12 when 10 are known makes it 13.
    if (record >= state.dataRecords) state.dataRecords = record + 1;
    // Without this, StillOurs would find bytes differing from `lastImage` and take this process's
    // own write for another's.
    if (record == state.lastRecord) RememberRecord(state, record, image);
    return STATUS_OK;
}

StatusCode AppendRecordBytes(TableState& state, const char* image, u32* record) {
    if (!FileAppendReady(state.dataSlot)) {
        // Without an appending descriptor the end is found and written under the lock.
        ChoiceLock lock(state);
        // The new number is the larger of the file's count and the known one, so no record already
        // seen is overwritten. WriteRecordBytes locks again, which only deepens the count.
        u32 end = DataRecordsNow(state);
        if (FileSize(state.dataSlot) % state.recordLength != 0) return DISKWRITERROR;
        *record = end > state.dataRecords ? end : state.dataRecords;
        return WriteRecordBytes(state, *record, image);
    }
    u32 offset = 0;
    u16 written = FileAppend(state.dataSlot, image, state.recordLength, &offset);
    // The append chooses its own place, so the number comes from the offset: 1200 at 100 bytes is
    // record 12, while 1250 lies on no record boundary and fails.
    if (written == state.recordLength && offset % state.recordLength == 0) {
        *record = offset / state.recordLength;
        if (*record >= state.dataRecords) state.dataRecords = *record + 1;
        return STATUS_OK;
    }
    if (written != kNotFound && written > 0) {
        // Taken back while nothing follows it; the lock keeps every other cut out meanwhile.
        ChoiceLock lock(state);
        // If the file ends exactly where this piece ends, nothing was appended after it and it can
        // be cut; otherwise the cut would take another process's record.
        if (FileSize(state.dataSlot) == offset + written) FileTruncate(state.dataSlot, offset);
    }
    return DISKWRITERROR;
}

// Only the outermost hold takes the byte, and the destructor frees it when the depth is back at 0.
// Without the count, the inner lock in WriteRecordBytes would release it while the caller still
// depends on it.
ChoiceLock::ChoiceLock(TableState& state) : state_(state) {
    if (state_.choiceDepth++ == 0)
        FileLockByte(state_.dataSlot, kChoiceByte, FILE_LOCK_EXCLUSIVE | FILE_LOCK_WAIT);
}

ChoiceLock::~ChoiceLock() {
    if (--state_.choiceDepth == 0) FileUnlockByte(state_.dataSlot, kChoiceByte);
}
