// sortlist.h - sorted lists of fixed-width items ordered by a key prefix, handed to
// applications as a 24-byte handle, and SortText for sorting a separated list at once.
#pragma once
#include "core/types.h"

// List flags.
enum : u16 {
    SORT_UNIQUE = 1,  // refuse an item whose key is already there (status 5)
    SORT_DESCENDING = 2,
    SORT_NULSEP = 64,  // SortText: fields separated by the byte 0 instead of ","
    SORT_TRIM = 128,   // SortText: trailing blanks removed from each item
};

// Status of SortListAdd for a refused duplicate, and of SortListMove past either end.
constexpr StatusCode kSortDuplicate = 5;
constexpr StatusCode kSortPastEnd = 2;

// Record-command action codes understood by SortListMove (low bits 0x24, 0x10, 0x14 and 0x20
// after masking with 0xFC, so the move codes 36, 16, 20 and 32 are accepted as well).
enum : u16 {
    SORT_TOP = 3876,
    SORT_PRV = 3862,
    SORT_NXT = 3858,
    SORT_BOT = 3872,
};

// The list handle: its bytes are the 24-byte string applications keep. The state travels in
// the handle (the caller stores the changed handle back); the items live in a memory block
// of class 12 whose head carries the serial that validates a handle.
struct SortList {
    void* block = nullptr;
    u16 itemWidth = 0;
    u16 keyWidth = 0;
    u16 count = 0;
    u16 cursor = 0;
    u16 flags = 0;
    u16 capacity = 0;
    u32 serial = 0;
};
static_assert(sizeof(SortList) == 24, "the list handle is 24 bytes");

StatusCode SortListNew(u16 width, u16 keyWidth, u16 flags, SortList* list);
// 163 for an item longer than the item width, 5 for a refused duplicate (list unchanged),
// the block status when the list cannot grow, 163 for a handle that is not a live list.
StatusCode SortListAdd(SortList* list, StrValue item);
StatusCode SortListMove(SortList* list, u16 command);  // 0, or 2 past either end
StrValue SortListGet(const SortList& list);            // V: the item under the cursor, or empty
StatusCode SortListFree(SortList* list);
bool SortListValid(const SortList& list);  // the handle names a live list

// A record command text (TOP, NXT, PRV, BOT, also NEXT, PREVIOUS, BOTTOM; any case) to its
// action code; 0 for another text.
u16 SortListCommand(StrValue command);

// Handles as strings: the 24 bytes (T), and back (false for another length).
StrValue SortListHandle(const SortList& list);
bool SortListFromHandle(StrValue handle, SortList* list);

// The fields of text sorted and joined again (T); empty when an add fails with 128 or more.
StrValue SortText(StrValue text, u16 flags);
