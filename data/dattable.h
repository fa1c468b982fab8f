// dattable.h - the engine's per-table state (inside the data layer only): the DataFileCtrl
// words, the in-memory index, the cached layout of the table and the key-text cache.
#pragma once
#include <string>
#include <vector>

#include "core/types.h"
#include "data/dictionary.h"
#include "data/keylist.h"
#include "data/recovery.h"

constexpr u16 kClosedSlot = 0xffff;

// The key texts of an open table's records, kept with the private in-memory index so that
// searches compare in memory instead of reading one record per comparison. Filled from the
// data file in one pass on first use and updated by every record this process reads or
// writes; dropped on refresh and close. Records put into the copies are always read from
// the data file, so another process's writes are seen as soon as they are on disk.
struct KeyCache {
    u32 stride = 0;           // key bytes per record: all key texts end to end
    std::vector<char> bytes;  // stride bytes per record number
    std::vector<u8> known;    // kCachedLive or kCachedDeleted when the key texts are cached
    bool filled = false;      // the data file has been read once
    bool disabled = false;    // too large to keep: every record is read from the file
    void clear() {
        disabled = false;
        bytes.clear();
        known.clear();
        bytes.shrink_to_fit();
        known.shrink_to_fit();
        filled = false;
    }
};

constexpr u8 kCachedLive = 1;
constexpr u8 kCachedDeleted = 2;  // the record's first byte is the deleted mark
constexpr char kDeletedMark = 27;

// Advisory lock bytes of a data file, past any real end (see recovery.h).
constexpr u64 kOwnerByte = 1ull << 40;       // exclusive opens and reorganisations
constexpr u64 kUserByte = kOwnerByte + 1;    // every open, shared
constexpr u64 kChoiceByte = kOwnerByte + 2;  // choosing and writing a record number

struct TableState {
    // DataFileCtrl
    u16 currentKey = 1;
    u16 lastResult = 2;
    u16 dataSlot = kClosedSlot;
    u16 indexSlot = kClosedSlot;
    i16 relatedMark = -1;
    u16 reportStack[3] = {0, 0, 0};
    u16 reportCount = 0;
    u8 flags = 0;
    // the index in memory
    std::vector<i32> freeList;  // most recently freed last
    std::vector<KeyList> keys;  // one list per key, each of `live` entries
    u32 live = 0;               // C
    u32 position = 0;           // in the list of the current key
    bool changed = false;
    // the table as it was opened
    u16 recordLength = 0;
    std::vector<KeyDef> keyDefs;
    std::vector<u16> keyLength;  // sum of each key's segment lengths
    std::vector<u32> keyOffset;  // where each key's text starts in a cache stride
    bool hasLineField = false;
    u32 dataRecords = 0;              // records in the data file (whole ones)
    std::string dataName, indexName;  // the names the files were opened under
    bool lockOwned = false;           // this process wrote the lock file
    bool ownerLocked = false;         // this process holds the owner byte
    u16 choiceDepth = 0;              // nesting of the record-number lock
    // The record last read into the copies or written, as this process saw it: a rewrite or
    // deletion finding other bytes there was overtaken by another process.
    u32 lastRecord = 0xffffffffu;
    std::vector<char> lastImage;
    KeyCache cache;
};

TableState& TableAt(u16 table);  // 1..30
// A table 0 or out of range means the current table; 0 when that is not valid either.
u16 ResolveTable(u16 table);
bool TableOpen(const TableState& state);
// Status 168 with "(File:%s, Field:%s)" for an unusable table number.
StatusCode TableNumberFailure(u16 table);

// The table's layout as the engine uses it while open (163 for a key outside the record),
// and the names its files are opened under.
StatusCode CaptureLayout(u16 table, TableState& state);
void ChooseNames(u16 table, TableState& state);
// DatOpen; `rollBack` false leaves a reorganisation copy alone (the reorganisation itself).
StatusCode OpenTable(u16 table, u16 flags, bool rollBack);
// An interrupted reorganisation (its copy present, its owner byte free) is rolled back: the
// copy becomes the data file again and the index goes (it is rebuilt at the open). 0 when
// there is no copy, DAT_REPAIRED when it was rolled back, 175 while a running process
// reorganises the table, or the failure.
StatusCode RollBackReorganisation(u16 table);

// Record copies in the string area: a pointer to copy 1 (copy 2 follows it), or null when
// the slot is not twice the record length. Valid until the area next changes.
char* CopyBuffer(u16 table);
// Builds the text of key `key` (1-based) from a record image into `out` (keyLength bytes).
void BuildKeyText(const TableState& state, u16 key, const char* record, char* out);

// Reads the whole data file once into the key-text cache (first use; a failure leaves the
// records to be read one by one).
void EnsureFilled(TableState& state);
// Reads a whole record from the data file into the caller's buffer; 0 or 136.
StatusCode ReadRecordBytes(TableState& state, u32 record, char* buffer);
// The cached key text of a record for key `key`; null (and *status) on a failed read.
const char* CachedKey(TableState& state, u32 record, u16 key, StatusCode* status);
// Updates the cache after `record` was written with the image `bytes`; null drops it.
void CacheRecord(TableState& state, u32 record, const char* bytes);

// Index load and save (datindex.cpp). IndexLoad reads the index file and checks it against
// the data file; a damaged index is rebuilt from the data file (and 144 is told through
// DatRepairNoticeHook). IndexRead only reads it: 144 when it is shorter than its counts say.
StatusCode IndexLoad(TableState& state, u16 table);
StatusCode IndexRead(TableState& state);
StatusCode IndexSave(TableState& state);
void IndexRelease(TableState& state);

// Positions in a key list: the first entry whose key, cut to n bytes, is not below text
// (lower) or is above it (upper). 0xffffffff with *status on a failed read.
u32 KeyLowerBound(TableState& state, u16 key, const char* text, u16 n, StatusCode* status);
u32 KeyUpperBound(TableState& state, u16 key, const char* text, u16 n, StatusCode* status);
// Position of `record` in key list `key`, found through its cached key text.
u32 KeyPositionOf(TableState& state, u16 key, i32 record, StatusCode* status);

constexpr u32 kNoPosition = 0xffffffffu;

// The check of an index in memory against the data file (datcheck.cpp): problems appended to
// `problems` (at most `limit`, null for none); true when the index is sound.
bool IndexCheck(TableState& state, u16 table, std::vector<DatProblem>* problems, u32 limit);
// Replaces the index in memory by one built from the data file; marks it changed.
StatusCode IndexRebuild(TableState& state);
// Whether a record of the data file is marked deleted; false with *status on a failed read.
bool RecordDeleted(TableState& state, u32 record, StatusCode* status);
// Whole records of the data file as it is now (another process may have grown it).
u32 DataRecordsNow(const TableState& state);

// Writes one record image; a failed append is cut off again, so the file keeps whole
// records. 0 or 137.
StatusCode WriteRecordBytes(TableState& state, u32 record, const char* image);
// Remembers the image of a record this process read or wrote (see lastImage).
void RememberRecord(TableState& state, u32 record, const char* image);

// The record-number lock, held while a number is chosen and its record written; nested
// holds are counted. Without working locks the engine goes on unlocked.
class ChoiceLock {
  public:
    explicit ChoiceLock(TableState& state);
    ~ChoiceLock();
    ChoiceLock(const ChoiceLock&) = delete;
    ChoiceLock& operator=(const ChoiceLock&) = delete;

  private:
    TableState& state_;
};
