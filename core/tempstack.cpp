// tempstack.cpp - the TempStrStack: one data block used as a stack of 4-byte aligned texts and
// a mark table of (pointer, length) entries. Pushing is a pointer bump, releasing is O(1).
#include "core/tempstack.h"

#include <cstring>

#include "core/memblock.h"
#include "core/memstate.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strvalue.h"

namespace {

TempStrStack& Stack() {
    return gCoreMemory.temp;
}

u32 Round4(u32 n) {
    return (n + 3) & ~3u;
}

u32 UsedBytes(const TempStrStack& t) {
    return static_cast<u32>(t.cur - t.data);
}

char* EntryEnd(const TempStrStack& t, u16 i) {
    const StrValue& e = t.marks[i];
    return t.data + (e.text - t.data) + Round4(e.length);
}

// The stack's own consistency: the top mark inside the mark table, cur just after the top
// entry and inside the data block.
void CheckStack(const TempStrStack& t) {
    VELMORA_INVARIANT(t.top < t.maxMarks, "TempStrStack: top mark beyond the mark table");
    VELMORA_INVARIANT(t.cur == EntryEnd(t, t.top), "TempStrStack: cur is not the top's end");
    VELMORA_INVARIANT(UsedBytes(t) < t.dataSize, "TempStrStack: cur outside the data block");
}

// Reserves a new entry of `length` bytes at cur; null when the data or the mark table is full.
// Both limits are checked before anything changes, so a failed push leaves no trace.
char* PushRaw(u16 length) {
    TempStrStack& t = Stack();
    if (t.data == nullptr) return nullptr;
    CheckStack(t);
    u32 newUsed = UsedBytes(t) + Round4(length);
    if (newUsed >= t.dataSize) return nullptr;  // cur must stay inside the block
    if (t.top + 1u >= t.maxMarks) return nullptr;
    char* p = t.cur;
    t.cur = t.data + newUsed;
    t.marks[++t.top] = StrValue{p, length};
    if (newUsed > t.maxUsed) t.maxUsed = newUsed;
    if (t.top > t.maxTop) t.maxTop = t.top;
    return p;
}

void* BlockPointer(u16 index) {
    BlockEntryInfo info;
    return BlockEntry(index, &info) == STATUS_OK ? info.pointer : nullptr;
}

}  // namespace

// A second call while a stack exists changes nothing and returns 124.
StatusCode TempInit(u16 size) {
    TempStrStack& t = Stack();
    if (t.data != nullptr) return UNDEFWARNING;
    if (size == 0) return BADINPUTDATA;
    u16 dataBlock = BlockAllocFill(OWNER_TEMPSTACK, static_cast<u32>(size) * 1024, 255);
    u16 markBlock = BlockAllocFill(OWNER_TEMPSTACK, static_cast<u32>(size) * sizeof(StrValue), 0);
    if (dataBlock == kNotFound || markBlock == kNotFound) {
        if (dataBlock != kNotFound) BlockFree(OWNER_TEMPSTACK, BlockPointer(dataBlock));
        if (markBlock != kNotFound) BlockFree(OWNER_TEMPSTACK, BlockPointer(markBlock));
        return OUTOFMEMORY;
    }
    t.dataBlock = dataBlock;
    t.markBlock = markBlock;
    t.data = static_cast<char*>(BlockPointer(dataBlock));
    t.marks = static_cast<StrValue*>(BlockPointer(markBlock));
    t.cur = t.data;
    t.maxMarks = size;
    t.dataSize = static_cast<u32>(size) * 1024;
    t.top = t.maxTop = 0;
    t.maxUsed = 0;
    t.marks[0] = StrValue{t.data, 0};
    return STATUS_OK;
}

void TempForget() {
    Stack() = TempStrStack{};
}

bool TempReady() {
    return Stack().data != nullptr;
}

// Without a stack the mark is kNotFound, which every release ignores.
TempMarkT TempMark() {
    return Stack().data != nullptr ? Stack().top : kNotFound;
}

// A mark above the current top was already released by someone below; it changes nothing, so
// that stale entries are never brought back.
u16 TempRelease(TempMarkT mark) {
    TempStrStack& t = Stack();
    if (t.data == nullptr) return kNotFound;
    CheckStack(t);
    if (mark >= t.maxMarks || mark > t.top) return t.top;
    t.cur = EntryEnd(t, mark);
    t.top = mark;
    return mark;
}

char* TempAllocPtr(u16 length, u8 fill) {
    char* p = PushRaw(length);
    if (p != nullptr && fill != 255) std::memset(p, fill, length);
    return p;
}

StatusCode TempAlloc(u16 length, u8 fill) {
    return TempAllocPtr(length, fill) != nullptr ? STATUS_OK : OUTOFMEMORY;
}

