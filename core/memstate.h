// memstate.h - the one global record behind the block table, temporary stack and string area.
// Internal to the core memory files; other code uses memblock.h, tempstack.h and strarea.h.
#pragma once
#include "core/memblock.h"
#include "core/types.h"

// Control record of the temporary string stack.
struct TempStrStack {
    u16 dataBlock = kNotFound;  // entry index of the data block (owner 9)
    u16 markBlock = kNotFound;  // entry index of the mark table block (owner 9)
    u16 maxMarks = 0;
    u16 top = 0;
    u16 maxTop = 0;
    char* data = nullptr;  // first byte of the data block; null = no stack
    char* cur = nullptr;   // first free byte
    StrValue* marks = nullptr;
    u32 dataSize = 0;
    u32 maxUsed = 0;
};

// Control record of the string area; the block holds counts, lengths and data in that order.
struct StrAreaCtl {
    void* block = nullptr;  // null = no area
    u16* counts = nullptr;
    u16* lengths = nullptr;
    char* data = nullptr;
    u16 usedSlots = 0;
    u16 usedBytes = 0;
};

struct MemBlockTable {
    u16 capacity = 64;
    u16 tempSize = 128;
    BlockEntryInfo* entries = nullptr;
    u16 count = 0;  // = capacity once the table exists
};

struct CoreMemory {
    MemBlockTable blocks;
    TempStrStack temp;
    StrAreaCtl area;
};
extern CoreMemory gCoreMemory;

// Grows the newest temporary by `extra` bytes in place; returns the first added byte, or null
// (nothing changed) when the stack has no room or the text would pass 65535 bytes.
char* TempGrowTop(u16 extra);

// Forget the stack and area records after their blocks were dropped with the table.
void TempForget();
void AreaForget();
