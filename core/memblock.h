// memblock.h - the MemBlockTable: heap blocks tagged with an owner class and closed by guard
// bytes that are checked when the block is freed.
#pragma once
#include "core/types.h"

// Owner classes used by the core and the layers above it.
inline constexpr u16 OWNER_STRAREA = 1;
inline constexpr u16 OWNER_TEMPSTACK = 9;
inline constexpr u16 OWNER_REGISTERS = 15;
inline constexpr u16 OWNER_LINETABLES = 20;

struct BlockEntryInfo {
    u16 owner = 0;
    u32 size = 0;
    void* pointer = nullptr;  // null = free entry
};

// The number of block entries the runtime's table holds.
inline constexpr u16 kBlockEntries = 64;

// Size parameters; set before BlockTableInit (the program sets tempSize to 512).
void BlockTableConfigure(u16 capacity, u16 tempSize);
u16 BlockTempSize();

StatusCode BlockTableInit();  // also creates the temporary stack; 124 if it exists, 145
void* BlockAlloc(u16 owner, u32 size);
u16 BlockAllocFill(u16 owner, u32 size, u8 fill);           // entry index, kNotFound if full
StatusCode BlockFree(u16 owner, void* pointer);             // 0, 154, 180, 141
StatusCode BlockEntry(u16 index, BlockEntryInfo* out);      // 0 or 163
StatusCode BlockWrite(void* pointer, u32 pos, StrValue v);  // 0 or 168
u16 BlockShutdown(bool force);  // owner class of the last live block, 0 if none
void* BlockResize(u16 owner, void* old, u32 used, u32 size);
u16 BlockLiveCount();

struct BlockBuffer {
    char* pointer = nullptr;
    u16 used = 0;
    u16 capacity = 0;
    u16 status = 0;
};
BlockBuffer BlockBufferInit(u16 owner, u16 size);
char* BlockBufferAppend(BlockBuffer& buffer, StrValue v, bool align);

// Drops every block and the table without checks; for tests and start-up resets.
void BlockTableReset();
