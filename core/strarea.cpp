// strarea.cpp - the StrArea: 39 groups of string slots packed without gaps in one block.
// Layout: 39 group counts, 2048 slot lengths (global slot order), then the texts in that order.
#include "core/strarea.h"

#include <cstring>

#include "core/memblock.h"
#include "core/memstate.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/tempstack.h"

namespace {

constexpr u16 kGroups = 39;
constexpr u16 kSlots = 2048;
constexpr u32 kAreaBytes = 65535;
constexpr u32 kDataCapacity = kAreaBytes - (kGroups + kSlots) * 2;  // 61361
constexpr u16 kFirstQueue = 37;
const char kEmptyText[] = "";

StrAreaCtl& Area() {
    return gCoreMemory.area;
}

StrValue Empty() {
    return StrValue{kEmptyText, 0};
}

// Global index of the first slot of `group`.
u32 GroupBase(u16 group) {
    u32 base = 0;
    for (u16 g = 0; g < group; ++g) base += Area().counts[g];
    return base;
}

// Offset in the data of the text of global slot `index`.
u32 DataOffset(u32 index) {
    u32 offset = 0;
    const u16* lengths = Area().lengths;
    for (u32 i = 0; i < index; ++i) offset += lengths[i];
    return offset;
}

// The area's own consistency before a write: the group counts add up to the slots in use,
// their lengths to the bytes in use, and both stay inside the block. As costly as one write.
void CheckArea(const StrAreaCtl& a) {
#ifndef NDEBUG
    u32 slots = 0, bytes = 0;
    for (u16 g = 0; g < kGroups; ++g) slots += a.counts[g];
    for (u32 i = 0; i < slots && i < kSlots; ++i) bytes += a.lengths[i];
    VELMORA_INVARIANT(slots == a.usedSlots && slots < kSlots, "StrArea: group counts");
    VELMORA_INVARIANT(bytes == a.usedBytes && bytes < kDataCapacity, "StrArea: slot lengths");
#else
    static_cast<void>(a);
#endif
}

bool InsideArea(StrValue v) {
    const char* start = static_cast<const char*>(Area().block);
    return v.text + v.length > start && v.text < start + kAreaBytes;
}

// Writing past a group's end: `added` empty slots at the end of the group, later groups move up.
void AddSlots(u16 group, u32 base, u16 added) {
    StrAreaCtl& a = Area();
    u32 at = base + a.counts[group];
    std::memmove(a.lengths + at + added, a.lengths + at, (a.usedSlots - at) * sizeof(u16));
    std::memset(a.lengths + at, 0, added * sizeof(u16));
    a.usedSlots += added;
    a.counts[group] += added;
}

// Writing a slot: its text is replaced and everything after it follows the new end.
void ReplaceText(u32 index, StrValue v) {
    StrAreaCtl& a = Area();
    u32 offset = DataOffset(index);
    u32 oldEnd = offset + a.lengths[index];
    u32 tail = a.usedBytes - oldEnd;
    std::memmove(a.data + offset + v.length, a.data + oldEnd, tail);
    if (v.length > 0) std::memcpy(a.data + offset, v.text, v.length);
    a.usedBytes = static_cast<u16>(a.usedBytes - a.lengths[index] + v.length);
    a.lengths[index] = v.length;
}

// Removes global slot `index` of `group`; its text must already be empty.
void RemoveSlot(u16 group, u32 index) {
    StrAreaCtl& a = Area();
    std::memmove(a.lengths + index, a.lengths + index + 1, (a.usedSlots - index - 1) * sizeof(u16));
    --a.usedSlots;
    --a.counts[group];
}

// The slot that AreaTop reads and AreaPop removes; kNotFound for an empty group.
u16 TopSlot(u16 group) {
    u16 n = AreaCount(group);
    if (n == 0) return kNotFound;
    return group >= kFirstQueue ? 0 : n - 1;
}

}  // namespace

void AreaForget() {
    Area() = StrAreaCtl{};
}

bool AreaReady() {
    return Area().block != nullptr;
}

// An existing table is kept (its 124 is not a failure here); a second area gives 124.
StatusCode AreaInit() {
    StatusCode s = BlockTableInit();
    if (s != STATUS_OK && s != UNDEFWARNING) return s;
    if (!TempReady()) return OUTOFMEMORY;
    StrAreaCtl& a = Area();
    if (a.block != nullptr) return UNDEFWARNING;
    a.block = BlockAlloc(OWNER_STRAREA, kAreaBytes);
    if (a.block == nullptr) return OUTOFMEMORY;
    a.counts = static_cast<u16*>(a.block);
    a.lengths = a.counts + kGroups;
    a.data = reinterpret_cast<char*>(a.lengths + kSlots);
    a.usedSlots = a.usedBytes = 0;
    return STATUS_OK;
}

StrValue AreaGet(u16 group, u16 slot) {
    if (group >= kGroups) {
        RaiseStatus(1, EC_DYNSTRINGS, STROUTBOUND);
        return Empty();
    }
    if (!AreaReady() || slot >= Area().counts[group]) return Empty();
    u32 index = GroupBase(group) + slot;
    return StrValue{Area().data + DataOffset(index), Area().lengths[index]};
}

