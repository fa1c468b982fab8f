// sortlist.cpp - sorted lists of fixed-width items in a memory block of class 12, reached
// through a 24-byte handle that is checked against the block table before every use.
#include "expr/sortlist.h"

#include <cstring>

#include "core/memblock.h"
#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"

namespace {

constexpr u16 kSortOwner = 12;
// Doubling from 256 reaches 32768; the next step is capped at 65535.
constexpr u16 kFirstCapacity = 256;
constexpr u16 kMaxItems = 0xffff;   // item counts are 16-bit
constexpr u32 kMagic = 0x534c5354;  // "SLST"

// The head of a list's block; the items follow it. It repeats the handle's figures, so a
// stale copy of a handle (taken before an add) is refused instead of misreading the items.
struct SortHead {
    u32 magic;
    // Tells this list from a later one whose block happens to get the same address.
    u32 serial;
    u16 itemWidth, keyWidth, count, capacity, flags;
};

// Starts at 1, so the serial 0 of a default SortList does not belong to the first lists made.
u32 nextSerial = 1;

SortHead* HeadOf(const SortList& list) {
    return static_cast<SortHead*>(list.block);
}
char* ItemAt(const SortList& list, u32 index) {
    return reinterpret_cast<char*>(HeadOf(list) + 1) + index * list.itemWidth;
}
// The largest case, 65535 items of 65535 bytes plus the head, still fits in 32 bits.
u32 BlockSize(u16 width, u32 capacity) {
    return sizeof(SortHead) + width * capacity;
}

// The block is live, of class 12 and large enough; only then is its head read.
bool BlockKnown(const SortList& list) {
    BlockEntryInfo info;
    for (u16 i = 0; BlockEntry(i, &info) == 0; ++i) {
        // The pointer is only compared, not followed, because a handle can hold arbitrary bytes.
        if (info.pointer != list.block) continue;
        return info.owner == kSortOwner && info.size >= BlockSize(list.itemWidth, list.capacity);
    }
    return false;
}

// Position where an item with `key` goes: after every item that sorts before it or equally.
u16 InsertionPoint(const SortList& list, const char* key) {
    // Binary search: items below `low` go before the key or equal it, items from `high` on go
    // after it.
    u16 low = 0, high = list.count;
    bool descending = (list.flags & SORT_DESCENDING) != 0;
    while (low < high) {
        u16 mid = static_cast<u16>(low + (high - low) / 2);
        // With key width 0 all items compare equal, so a new one goes to the end and the list
        // keeps its order of arrival.
        int c = list.keyWidth == 0 ? 0 : std::memcmp(ItemAt(list, mid), key, list.keyWidth);
        // Equal keys count as before in both directions, so they stay in order of arrival. Adding
        // B to A B B D: mid 2 is equal, low becomes 3; mid 3 is D, high becomes 3; the result is
        // 3.
        bool before = descending ? c >= 0 : c <= 0;
        if (before)
            low = static_cast<u16>(mid + 1);
        else
            high = mid;
    }
    return low;
}

// Room for one more item, doubling the block when it is full.
StatusCode MakeRoom(SortList* list) {
    if (list->count < list->capacity) return 0;
    if (list->capacity == kMaxItems) return OUTOFMEMORY;
    u32 capacity = list->capacity * 2u;
    if (capacity > kMaxItems) capacity = kMaxItems;
    u32 used = BlockSize(list->itemWidth, list->count);
    void* fresh = BlockResize(kSortOwner, list->block, used, BlockSize(list->itemWidth, capacity));
    // On failure the handle still has its old block and capacity.
    if (fresh == nullptr) return 145;
    list->block = fresh;
    list->capacity = static_cast<u16>(capacity);
    // The head must follow the handle, or the next SortListValid would refuse the list.
    HeadOf(*list)->capacity = list->capacity;
    return 0;
}

}  // namespace

bool SortListValid(const SortList& list) {
    if (list.block == nullptr || list.keyWidth > list.itemWidth || list.count > list.capacity)
        return false;
    if (!BlockKnown(list)) return false;
    const SortHead* h = HeadOf(list);
    // The cursor is not compared, so copies of a handle that differ only in the cursor are all
    // accepted.
    return h->magic == kMagic && h->serial == list.serial && h->itemWidth == list.itemWidth &&
           h->keyWidth == list.keyWidth && h->count == list.count && h->capacity == list.capacity &&
           h->flags == list.flags;
}

StatusCode SortListNew(u16 width, u16 keyWidth, u16 flags, SortList* list) {
    *list = SortList{};
    // The larger figure becomes the item width and the smaller the key width, so a key never
    // reaches beyond its item: width 10 with keyWidth 15 gives items of 15 and keys of 10.
    u16 itemWidth = width > keyWidth ? width : keyWidth;
    u16 key = width > keyWidth ? keyWidth : width;
    void* block = BlockAlloc(kSortOwner, BlockSize(itemWidth, kFirstCapacity));
    if (block == nullptr) return 145;
    list->block = block;
    list->itemWidth = itemWidth;
    list->keyWidth = key;
    // The flags that only SortText uses are dropped here.
    list->flags = flags & (SORT_UNIQUE | SORT_DESCENDING);
    list->capacity = kFirstCapacity;
    list->serial = nextSerial++;
    *HeadOf(*list) = SortHead{kMagic, list->serial, itemWidth, key, 0, kFirstCapacity, list->flags};
    return 0;
}

