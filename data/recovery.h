// recovery.h - keeping tables sound across crashes, full disks and several processes: the
// check of an index against its data file, its rebuild from the data file, lock files left by
// processes that have ended, and reorganisations that were interrupted.
//
// How a table is held between processes. Every open holds a shared advisory lock on a byte
// of the data file past its end (the "in use" byte), an exclusive open or a reorganisation
// holds an exclusive one on another (the "owner" byte), and a record number is chosen and
// written under a third. The kernel drops these locks when a process ends however it ends, so
// a lock file whose owner byte nobody holds was left by a process that no longer runs: it is
// stale. A reorganisation copy (".TMP") whose owner byte nobody holds was left by an
// interrupted reorganisation. The lock file keeps its content (one blank); nothing is added
// to any file.
//
// DatOpen already repairs what it finds (an interrupted reorganisation is rolled back, a
// damaged index rebuilt); the functions below let the shell and the tools do it on purpose.
#pragma once
#include "core/hooks.h"
#include "core/types.h"

// DatRecover and the repairs answer this when they changed something (a result, not a status).
inline constexpr StatusCode DAT_REPAIRED = 1;

// The lock file of a table.
enum class DatLockState : u16 {
    None,   // no lock file
    Held,   // held by a running process (this one included): exclusive opens answer 175
    Stale,  // left by a process that no longer runs
};
DatLockState DatLockStateOf(u16 table);

// True while another open (of another process, or another table slot) has the table open.
// Meant for a table that this process does not have open.
bool DatInUseElsewhere(u16 table);

// True when an unclean end left a trace that DatRecover repairs: a stale lock file or the
// copy of an interrupted reorganisation. Cheap (no file is read).
bool DatRecoveryNeeded(u16 table);

// Removes the table's lock file when it is stale; 0 also when there is none, 175 (and the
// file kept) when a running process holds it.
StatusCode DatUnlockStale(u16 table);

// One problem found by DatCheck.
enum class DatProblemKind : u16 {
    InUse,            // open in a running process: its index is not checked
    LockStale,        // lock file left by a process that no longer runs
    ReorgCopy,        // copy (.TMP) of an interrupted reorganisation
    ReorgRunning,     // copy of a reorganisation that a running process is doing
    PartialRecord,    // the data file ends in a piece of a record
    DataUnreadable,   // the data file cannot be opened or read
    IndexUnreadable,  // the index file cannot be opened, or is shorter than its counts say
    IndexCounts,      // free and live counts do not add up to the records of the data file
    FreeOutside,      // a free-list entry names no record of the data file
    FreeTwice,        // a record is twice on the free list
    FreeLive,         // a record on the free list is not marked deleted
    KeyOutside,       // a key-list entry names no record of the data file
    KeyTwice,         // a record is twice in one key list
    KeyFree,          // a record on the free list is also in a key list
    KeyDeleted,       // a record marked deleted is in a key list
    KeyOrder,         // a key list is not in the order of the records' key texts
    Layout,           // the dictionary's layout of the table cannot be used
};
inline constexpr u32 kNoRecord = 0xffffffffu;
struct DatProblem {
    u16 table = 0;
    DatProblemKind kind = DatProblemKind::IndexCounts;
    StatusCode status = 0;   // 144 for index problems, 136 data, 175 in use, 163 layout, ...
    u32 record = kNoRecord;  // the record number the problem is about, kNoRecord for none
    u16 key = 0;             // the key list, 0 for none
};
// One line of text for a problem ("record 12 is listed in key 2 but marked deleted").
// Returned as a host string so that tools print it directly.
const char* DatProblemText(DatProblemKind kind);

using DatProblemHandler = void (*)(const DatProblem& problem, void* argument);

// Checks a table from its files without changing anything: the reorganisation copy and lock
// file, the data file against the dictionary's record length, the index against the data file
// (counts, record numbers, free list, deleted marks, each key list in the order of the key
// texts). Calls the handler for each problem (at most `limit` index problems); returns 0 when
// the table is sound, else the status of the first problem. A table that a running process
// (this one included) has open is reported as InUse and not checked: its index on disk may
// rightly lag behind the one in memory. InUse and ReorgRunning are notes, not problems: they
// do not make the result non-zero.
StatusCode DatCheck(u16 table, DatProblemHandler handler, void* argument, u32 limit = 20);

// Repairs what an unclean end or a fault left: an interrupted reorganisation is rolled back
// from its copy, a piece of a record at the end of the data file is cut off, a damaged index is
// rebuilt from the data file, a stale lock file is removed. The table is closed first when this
// process has it open. 0 when there was nothing to repair, DAT_REPAIRED when something was
// repaired, 175 when a running process holds the table, or the failure.
StatusCode DatRecover(u16 table);

// Rebuilds the index of a table from its data file, whatever the index holds: every record
// not marked deleted is live, the deleted ones form the free list. 0, 175 or the failure.
StatusCode DatRebuildIndex(u16 table);

// Told of each repair that an open made on its own (status 144: the index was rebuilt; 165:
// an interrupted reorganisation was rolled back), so that the program can log it.
inline Hook<void(u16 table, StatusCode repaired)> DatRepairNoticeHook{"data repair notice"};