// The source may lie in the free region above cur (a released text): memmove moves it down.
StatusCode TempPush(StrValue v) {
    if (!v.defined()) return StrStatus(v);
    char* p = PushRaw(v.length);
    if (p == nullptr) return OUTOFMEMORY;
    if (p != v.text && v.length > 0) std::memmove(p, v.text, v.length);
    return STATUS_OK;
}

// A result longer than 65535 bytes is refused with 153.
StatusCode TempPushConcat(StrValue a, StrValue b) {
    if (!a.defined()) return StrStatus(a);
    if (!b.defined()) return StrStatus(b);
    u32 total = static_cast<u32>(a.length) + b.length;
    if (total > kMaxTextLength) return STRCONCATERR;
    char* p = PushRaw(static_cast<u16>(total));
    if (p == nullptr) return OUTOFMEMORY;
    if (a.length > 0 && p != a.text) std::memmove(p, a.text, a.length);
    if (b.length > 0) std::memmove(p + a.length, b.text, b.length);
    return STATUS_OK;
}

StrValue TempTop() {
    const TempStrStack& t = Stack();
    if (t.data == nullptr) return StrUndefined(OUTOFMEMORY);
    return t.marks[t.top];
}

StrValue TempReturn(TempMarkT mark, StrValue v) {
    TempRelease(mark);
    if (!v.defined()) return v;
    StatusCode s = TempPush(v);
    return s == STATUS_OK ? TempTop() : StrUndefined(s);
}

// The kept values are first copied above everything (so that no source is overwritten, even
// when the values overlap), then that run of copies is moved down to follow entry `mark` in
// one block move. A value that cannot be copied becomes undefined with 145.
void TempKeep(TempMarkT mark, std::initializer_list<StrValue*> places) {
    TempStrStack& t = Stack();
    if (t.data == nullptr) return;
    u16 oldTop = t.top;
    char* copies = t.cur;
    for (StrValue* place : places) {
        if (place == nullptr || !place->defined()) continue;
        StatusCode s = TempPush(*place);
        if (s != STATUS_OK) *place = StrUndefined(s);
    }
    u16 kept = t.top - oldTop;
    if (mark >= t.maxMarks || mark > oldTop) {
        // Nothing to release: the copies stay where they are.
        u16 j = oldTop + 1;
        for (StrValue* place : places)
            if (place != nullptr && place->defined()) *place = t.marks[j++];
        return;
    }
    char* dest = EntryEnd(t, mark);
    size_t bytes = static_cast<size_t>(t.cur - copies);
    std::memmove(dest, copies, bytes);
    for (u16 j = 0; j < kept; ++j) {
        StrValue e = t.marks[oldTop + 1 + j];
        t.marks[mark + 1 + j] = StrValue{dest + (e.text - copies), e.length};
    }
    t.top = mark + kept;
    t.cur = dest + bytes;
    u16 j = mark + 1;
    for (StrValue* place : places)
        if (place != nullptr && place->defined()) *place = t.marks[j++];
}

StatusCode TempRoom(u16 n) {
    const TempStrStack& t = Stack();
    if (t.data == nullptr) return OUTOFMEMORY;
    return static_cast<u32>(t.top) + n < t.maxMarks ? STATUS_OK : OUTOFMEMORY;
}

StrValue TempScratch() {
    const TempStrStack& t = Stack();
    if (t.data == nullptr) return StrUndefined(OUTOFMEMORY);
    u32 freeBytes = t.dataSize - UsedBytes(t);
    u32 length = freeBytes >= 4 ? freeBytes - 4 : 0;
    if (length > kMaxTextLength) length = kMaxTextLength;
    return StrValue{t.cur, static_cast<u16>(length)};
}

char* TempGrowTop(u16 extra) {
    TempStrStack& t = Stack();
    if (t.data == nullptr || t.top == 0) return nullptr;  // entry 0 is the stack's base
    StrValue& e = t.marks[t.top];
    u32 newLength = static_cast<u32>(e.length) + extra;
    if (newLength > kMaxTextLength) return nullptr;
    u32 start = static_cast<u32>(e.text - t.data);
    u32 newUsed = start + Round4(newLength);
    if (newUsed >= t.dataSize) return nullptr;
    char* added = t.data + start + e.length;
    e.length = static_cast<u16>(newLength);
    t.cur = t.data + newUsed;
    if (newUsed > t.maxUsed) t.maxUsed = newUsed;
    return added;
}

TempStats TempStatistics() {
    const TempStrStack& t = Stack();
    TempStats s{};
    if (t.data == nullptr) return s;
    s.top = t.top;
    s.maxTop = t.maxTop;
    s.maxMarks = t.maxMarks;
    s.used = UsedBytes(t);
    s.maxUsed = t.maxUsed;
    s.dataSize = t.dataSize;
    return s;
}