// Without an area every write fails as if the area were full.
StatusCode AreaSet(u16 group, u16 slot, StrValue v) {
    if (!v.defined()) {
        RaiseStatus(1, EC_STRINGASSIGN, LOADSTRERROR);
        return v.length == 0 ? StatusCode{STATUS_NONE} : v.length;
    }
    if (group >= kGroups || !AreaReady()) {
        RaiseStatus(1, EC_DYNSTRINGS, STROUTBOUND);
        RaiseStatus(1, EC_STRINGASSIGN, LOADSTRERROR);
        return STROUTBOUND;
    }
    StrAreaCtl& a = Area();
    CheckArea(a);
    u32 base = GroupBase(group);
    u32 index = base + slot;
    if (index >= kSlots) {
        RaiseStatus(1, EC_DYNSTRINGS, STROUTBOUND);
        RaiseStatus(1, EC_STRINGASSIGN, LOADSTRERROR);
        return STROUTBOUND;
    }
    u16 count = a.counts[group];
    u16 added = slot >= count ? static_cast<u16>(slot - count + 1) : u16{0};
    u32 old = slot < count ? a.lengths[index] : 0;
    bool slotsFit = static_cast<u32>(a.usedSlots) + added < kSlots;
    bool bytesFit = static_cast<u32>(a.usedBytes) + v.length - old < kDataCapacity;
    if (!slotsFit || !bytesFit) {
        RaiseStatus(1, EC_STRINGASSIGN, LOADSTRERROR);
        return STROUTBOUND;
    }
    // A text from inside the area moves with it, so it is copied out first; texts from
    // anywhere else are read in place.
    TempMarkT mark = TempMark();
    if (InsideArea(v)) {
        StatusCode s = TempPush(v);
        if (s != STATUS_OK) {
            RaiseStatus(1, EC_STRINGASSIGN, LOADSTRERROR);
            return s;
        }
        v = TempTop();
    }
    if (added > 0) AddSlots(group, base, added);
    ReplaceText(index, v);
    TempRelease(mark);
    return STATUS_OK;
}

u16 AreaCount(u16 group) {
    if (group > kGroups) {
        RaiseStatus(1, EC_DYNSTRINGS, STROUTBOUND);
        return 0;
    }
    if (!AreaReady()) return 0;
    if (group < kGroups) return Area().counts[group];
    u16 total = 0;
    for (u16 g = 30; g < kGroups; ++g) total += Area().counts[g];
    return total;
}

// A slot beyond the count first pads the group up to it, so the group ends with `slot` slots.
void AreaDelete(u16 group, u16 slot) {
    if (group >= kGroups || AreaCount(group) == 0) return;
    if (AreaSet(group, slot, Empty()) != STATUS_OK) return;
    RemoveSlot(group, GroupBase(group) + slot);
}

StatusCode AreaPush(u16 group, StrValue v) {
    return AreaSet(group, group < kGroups ? AreaCount(group) : group, v);
}

StrValue AreaTop(u16 group) {
    if (group >= kGroups) return AreaGet(group, 0);
    u16 slot = TopSlot(group);
    return slot == kNotFound ? Empty() : AreaGet(group, slot);
}

void AreaPop(u16 group) {
    if (group >= kGroups) return;
    u16 slot = TopSlot(group);
    if (slot != kNotFound) AreaDelete(group, slot);
}

// An empty group gives an empty text; a bad group an undefined value with 159.
StrValue AreaTake(u16 group) {
    if (group >= kGroups) {
        RaiseStatus(1, EC_DYNSTRINGS, STROUTBOUND);
        return StrUndefined(STROUTBOUND);
    }
    StatusCode s = TempPush(AreaTop(group));
    if (s != STATUS_OK) return StrUndefined(s);
    AreaPop(group);
    return TempTop();
}

void AreaTruncate(u16 group, u16 n) {
    if (group >= kGroups) return;
    while (AreaCount(group) > n) AreaPop(group);
}

// Returns the owner class of a block still live above the area (nothing freed then), else
// frees the area and the stack and then whatever is left; the result is then the owner of the
// last block that was still left over (0 when the area and the stack were all there was).
u16 AreaShutdown() {
    if (gCoreMemory.blocks.entries == nullptr) return 0;
    u16 owner = BlockShutdown(false);
    if (owner == 0) return 0;
    if (owner != OWNER_STRAREA) return owner;
    BlockFree(OWNER_STRAREA, Area().block);
    AreaForget();
    TempStrStack& t = gCoreMemory.temp;
    BlockFree(OWNER_TEMPSTACK, t.data);
    BlockFree(OWNER_TEMPSTACK, t.marks);
    TempForget();
    return BlockShutdown(true);
}

AreaStats AreaStatistics() {
    return AreaStats{Area().usedSlots, Area().usedBytes};
}

// Keeps the configured table capacity; only the stack size changes.
StatusCode CoreMemoryReset(u16 tempSize) {
    BlockTableReset();
    BlockTableConfigure(gCoreMemory.blocks.capacity, tempSize);
    return AreaInit();
}
