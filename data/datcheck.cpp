// datcheck.cpp - the check of an index in memory against its data file, and the rebuild of
// an index from the data file. The data file is read once (it fills the key-text cache the
// searches use anyway); every key list is then compared in order from the cache.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/status_codes.h"
#include "data/datafile.h"
#include "data/dattable.h"
#include "data/recovery.h"

namespace {

// Collects problems up to a limit; `sound` stays true while none was found.
struct Findings {
    u16 table;
    std::vector<DatProblem>* out;
    u32 limit;
    bool sound = true;
    bool full() const { return !sound && (out == nullptr || out->size() >= limit); }
    void add(DatProblemKind kind, u32 record, u16 key) {
        sound = false;
        if (out == nullptr || out->size() >= limit) return;
        DatProblem p;
        p.table = table;
        p.kind = kind;
        p.status = INDEXCMDERROR;
        p.record = record;
        p.key = key;
        out->push_back(p);
    }
};

// What each record is in the index: free, or listed by key k (the last list that named it).
constexpr u16 kUnseen = 0;
constexpr u16 kFree = 0xffff;

void CheckFreeList(TableState& state, std::vector<u16>& seen, Findings& f) {
    for (i32 r : state.freeList) {
        if (f.full()) return;
        if (r < 0 || static_cast<u32>(r) >= state.dataRecords) {
            f.add(DatProblemKind::FreeOutside, static_cast<u32>(r), 0);
            continue;
        }
        if (seen[r] == kFree) {
            f.add(DatProblemKind::FreeTwice, static_cast<u32>(r), 0);
            continue;
        }
        seen[r] = kFree;
        StatusCode status = STATUS_OK;
        if (!RecordDeleted(state, static_cast<u32>(r), &status))
            f.add(DatProblemKind::FreeLive, static_cast<u32>(r), 0);
    }
}

void CheckKeyList(TableState& state, u16 key, std::vector<u16>& seen, Findings& f) {
    const KeyList& list = state.keys[key - 1];
    u16 n = state.keyLength[key - 1];
    std::vector<char> previous(n);
    bool havePrevious = false;
    for (u32 pos = 0; pos < list.size() && !f.full(); ++pos) {
        i32 r = list.at(pos);
        if (r < 0 || static_cast<u32>(r) >= state.dataRecords) {
            f.add(DatProblemKind::KeyOutside, static_cast<u32>(r), key);
            havePrevious = false;
            continue;
        }
        u32 record = static_cast<u32>(r);
        if (seen[r] == kFree) f.add(DatProblemKind::KeyFree, record, key);
        if (seen[r] == key) f.add(DatProblemKind::KeyTwice, record, key);
        if (seen[r] != kFree) seen[r] = key;
        StatusCode status = STATUS_OK;
        if (RecordDeleted(state, record, &status)) f.add(DatProblemKind::KeyDeleted, record, key);
        const char* text = CachedKey(state, record, key, &status);
        if (text == nullptr) {
            f.add(DatProblemKind::KeyOutside, record, key);
            havePrevious = false;
            continue;
        }
        if (havePrevious && n > 0 && std::memcmp(previous.data(), text, n) > 0)
            f.add(DatProblemKind::KeyOrder, record, key);
        if (n > 0) std::memcpy(previous.data(), text, n);
        havePrevious = true;
    }
}

}  // namespace

bool IndexCheck(TableState& state, u16 table, std::vector<DatProblem>* problems, u32 limit) {
    Findings f{table, problems, limit};
    EnsureFilled(state);
    if (static_cast<u64>(state.freeList.size()) + state.live != state.dataRecords)
        f.add(DatProblemKind::IndexCounts, kNoRecord, 0);
    std::vector<u16> seen(state.dataRecords, kUnseen);
    CheckFreeList(state, seen, f);
    for (u16 key = 1; key <= state.keys.size() && !f.full(); ++key) {
        if (state.keys[key - 1].size() != state.live)
            f.add(DatProblemKind::IndexCounts, kNoRecord, key);
        CheckKeyList(state, key, seen, f);
    }
    return f.sound;
}