StatusCode SortListAdd(SortList* list, StrValue item) {
    if (!item.defined()) return StrStatus(item);
    if (!SortListValid(*list) || item.length > list->itemWidth) return 163;
    TempScope scope;
    // Blanks fill the item to full width, so a short item has a complete key to compare: AB in a
    // list of width 4 is stored with two trailing blanks.
    char* padded = TempAllocPtr(list->itemWidth, ' ');
    if (padded == nullptr) return 145;
    if (item.length > 0) std::memcpy(padded, item.text, item.length);
    u16 at = InsertionPoint(*list, padded);
    bool unique = (list->flags & SORT_UNIQUE) != 0;
    // The insertion point lies after all equal keys, so a duplicate can only be the item directly
    // before it.
    if (unique && at > 0 && list->keyWidth > 0 &&
        std::memcmp(ItemAt(*list, at - 1), padded, list->keyWidth) == 0)
        return kSortDuplicate;
    if (unique && at > 0 && list->keyWidth == 0) return kSortDuplicate;  // all keys are equal
    // This may move the block, so item addresses are worked out afterwards; `at` is an index and
    // stays valid.
    StatusCode room = MakeRoom(list);
    if (room != 0) return room;
    // The ranges overlap, hence memmove. With 5 items and `at` 3, items 3 and 4 move to 4 and 5;
    // at the end of the list nothing moves.
    std::memmove(ItemAt(*list, at + 1u), ItemAt(*list, at),
                 static_cast<size_t>(list->count - at) * list->itemWidth);
    std::memcpy(ItemAt(*list, at), padded, list->itemWidth);
    // Count changes in head and handle together. The cursor keeps its index, so an insertion at or
    // before it puts a different item under it.
    HeadOf(*list)->count = ++list->count;
    return 0;
}

StatusCode SortListMove(SortList* list, u16 command) {
    if (!SortListValid(*list)) return 163;
    // Signed and wider than the stored cursor, so a step back from 0 gives -1 and is caught by the
    // range check.
    i32 cursor = list->cursor;
    switch (command & 0xFC) {
        case SORT_TOP & 0xFC:
            cursor = 0;
            break;
        case SORT_NXT & 0xFC:
            ++cursor;
            break;
        case SORT_PRV & 0xFC:
            --cursor;
            break;
        case SORT_BOT & 0xFC:
            cursor = list->count - 1;
            break;
        // An unknown command leaves the cursor where it is and gets only the range check.
        default:
            break;
    }
    // A move past either end leaves the cursor on the last item. On an empty list every command
    // ends here, with the cursor at 0.
    if (cursor < 0 || cursor >= list->count) {
        list->cursor = list->count == 0 ? 0 : static_cast<u16>(list->count - 1);
        return kSortPastEnd;
    }
    list->cursor = static_cast<u16>(cursor);
    return 0;
}

// The result is a view into the block at full item width, padding included; adding to or freeing
// the list can invalidate it.
StrValue SortListGet(const SortList& list) {
    if (!SortListValid(list)) return StrUndefined(163);
    if (list.cursor >= list.count) return StrValue{"", 0};
    return StrValue{ItemAt(list, list.cursor), list.itemWidth};
}

StatusCode SortListFree(SortList* list) {
    if (!SortListValid(*list)) return 163;
    // Cleared before the block is released, so that the old head no longer passes as a list.
    HeadOf(*list)->magic = 0;
    StatusCode s = BlockFree(kSortOwner, list->block);
    *list = SortList{};
    return s;
}

u16 SortListCommand(StrValue command) {
    TempScope scope;
    StrValue c = StrCase(StrTrim(command, TrimBoth), true);
    if (StrEquals(c, StrLit("TOP"))) return SORT_TOP;
    if (StrEquals(c, StrLit("NXT")) || StrEquals(c, StrLit("NEXT"))) return SORT_NXT;
    if (StrEquals(c, StrLit("PRV")) || StrEquals(c, StrLit("PREVIOUS"))) return SORT_PRV;
    if (StrEquals(c, StrLit("BOT")) || StrEquals(c, StrLit("BOTTOM"))) return SORT_BOT;
    return 0;
}

StrValue SortListHandle(const SortList& list) {
    return StrCopy(StrValue{reinterpret_cast<const char*>(&list), sizeof(SortList)});
}

bool SortListFromHandle(StrValue handle, SortList* list) {
    if (!handle.defined() || handle.length != sizeof(SortList)) return false;
    // Copied rather than cast, since the text need not be aligned. Only the length is checked
    // here; the list functions validate the contents.
    std::memcpy(list, handle.text, sizeof(SortList));
    return true;
}
