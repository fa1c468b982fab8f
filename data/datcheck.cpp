// datcheck.cpp - the check of an index in memory against its data file, and the rebuild of
// an index from the data file. Both read the data file through its map; the check compares
// the entries of each key list in order, their key texts being those of their records.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/files.h"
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
    // Without a list the first problem is enough to stop, as only `sound` is wanted; with a list
    // the check goes on until it holds `limit` entries.
    bool full() const { return !sound && (out == nullptr || out->size() >= limit); }
    void add(DatProblemKind kind, u32 record, u16 key) {
        // Cleared before the limit test, so a problem that no longer fits in the list still fails
        // the check.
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

struct CheckRun {
    TableState* state;
    Findings* f;
    // Whether each entry's text is also compared with one built afresh from its record. IndexRead
    // has just built its texts that way.
    bool texts;
};

// The record number is not checked here. Widening before the multiplication keeps offsets past 4
// GB right where size_t has 64 bits.
const char* RecordIn(const TableState& state, u32 record) {
    return state.map + static_cast<size_t>(record) * state.recordLength;
}

bool InFile(const TableState& state, i32 r) {
    return r >= 0 && static_cast<u32>(r) < state.dataRecords;
}

// The deleted marks of every record, read in file order.
std::vector<u8> DeletedMarks(const TableState& state) {
    std::vector<u8> deleted(state.dataRecords);
    for (u32 r = 0; r < state.dataRecords; ++r) deleted[r] = RecordIn(state, r)[0] == kDeletedMark;
    return deleted;
}

// Has to run before the key lists are checked, because they recognise a free record by the kFree
// mark left in `seen`.
void CheckFreeList(const TableState& state, const std::vector<u8>& deleted, std::vector<u16>& seen,
                   Findings& f) {
    for (i32 r : state.freeList) {
        if (f.full()) return;
        if (!InFile(state, r)) {
            f.add(DatProblemKind::FreeOutside, static_cast<u32>(r), 0);
            // The number cannot index `seen` or `deleted`, so the entry gets no further tests.
            continue;
        }
        if (seen[r] == kFree) {
            f.add(DatProblemKind::FreeTwice, static_cast<u32>(r), 0);
            continue;
        }
        seen[r] = kFree;
        if (!deleted[r]) f.add(DatProblemKind::FreeLive, static_cast<u32>(r), 0);
    }
}

void CheckKeyList(const TableState& state, u16 key, const std::vector<u8>& deleted,
                  std::vector<u16>& seen, Findings& f, bool texts) {
    const KeyList& list = state.keys[key - 1];
    u16 n = state.keyLength[key - 1];
    std::vector<char> own(n);
    const char* previous = nullptr;
    list.forEach([&](const char* text, i32 r) {
        // This leaves only the lambda; forEach still visits the remaining entries, which then do
        // nothing.
        if (f.full()) return;
        if (!InFile(state, r)) {
            f.add(DatProblemKind::KeyOutside, static_cast<u32>(r), key);
            // FillList gives such an entry blanks instead of a record's text, so comparing the
            // next entry with it could report a false order problem.
            previous = nullptr;
            return;
        }
        u32 record = static_cast<u32>(r);
        if (seen[r] == kFree) f.add(DatProblemKind::KeyFree, record, key);
        if (seen[r] == key) f.add(DatProblemKind::KeyTwice, record, key);
        // The key number replaces the one left by the previous list, so `seen` needs no clearing
        // between keys: record 5 holds 1 after key 1, passes as new in key 2 and is set to 2, and
        // a second entry in key 2 then finds 2. A kFree mark stays, so that each later list
        // reports the record too.
        if (seen[r] != kFree) seen[r] = key;
        if (deleted[r]) f.add(DatProblemKind::KeyDeleted, record, key);
        if (texts && n > 0) {
            BuildKeyText(state, key, RecordIn(state, record), own.data());
            if (std::memcmp(own.data(), text, n) != 0) f.add(DatProblemKind::KeyOrder, record, key);
        }
        // Only a descending pair is a problem; equal key texts may stand next to each other.
        if (previous != nullptr && n > 0 && std::memcmp(previous, text, n) > 0)
            f.add(DatProblemKind::KeyOrder, record, key);
        previous = text;
    });
}

void RunCheck(void* argument) {
    auto* run = static_cast<CheckRun*>(argument);
    TableState& state = *run->state;
    Findings& f = *run->f;
    // Each record is either free or live: 10 records with 3 free need a live count of 7. The sum
    // is made in 64 bits so that it cannot wrap.
    if (static_cast<u64>(state.freeList.size()) + state.live != state.dataRecords)
        f.add(DatProblemKind::IndexCounts, kNoRecord, 0);
    std::vector<u8> deleted = DeletedMarks(state);
    std::vector<u16> seen(state.dataRecords, kUnseen);
    CheckFreeList(state, deleted, seen, f);
    for (u16 key = 1; key <= state.keys.size() && !f.full(); ++key) {
        // With the count right and no entry repeated, free, deleted or outside the file, the list
        // must hold each live record exactly once.
        if (state.keys[key - 1].size() != state.live)
            f.add(DatProblemKind::IndexCounts, kNoRecord, key);
        CheckKeyList(state, key, deleted, seen, f, run->texts);
    }
}

}  // namespace

