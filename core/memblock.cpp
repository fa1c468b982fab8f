// memblock.cpp - the MemBlockTable: owner-tagged heap blocks closed by guard bytes.
// Also holds the one global memory record shared with the temporary stack and string area.
#include "core/memblock.h"

#include <cstdlib>
#include <cstring>

#include "core/memstate.h"
#include "core/status_codes.h"
#include "core/tempstack.h"

CoreMemory gCoreMemory;

namespace {

constexpr u8 kGuard[4] = {0x00, 0x21, 0x21, 0x00};  // "\0!!\0" after every block

MemBlockTable& Table() {
    return gCoreMemory.blocks;
}

// Index of the entry holding `pointer`, kNotFound if none.
u16 FindEntry(const void* pointer) {
    MemBlockTable& t = Table();
    if (pointer == nullptr) return kNotFound;
    for (u16 i = 0; i < t.count; ++i)
        if (t.entries[i].pointer == pointer) return i;
    return kNotFound;
}

u16 FirstFreeEntry() {
    MemBlockTable& t = Table();
    for (u16 i = 0; i < t.count; ++i)
        if (t.entries[i].pointer == nullptr) return i;
    return kNotFound;
}

bool GuardIntact(const BlockEntryInfo& e) {
    return std::memcmp(static_cast<const char*>(e.pointer) + e.size, kGuard, 4) == 0;
}

// Copies `length` bytes into the block at `pos`; 168 when the block is unknown or too small.
StatusCode WriteBytes(void* pointer, u32 pos, const void* src, u32 length) {
    u16 i = FindEntry(pointer);
    if (i == kNotFound) return DATAOUTBOUND;
    u64 end = static_cast<u64>(pos) + length;
    if (end > Table().entries[i].size) return DATAOUTBOUND;
    if (length > 0) std::memmove(static_cast<char*>(pointer) + pos, src, length);
    return STATUS_OK;
}

// Frees every live block and the entry table; the stack and area records go with them.
void DropEverything() {
    MemBlockTable& t = Table();
    for (u16 i = 0; i < t.count; ++i) std::free(t.entries[i].pointer);
    std::free(t.entries);
    t.entries = nullptr;
    t.count = 0;
    TempForget();
    AreaForget();
}

}  // namespace

void BlockTableConfigure(u16 capacity, u16 tempSize) {
    Table().capacity = capacity;
    Table().tempSize = tempSize;
}

u16 BlockTempSize() {
    return Table().tempSize;
}

StatusCode BlockTableInit() {
    MemBlockTable& t = Table();
    if (t.entries != nullptr) return UNDEFWARNING;
    // One spare entry's worth of bytes stands for the guard after the table.
    t.entries = static_cast<BlockEntryInfo*>(
        std::calloc(static_cast<size_t>(t.capacity) + 1, sizeof(BlockEntryInfo)));
    if (t.entries == nullptr) return OUTOFMEMORY;
    t.count = t.capacity;
    return TempInit(t.tempSize);
}

u16 BlockAllocFill(u16 owner, u32 size, u8 fill) {
    u16 i = FirstFreeEntry();
    if (i == kNotFound) return kNotFound;
    // A zero fill comes from calloc, which skips the writes for fresh pages of a large block
    // (they are zero already), so a block is only touched where it is used.
    size_t bytes = static_cast<size_t>(size) + 4;
    char* p = static_cast<char*>(fill == 0 ? std::calloc(bytes, 1) : std::malloc(bytes));
    if (p == nullptr) return kNotFound;
    if (fill != 0 && fill != 255) std::memset(p, fill, size);
    std::memcpy(p + size, kGuard, 4);
    Table().entries[i] = BlockEntryInfo{owner, size, p};
    return i;
}

void* BlockAlloc(u16 owner, u32 size) {
    u16 i = BlockAllocFill(owner, size, 0);
    return i == kNotFound ? nullptr : Table().entries[i].pointer;
}

StatusCode BlockFree(u16 owner, void* pointer) {
    u16 i = FindEntry(pointer);
    if (i == kNotFound) return MEMORYALLOCERR;
    BlockEntryInfo& e = Table().entries[i];
    if (!GuardIntact(e)) return MEMORYOVERFLOW;  // kept, so that it can be inspected
    if (e.owner != owner) return INTERNALERROR;
    std::free(e.pointer);
    e = BlockEntryInfo{};
    return STATUS_OK;
}

StatusCode BlockEntry(u16 index, BlockEntryInfo* out) {
    if (index >= Table().count || out == nullptr) return BADINPUTDATA;
    *out = Table().entries[index];
    return STATUS_OK;
}

// An undefined value writes nothing and returns its own status.
StatusCode BlockWrite(void* pointer, u32 pos, StrValue v) {
    if (!v.defined()) return v.length == 0 ? StatusCode{STATUS_NONE} : v.length;
    return WriteBytes(pointer, pos, v.text, v.length);
}

u16 BlockShutdown(bool force) {
    MemBlockTable& t = Table();
    if (t.entries == nullptr) return 0;
    u16 live = 0;
    u16 lastOwner = 0;
    for (u16 i = 0; i < t.count; ++i) {
        if (t.entries[i].pointer == nullptr) continue;
        ++live;
        lastOwner = t.entries[i].owner;
    }
    if (live == 0 || force) DropEverything();
    return lastOwner;
}

// The old block is freed only after the copy succeeded; when it cannot be freed (wrong owner
// or broken guard) the new block is dropped instead and the old one stays as it was.
void* BlockResize(u16 owner, void* old, u32 used, u32 size) {
    void* fresh = BlockAlloc(owner, size);
    if (fresh == nullptr || old == nullptr) return fresh;
    u16 oldIndex = FindEntry(old);
    StatusCode s = DATAOUTBOUND;
    if (oldIndex != kNotFound) {
        u32 n = used;
        if (n > size) n = size;
        if (n > Table().entries[oldIndex].size) n = Table().entries[oldIndex].size;
        s = WriteBytes(fresh, 0, old, n);
    }
    if (s == STATUS_OK) s = BlockFree(owner, old);
    if (s != STATUS_OK) {
        BlockFree(owner, fresh);
        return nullptr;
    }
    return fresh;
}

u16 BlockLiveCount() {
    u16 n = 0;
    for (u16 i = 0; i < Table().count; ++i)
        if (Table().entries[i].pointer != nullptr) ++n;
    return n;
}

BlockBuffer BlockBufferInit(u16 owner, u16 size) {
    BlockBuffer b;
    b.pointer = static_cast<char*>(BlockAlloc(owner, size));
    if (b.pointer == nullptr) {
        b.status = OUTOFMEMORY;
        return b;
    }
    b.capacity = size;
    return b;
}

char* BlockBufferAppend(BlockBuffer& buffer, StrValue v, bool align) {
    if (buffer.status != 0) return nullptr;
    u32 at = buffer.used;
    if (align) at = (at + 3) & ~3u;
    bool tooFar = v.defined() && at + v.length > kMaxTextLength;  // used is 16-bit
    StatusCode s = tooFar ? StatusCode{DATAOUTBOUND} : BlockWrite(buffer.pointer, at, v);
    if (s != STATUS_OK) {
        buffer.status = s;
        return nullptr;
    }
    buffer.used = static_cast<u16>(at + v.length);
    return buffer.pointer + at;
}

void BlockTableReset() {
    if (Table().entries != nullptr) DropEverything();
    TempForget();
    AreaForget();
}
