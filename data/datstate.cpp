// datstate.cpp - the per-table state of the engine, record images in the string area, key
// texts built from records, and the key-text cache kept with the in-memory index.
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
std::vector<char> gScratch;              // one record image for cache misses

// Where the data file's records start and whether one fits the 32-bit positions.
bool RecordOffset(const TableState& state, u32 record, u32* offset) {
    u64 at = static_cast<u64>(record) * state.recordLength;
    if (at + state.recordLength > 0xfffffffeull) return false;
    *offset = static_cast<u32>(at);
    return true;
}

// Tables larger than this are read record by record instead of being kept in memory.
constexpr u64 kCacheLimit = 512ull << 20;

void EnsureCacheRoom(TableState& state, u32 record) {
    if (record < state.cache.known.size()) return;
    size_t want = static_cast<size_t>(record) + 1;
    size_t grown = state.cache.known.size() + state.cache.known.size() / 2;
    if (grown < want) grown = want;
    state.cache.known.resize(grown, 0);
    state.cache.bytes.resize(grown * state.cache.stride);
}

void StoreRecord(TableState& state, u32 record, const char* image) {
    if (state.cache.disabled) return;
    EnsureCacheRoom(state, record);
    char* out = state.cache.bytes.data() + static_cast<size_t>(record) * state.cache.stride;
    for (u16 k = 1; k <= state.keyDefs.size(); ++k)
        BuildKeyText(state, k, image, out + state.keyOffset[k - 1]);
    state.cache.known[record] = image[0] == kDeletedMark ? kCachedDeleted : kCachedLive;
}

// Reads the whole data file once, in blocks of whole records, and caches every key text.
StatusCode FillCache(TableState& state) {
    state.cache.filled = true;
    u64 need = static_cast<u64>(state.dataRecords) * (state.cache.stride + 1);
    if (need > kCacheLimit) {
        state.cache.disabled = true;
        return STATUS_OK;
    }
    u32 perBlock = 32768u / state.recordLength;
    if (perBlock == 0) perBlock = 1;
    std::vector<char> block(static_cast<size_t>(perBlock) * state.recordLength);
    for (u32 first = 0; first < state.dataRecords; first += perBlock) {
        u32 n = state.dataRecords - first < perBlock ? state.dataRecords - first : perBlock;
        u32 offset = 0;
        if (!RecordOffset(state, first + n - 1, &offset)) return DISKREADERROR;
        u16 bytes = static_cast<u16>(n * state.recordLength);
        if (FileRead(state.dataSlot, first * state.recordLength, bytes, block.data(), bytes) !=
            bytes)
            return DISKREADERROR;
        for (u32 i = 0; i < n; ++i)
            StoreRecord(state, first + i, block.data() + i * state.recordLength);
    }
    return STATUS_OK;
}

}  // namespace

TableState& TableAt(u16 table) {
    return gTables[table <= DICT_MAX_FILES ? table : 0];
}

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
    if (!slot.defined() || length == 0 || slot.length != 2u * length) return nullptr;
    return const_cast<char*>(slot.text);
}

void BuildKeyText(const TableState& state, u16 key, const char* record, char* out) {
    const KeyDef& def = state.keyDefs[key - 1];
    u16 count = def.count > DICT_MAX_SEGMENTS ? static_cast<u16>(DICT_MAX_SEGMENTS) : def.count;
    for (u16 s = 0; s < count; ++s) {
        const KeySegment& seg = def.segments[s];
        for (u16 i = 0; i < seg.length; ++i) {
            u32 at = static_cast<u32>(seg.position) + i;
            *out++ = at < state.recordLength ? record[at] : ' ';  // segments are checked at open
        }
    }
}

// The first use of the cache reads the data file; a failure leaves records to be read
// one by one.
void EnsureFilled(TableState& state) {
    if (state.cache.filled) return;
    if (FillCache(state) != STATUS_OK) state.cache.clear();
    state.cache.filled = true;
}

bool Cached(const TableState& state, u32 record) {
    return record < state.cache.known.size() && state.cache.known[record] != 0;
}

