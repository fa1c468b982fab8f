// datafile.h - the data-file engine: open tables, keyed searches and moves, insert, rewrite,
// delete, scans, refresh and reorganisation, record copies, key texts and field values.
#pragma once
#include "core/hooks.h"
#include "core/types.h"

// Open flags.
enum : u16 {
    DAT_READONLY = 1,
    DAT_EXCLUSIVE = 2,  // lock file
    DAT_CURRENT = 8,    // make the table current (_CURFIL)
    DAT_NOINDEX = 16,
};

// Move codes and flags of DatMove / DatFind.
enum : u16 {
    MOVE_NEW = 1,   // DatMove: clear the copies, result 3; DatFind: prepare a new record
    MOVE_NEAR = 2,  // also read the record on result 1 (next greater key)
    MOVE_NEXT = 16,
    MOVE_PREVIOUS = 20,
    MOVE_BOTTOM = 32,
    MOVE_TOP = 36,
    FIND_NEW = 1,
    FIND_NEAR = 2,
    FIND_NOREAD = 0x80,  // search only: the copies are left as they are
    DELETE_REPOSITION = 2,
    BOUND_BACKWARD = 4,
    SCAN_INSERT = 4,  // DatScan: insert the record when the text is not found
};

// Results of moves and searches (numbers below 122, not statuses).
enum : u16 {
    RESULT_FOUND = 0,
    RESULT_NOTFOUND = 1,
    RESULT_END = 2,
    RESULT_NEW = 3,
    RESULT_REPEATED = 6,
    // DatRewrite / DatDelete: another process changed or deleted the record since this one
    // read it; nothing was written ("Concurrent Change. Update canceled").
    RESULT_CONCURRENT = 7,
};

// Record copies: 1 the working record, 2 the record as read, 3 both.
enum : u16 { COPY_WORK = 1, COPY_READ = 2, COPY_BOTH = 3 };

enum : u16 { DAT_MAX_TABLES = 30 };

// --- opening and closing; a table 0 or out of range means the current table ---
// Status, or the result of the first move. The index is checked against the data file and
// rebuilt from it when damaged; an interrupted reorganisation is rolled back first. 175 when
// a running process holds the table exclusively (or is reorganising it), 168 when no file
// slot is free, 136 for a data file that is not whole records, 0xffff when it cannot be opened.
StatusCode DatOpen(u16 table, u16 flags);
StatusCode DatClose(u16 table);  // 0 or 130 (index not written)
// Closes every open table, so that every index change reaches its file (end of a run).
// Returns the first failure, 0 when all went well.
StatusCode DatCloseAll();
bool DatIsOpen(u16 table);
// How many tables with index can be open at once: each takes two of the file slots.
u16 DatTablesAtOnce();
u16 DatOpenFlags(u16 table);
// closes and reopens in the same mode; the given status is returned when not 0
StatusCode DatRefresh(u16 table, StatusCode status);
// Opens a set of tables ("NAME[;flags],..."), pushed on area group 33; "RESTORE" pops.
StatusCode DatOpenSet(StrValue list);

// --- positioning ---
StatusCode DatFind(u16 table, i16 key, StrValue text, u16 flags);
StatusCode DatMove(u16 table, u16 code);
StatusCode DatBound(u16 table, u16 flags, StrValue bound);  // 0 or 2
u16 DatSelect(u16 table);                                   // the current table afterwards
u16 DatCurrent();                       // the current table (_CURFIL resolved), 0 if none
u16 DatCurrentKey(u16 table, i16 key);  // -1 keeps, 0 means 1; the key afterwards
u16 DatLastResult(u16 table);           // the IER word of the table
void DatSetLastResult(u16 table, u16 result);
u32 DatRecordCount(u16 table);   // live records (index count); file size based with
                                 // DAT_NOINDEX
u32 DatPosition(u16 table);      // current position in the current key's list
u32 DatRecordNumber(u16 table);  // record number at that position, 0xffffffff none