bool IndexCheck(TableState& state, u16 table, std::vector<DatProblem>* problems, u32 limit,
                bool texts) {
    Findings f{table, problems, limit};
    // A data file without records is not mapped; the counts and lists are still checked and have
    // to be empty.
    if (state.dataRecords > 0 && !MapData(state, state.dataRecords)) {
        f.add(DatProblemKind::DataUnreadable, kNoRecord, 0);
        return false;
    }
    CheckRun run{&state, &f, texts};
    if (!FileMapRun(RunCheck, &run)) f.add(DatProblemKind::DataUnreadable, kNoRecord, 0);
    return f.sound;
}

namespace {

// The entries of one key for every live record, sorted by key text; equal keys keep the
// order of the data file.
struct Sorted {
    TableState* state;
    const std::vector<i32>* live;
    std::vector<std::vector<char>>* texts;  // per key: the key texts of `live`, end to end
};

void BuildTexts(void* argument) {
    auto* s = static_cast<Sorted*>(argument);
    TableState& state = *s->state;
    for (u16 key = 1; key <= state.keyDefs.size(); ++key) {
        u16 n = state.keyLength[key - 1];
        std::vector<char>& texts = (*s->texts)[key - 1];
        texts.resize(s->live->size() * n);
        for (size_t i = 0; i < s->live->size(); ++i)
            BuildKeyText(state, key, RecordIn(state, static_cast<u32>((*s->live)[i])),
                         texts.data() + i * n);
    }
}

void FindLive(void* argument) {
    auto* s = static_cast<Sorted*>(argument);
    TableState& state = *s->state;
    // The vector is a non-const local of IndexRebuild, so writing through the cast is well
    // defined.
    auto* live = const_cast<std::vector<i32>*>(s->live);
    for (u32 r = 0; r < state.dataRecords; ++r) {
        if (RecordIn(state, r)[0] == kDeletedMark)
            state.freeList.push_back(static_cast<i32>(r));
        else
            live->push_back(static_cast<i32>(r));
    }
}

}  // namespace

StatusCode IndexRebuild(TableState& state) {
    IndexRelease(state);
    if (state.dataRecords > 0 && !MapData(state, state.dataRecords)) return DISKREADERROR;
    std::vector<i32> live;
    std::vector<std::vector<char>> texts(state.keyDefs.size());
    Sorted sorted{&state, &live, &texts};
    // The order matters: FindLive fills `live`, from which BuildTexts sizes and fills the text
    // buffers.
    if (!FileMapRun(FindLive, &sorted) || !FileMapRun(BuildTexts, &sorted)) {
        IndexRelease(state);
        return DISKREADERROR;
    }
    for (u16 key = 1; key <= state.keyDefs.size(); ++key) {
        u16 n = state.keyLength[key - 1];
        const char* base = texts[key - 1].data();
        // Positions in `live` are sorted, not the texts. If records 0, 1 and 4 have the keys B, A,
        // A, the order becomes 1, 2, 0 and the list receives records 1, 4, 0.
        std::vector<u32> order(live.size());
        for (u32 i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](u32 a, u32 b) {
            // With a key length of 0 all entries compare equal and stay in file order.
            return n > 0 && std::memcmp(base + size_t{a} * n, base + size_t{b} * n, n) < 0;
        });
        KeyList& list = state.keys[key - 1];
        for (u32 i : order) list.append(base + size_t{i} * n, live[i]);
    }
    state.live = static_cast<u32>(live.size());
    // IndexSave writes nothing unless this is set.
    state.changed = true;
    return STATUS_OK;
}

bool DatCheckIndex(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0 || !TableOpen(TableAt(t))) return false;
    TableState& state = TableAt(t);
    // A table opened without index has nothing to check and counts as sound.
    return (state.flags & DAT_NOINDEX) || IndexCheck(state, t, nullptr, 1);
}

bool DatCheckInvariants(u16 table) {
    u16 t = ResolveTable(table);
    if (t == 0 || !TableOpen(TableAt(t))) return false;
    TableState& state = TableAt(t);
    if (state.flags & DAT_NOINDEX) return true;
    if (state.keys.size() != state.keyDefs.size()) return false;
    // Each list's own structure is tested before IndexCheck walks its entries.
    for (const KeyList& list : state.keys)
        if (!list.CheckInvariants()) return false;
    return IndexCheck(state, t, nullptr, 1, true);
}
