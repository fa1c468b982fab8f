// dattable.h - the engine's per-table state (inside the data layer only): the DataFileCtrl
// words, the in-memory index, the layout of the table as it was opened, and the shared
// read-only map of its data file.
//
// The index in memory is private to this process: its key lists hold each record's key text
// beside its number, taken from the data file when the index is loaded and kept in step with
// every change this process makes, so searches never read the data file. Records put into the
// copies are read from the map, which shows another process's writes at once.
#pragma once
#include <string>
#include <vector>

#include "core/types.h"
#include "data/dictionary.h"
#include "data/keylist.h"
#include "data/recovery.h"

constexpr u16 kClosedSlot = 0xffff;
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
    bool hasLineField = false;
    u32 dataRecords = 0;              // records in the data file (whole ones) as last seen
    std::string dataName, indexName;  // the names the files were opened under
    bool lockOwned = false;           // this process wrote the lock file
    bool ownerLocked = false;         // this process holds the owner byte
    u16 choiceDepth = 0;              // nesting of the record-number lock
    // The record last read into the copies or written, as this process saw it: a rewrite or
    // deletion finding other bytes there was overtaken by another process.
    u32 lastRecord = 0xffffffffu;
    std::vector<char> lastImage;
    // The data file mapped for reading: `mapLength` bytes, of which the first dataRecords
    // records lie inside the file.
    const char* map = nullptr;
    u64 mapLength = 0;
    // Room the changes reuse for their record image, key texts and positions.
    std::vector<char> scratchImage, scratchTexts;
    std::vector<u32> scratchPositions;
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

// The map of the data file: made (or grown) so that it covers `records` records; false when
// the file cannot be mapped (records are then read with one read each).
bool MapData(TableState& state, u32 records);
void UnmapData(TableState& state);
// Reads a whole record of the data file into the caller's buffer; 0 or 136.
StatusCode ReadRecordBytes(TableState& state, u32 record, char* buffer);
// Whether a record of the data file is marked deleted; false with *status on a failed read.
bool RecordDeleted(TableState& state, u32 record, StatusCode* status);
// Whole records of the data file as it is now (another process may have grown it).
u32 DataRecordsNow(const TableState& state);

// Writes one record image at its place; a failed append is cut off again, so the file keeps
// whole records. 0 or 137.
StatusCode WriteRecordBytes(TableState& state, u32 record, const char* image);
// Appends one record image at the end of the data file as it is now (other processes'
// appends included) and gives its number; 0 or 137.
StatusCode AppendRecordBytes(TableState& state, const char* image, u32* record);
// Remembers the image of a record this process read or wrote (see lastImage).
void RememberRecord(TableState& state, u32 record, const char* image);

// Index load and save (datindex.cpp). IndexLoad reads the index file and checks it against
// the data file; a damaged index is rebuilt from the data file (and 144 is told through
// DatRepairNoticeHook). IndexRead only reads it, taking each entry's key text from the data
// file: 144 when it is shorter than its counts say.
StatusCode IndexLoad(TableState& state, u16 table);
StatusCode IndexRead(TableState& state);
StatusCode IndexSave(TableState& state);
void IndexRelease(TableState& state);

constexpr u32 kNoPosition = 0xffffffffu;

// The check of an index in memory against the data file (datcheck.cpp): problems appended to
// `problems` (at most `limit`, null for none); true when the index is sound. With `texts`,
// each entry's key text is also compared with its record's.
bool IndexCheck(TableState& state, u16 table, std::vector<DatProblem>* problems, u32 limit,
                bool texts = false);
// Replaces the index in memory by one built from the data file; marks it changed.
StatusCode IndexRebuild(TableState& state);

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