// --- changing ---
StatusCode DatInsert(u16 table);             // result 0 or 6, or a status
StatusCode DatRewrite(u16 table);            // 0, RESULT_CONCURRENT or a status
StatusCode DatDelete(u16 table, u16 flags);  // 0, RESULT_CONCURRENT or a status
// Called for each record of a scan; an undefined result stops the scan with its status.
using DatScanHandler = StrValue (*)(u16 table, void* argument);
StatusCode DatScan(u16 table, i16 key, StrValue text, u16 flags, void* argument,
                   DatScanHandler handler);
// Rebuilds data and index file from the data file; the handler sees each record read.
using DatProgressHandler = void (*)(u32 record, u32 recordCount);
StatusCode DatReorganize(u16 table, DatProgressHandler progress);

// --- record copies (area group 6, slot table - 1) ---
StrValue RecordCopy(u16 table, u16 copy);   // V; undefined 169 when not prepared
StrValue RecordClear(u16 table, u16 mode);  // V of both copies; mode 2 marks copy 1
bool RecordChanged(u16 table);
StatusCode RecordSync(u16 table, u16 direction);  // 1: copy 1 -> 2, 2: copy 2 -> 1
StatusCode RecordPut(u16 table, u16 copy, StrValue text);
StatusCode RecordRead(u16 table, u32 record, u16 copy);  // 0 or 136
StatusCode RecordWrite(u16 table, u32 record);           // 0 or 137
// Asked before every record write of the engine (insert, rewrite, delete, reorganisation)
// with the table, the record number and the bytes about to be written. A status other than
// 0 refuses the write, which then fails with that status and changes nothing. The
// maintenance layer keeps the journal of a document save with it. A new record that goes to
// the end of the data file is asked with the number it gets unless another process appends
// first (the append itself is atomic); DatRecordNumber tells the number it got.
inline Hook<StatusCode(u16 table, u32 record, StrValue image)> RecordWriteHook{"record write"};

// --- keys and fields ---
StrValue KeyText(u16 table, u16 key, StrValue record);  // T
StatusCode KeyFill(u16 table, u16 key, StrValue text);
StrValue FieldGet(u16 table, u16 field, u16 copy);       // V
StrValue FieldRead(u16 table, u16 field);                // T, compatibility forms applied
StrValue FieldReadFrom(u16 table, u16 field, u16 copy);  // T, the same from copy 1 or 2
StatusCode FieldPut(u16 table, u16 field, StrValue value);

// --- lock files and names ---
bool DatLockFilesInUse();             // false while _UPSTAT bit 2 is set
StrValue DatLockFileName(u16 table);  // T: bare name + ".lock"
bool DatLockFileExists(u16 table);
StatusCode DatUnlock(u16 table);  // deletes the lock file

// --- per-table words used by other layers ---
i16 DatRelatedMark(u16 table);  // -1 until related updates were loaded
void DatSetRelatedMark(u16 table, i16 mark);
StatusCode DatReportPush(u16 table, u16 buffer);  // 159 when the stack of 3 is full
u16 DatReportPop(u16 table);                      // 0xffff when empty

// --- the wait pop-up of maintenance tasks, shown by the window layer once it sets the hook ---
inline Hook<StatusCode(StrValue text)> WaitNoticeHook{"wait notice"};  // empty text: pop-up ends
StatusCode WaitNotice(StrValue text);
void WaitNoticeEnd();

// The check every open makes of the index it loaded: counts, numbers, free list, deleted
// marks, the order of each key list. False for a damaged index or a table that is not open.
bool DatCheckIndex(u16 table);
// The invariants of an open table's index in memory, for tests and debugging: every key
// list well formed and holding the live records in the order of their key texts, the free
// list the deleted ones, the counts those of the data file. Holds after every operation as
// long as no other process changes the table. False for a table that is not open.
bool DatCheckInvariants(u16 table);

// Forgets every table (files closed without writing indexes, copies dropped); for the
// start-up and tests. DictReset calls it too.
void DatReset();
// Prepares the per-table state for table n (called when the dictionary defines it).
void DatPrepareTable(u16 table);