namespace {

// The key texts of every live record for one key, end to end, when the cache does not keep
// them (a table too large for it): read record by record.
StatusCode KeyTextsOf(TableState& state, u16 key, const std::vector<i32>& live,
                      std::vector<char>* texts) {
    u16 n = state.keyLength[key - 1];
    texts->resize(static_cast<size_t>(live.size()) * n);
    std::vector<char> image(state.recordLength);
    for (size_t i = 0; i < live.size(); ++i) {
        StatusCode status = ReadRecordBytes(state, static_cast<u32>(live[i]), image.data());
        if (status != STATUS_OK) return status;
        BuildKeyText(state, key, image.data(), texts->data() + i * n);
    }
    return STATUS_OK;
}

StatusCode SortedByKey(TableState& state, u16 key, const std::vector<i32>& live,
                       std::vector<i32>* order) {
    u16 n = state.keyLength[key - 1];
    std::vector<u32> at(live.size());
    for (u32 i = 0; i < at.size(); ++i) at[i] = i;
    std::vector<char> texts;
    const char* base = nullptr;
    size_t stride = n;
    if (!state.cache.disabled && state.cache.filled && !live.empty() &&
        !state.cache.bytes.empty()) {
        base = state.cache.bytes.data() + state.keyOffset[key - 1];
        stride = state.cache.stride;
        for (i32 r : live)
            if (r < 0 || static_cast<u32>(r) >= state.cache.known.size() ||
                state.cache.known[r] == 0)
                base = nullptr;
    }
    std::vector<u32> slot(live.size());
    if (base == nullptr) {
        StatusCode status = KeyTextsOf(state, key, live, &texts);
        if (status != STATUS_OK) return status;
        base = texts.data();
        for (u32 i = 0; i < slot.size(); ++i) slot[i] = i;
    } else {
        for (u32 i = 0; i < slot.size(); ++i) slot[i] = static_cast<u32>(live[i]);
    }
    // Equal keys keep the order of the data file.
    std::stable_sort(at.begin(), at.end(), [&](u32 a, u32 b) {
        return n > 0 && std::memcmp(base + slot[a] * stride, base + slot[b] * stride, n) < 0;
    });
    order->resize(live.size());
    for (size_t i = 0; i < at.size(); ++i) (*order)[i] = live[at[i]];
    return STATUS_OK;
}

}  // namespace

StatusCode IndexRebuild(TableState& state) {
    EnsureFilled(state);
    std::vector<i32> live, freed;
    for (u32 r = 0; r < state.dataRecords; ++r) {
        StatusCode status = STATUS_OK;
        bool deleted = RecordDeleted(state, r, &status);
        if (status != STATUS_OK) return status;
        (deleted ? freed : live).push_back(static_cast<i32>(r));
    }
    std::vector<std::vector<i32>> orders(state.keyDefs.size());
    for (u16 key = 1; key <= state.keyDefs.size(); ++key) {
        StatusCode status = SortedByKey(state, key, live, &orders[key - 1]);
        if (status != STATUS_OK) return status;
    }
    state.freeList = freed;
    state.live = static_cast<u32>(live.size());
    state.keys.assign(state.keyDefs.size(), KeyList());
    for (u16 key = 1; key <= state.keyDefs.size(); ++key)
        state.keys[key - 1].assign(orders[key - 1].data(), state.live);
    state.position = 0;
    state.changed = true;
    return STATUS_OK;
}

bool DatCheckInvariants(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0 || !TableOpen(TableAt(t))) return false;
    TableState& state = TableAt(t);
    if (state.flags & DAT_NOINDEX) return true;
    for (const KeyList& list : state.keys)
        if (!list.CheckInvariants()) return false;
    if (state.keys.size() != state.keyDefs.size()) return false;
    return IndexCheck(state, t, nullptr, 1);
}