StatusCode ReadFromFile(TableState& state, u32 record, char* buffer) {
    u32 offset = 0;
    if (!TableOpen(state) || record >= state.dataRecords || !RecordOffset(state, record, &offset))
        return DISKREADERROR;
    u16 n = FileReadAt(state.dataSlot, offset, buffer, state.recordLength);
    return n == state.recordLength ? STATUS_OK : DISKREADERROR;
}

StatusCode ReadRecordBytes(TableState& state, u32 record, char* buffer) {
    if (!TableOpen(state) || record >= state.dataRecords) return DISKREADERROR;
    if (!(state.flags & DAT_NOINDEX)) EnsureFilled(state);
    StatusCode status = ReadFromFile(state, record, buffer);
    if (status == STATUS_OK && !(state.flags & DAT_NOINDEX)) StoreRecord(state, record, buffer);
    return status;
}

const char* CachedKey(TableState& state, u32 record, u16 key, StatusCode* status) {
    if (!Cached(state, record)) {
        gScratch.resize(state.recordLength);
        StatusCode read = ReadRecordBytes(state, record, gScratch.data());
        if (read != STATUS_OK) {
            *status = read;
            return nullptr;
        }
        if (!Cached(state, record)) StoreRecord(state, record, gScratch.data());
        if (!Cached(state, record)) {  // not kept: the key text of the scratch image
            static std::vector<char> keyText;
            keyText.resize(state.keyLength[key - 1] + 1u);
            BuildKeyText(state, key, gScratch.data(), keyText.data());
            return keyText.data();
        }
    }
    return state.cache.bytes.data() + static_cast<size_t>(record) * state.cache.stride +
           state.keyOffset[key - 1];
}

bool RecordDeleted(TableState& state, u32 record, StatusCode* status) {
    if (Cached(state, record)) return state.cache.known[record] == kCachedDeleted;
    gScratch.resize(state.recordLength);
    StatusCode read = ReadRecordBytes(state, record, gScratch.data());
    if (read != STATUS_OK) {
        *status = read;
        return false;
    }
    return gScratch[0] == kDeletedMark;
}

u32 DataRecordsNow(const TableState& state) {
    return TableOpen(state) ? FileSize(state.dataSlot) / state.recordLength : 0;
}

void RememberRecord(TableState& state, u32 record, const char* image) {
    state.lastRecord = record;
    state.lastImage.assign(image, image + state.recordLength);
}

StatusCode WriteRecordBytes(TableState& state, u32 record, const char* image) {
    u32 offset = 0;
    if (!TableOpen(state) || !RecordOffset(state, record, &offset)) return DISKWRITERROR;
    ChoiceLock lock(state);
    u32 sizeBefore = FileSize(state.dataSlot);
    bool written =
        FileWriteAt(state.dataSlot, offset, image, state.recordLength) == state.recordLength;
    if (!written) {
        // A piece of a record past the old end would misalign every later append.
        if (offset + state.recordLength > sizeBefore && FileSize(state.dataSlot) > sizeBefore)
            FileTruncate(state.dataSlot, sizeBefore);
        CacheRecord(state, record, nullptr);  // what is on disk now is not known
        return DISKWRITERROR;
    }
    if (record >= state.dataRecords) state.dataRecords = record + 1;
    CacheRecord(state, record, image);
    if (record == state.lastRecord) RememberRecord(state, record, image);
    return STATUS_OK;
}

ChoiceLock::ChoiceLock(TableState& state) : state_(state) {
    if (state_.choiceDepth++ == 0)
        FileLockByte(state_.dataSlot, kChoiceByte, FILE_LOCK_EXCLUSIVE | FILE_LOCK_WAIT);
}

ChoiceLock::~ChoiceLock() {
    if (--state_.choiceDepth == 0) FileUnlockByte(state_.dataSlot, kChoiceByte);
}

void CacheRecord(TableState& state, u32 record, const char* bytes) {
    if (state.keyDefs.empty()) return;
    if (bytes == nullptr) {
        if (record < state.cache.known.size()) state.cache.known[record] = 0;
        return;
    }
    if (state.flags & DAT_NOINDEX) return;
    StoreRecord(state, record, bytes);
}
