// memory_test.cpp - the temporary string stack (mark/return rule, limits), the string area
// (slot layout, strict limits, error latching, queues) and the guarded memory blocks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/core.h"
#include "core/memblock.h"
#include "core/memstate.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// Checks the three structures that share gCoreMemory: the temporary string stack, the string area
// and the table of guarded blocks. The stack and the area are themselves blocks of that table, so
// live counts start above zero and a shutdown has to tell them from blocks still held by others.
// Texts move between the parts, as when AreaTake removes an area slot and leaves its text on the
// stack. Each test starts from RuntimeReset, and some go on to CoreMemoryReset to work with the
// bare structures; the death tests at the end corrupt the records on purpose.
class MemoryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(RuntimeReset(), 0); }
};

// --- temporary stack ---

TEST_F(MemoryTest, ReleaseKeepsTheMarkedEntry) {
    TempMarkT base = TempMark();
    ASSERT_EQ(TempPush(StrLit("first")), 0);
    // A mark is the number of entries at that moment, so releasing to it keeps the entry pushed
    // just before it was taken.
    TempMarkT mark = TempMark();
    EXPECT_EQ(mark, base + 1);
    TempPush(StrLit("second"));
    TempPush(StrLit("third"));
    EXPECT_EQ(TempRelease(mark), mark);
    EXPECT_EQ(S(TempTop()), "first");
    // 0xffff is the mark TempMark gives when there is no stack, so releasing to it has to be a
    // no-op.
    EXPECT_EQ(TempRelease(0xffff), mark);  // changes nothing
    EXPECT_EQ(TempMark(), mark);
    EXPECT_EQ(TempRelease(mark + 5), mark);  // a mark above the top was already released
    EXPECT_EQ(S(TempTop()), "first");
}

TEST_F(MemoryTest, ReturnLeavesExactlyTheResultAboveTheMark) {
    TempPush(StrLit("keep"));
    TempMarkT mark = TempMark();
    TempPush(StrLit("scratch one"));
    // The result lies between two scratch entries. "scratch one" fills 12 bytes after rounding, so
    // the 19-byte result moves down by less than its own length and the copy overlaps its source.
    StrValue made = StrConcat(StrLit("made "), StrLit("after the mark"));
    TempPush(StrLit("scratch two"));
    StrValue result = TempReturn(mark, made);
    EXPECT_EQ(S(result), "made after the mark");  // moved down intact
    EXPECT_EQ(TempMark(), mark + 1);
    EXPECT_EQ(S(TempTop()), "made after the mark");
    EXPECT_EQ(TempRelease(mark), mark);
    EXPECT_EQ(S(TempTop()), "keep");
    // An undefined result releases and passes the status on.
    TempPush(StrLit("x"));
    // Nothing is pushed for an undefined result: "x" is released and the stack ends at the mark
    // itself, not one above it.
    EXPECT_EQ(StrStatus(TempReturn(mark, StrUndefined(163))), 163);
    EXPECT_EQ(TempMark(), mark);
}

TEST_F(MemoryTest, ScopeReleasesUnlessReturned) {
    TempMarkT outer = TempMark();
    {
        TempScope scope;
        TempPush(StrLit("lost"));
    }
    EXPECT_EQ(TempMark(), outer);
    StrValue kept;
    {
        TempScope scope;
        TempPush(StrLit("lost"));
        // The returned text must outlive the scope, so the scope's end may not release again; the
        // stack stays one entry above outer.
        kept = scope.Return(StrLit("kept"));
    }
    EXPECT_EQ(TempMark(), outer + 1);
    EXPECT_EQ(S(kept), "kept");
}

TEST_F(MemoryTest, KeepMovesValuesDownAndUpdatesThem) {
    TempMarkT mark = TempMark();
    TempPush(StrLit("garbage-1"));
    StrValue a = StrCopy(StrLit("alpha"));
    TempPush(StrLit("garbage-2"));
    StrValue b = StrCopy(StrLit("bravo!"));
    StrValue inner = StrMid(b, 1, 3);  // overlaps b
    StrValue outside = StrLit("static");
    // The list names b before a although a lies lower on the stack, so new places can cover texts
    // not yet copied. The values are passed by address because each one must point to its new copy
    // afterwards.
    TempKeep(mark, {&b, &a, &inner, &outside});
    EXPECT_EQ(TempMark(), mark + 4);
    EXPECT_EQ(S(a), "alpha");
    EXPECT_EQ(S(b), "bravo!");
    EXPECT_EQ(S(inner), "rav");
    EXPECT_EQ(S(outside), "static");
    EXPECT_NE(outside.text, StrLit("static").text);  // every place gets its copy
    TempRelease(mark + 1);
    EXPECT_EQ(S(TempTop()), "bravo!");  // copies follow the order of the list
}

TEST_F(MemoryTest, TextsAreAlignedAndCountedInFours) {
    TempMarkT mark = TempMark();
    u32 used = TempStatistics().used;
    // Length 0 still makes an entry with a valid, aligned pointer, but it takes no bytes.
    for (u16 len : std::initializer_list<u16>{1, 2, 3, 4, 5, 0}) {
        char* p = TempAllocPtr(len, 'z');
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4, 0u);
        EXPECT_EQ(TempTop().length, len);
        EXPECT_EQ(std::string(p, len), std::string(len, 'z'));
    }
    EXPECT_EQ(TempStatistics().used, used + 4 + 4 + 4 + 4 + 8 + 0);
    TempRelease(mark);
    EXPECT_EQ(TempStatistics().used, used);
    // The peak survives the release: 24 is the sum of the rounded lengths, 4 + 4 + 4 + 4 + 8 + 0.
    EXPECT_GE(TempStatistics().maxUsed, used + 24);
}

TEST_F(MemoryTest, FullStackRefusesWithoutChangingAnything) {
    ASSERT_EQ(RuntimeReset(2), 0);  // 2048 bytes, 2 marks: one entry above the base
    EXPECT_EQ(TempRoom(1), 0);
    EXPECT_EQ(TempRoom(2), OUTOFMEMORY);
    EXPECT_EQ(TempPush(StrLit("one")), 0);
    TempStats before = TempStatistics();
    // Here the marks run out long before the 2048 bytes do; a refused push must leave both the
    // bytes and the top as they were.
    EXPECT_EQ(TempPush(StrLit("two")), OUTOFMEMORY);  // no mark left
    EXPECT_EQ(TempStatistics().used, before.used);
    EXPECT_EQ(TempStatistics().top, before.top);
    EXPECT_EQ(TempAllocPtr(1, 0), nullptr);

    ASSERT_EQ(RuntimeReset(1024), 0);  // 1 MiB: check the byte limit of a fresh stack
    TempMarkT mark = TempMark();
    StrValue room = TempScratch();
    // Lengths are 16 bits wide, so the scratch text is capped at 65535 however much room is free.
    EXPECT_EQ(room.length, 65535);
    // 65532 is the largest multiple of four that fits a 16-bit length, so each push uses exactly
    // its own length. Starting from an empty 1 MiB stack, 16 pushes leave 64 bytes and a scratch
    // length of 60.
    std::string block(65532, 'b');
    u32 dataSize = TempStatistics().dataSize;
    while (dataSize - TempStatistics().used > 65536) ASSERT_EQ(TempPush(V(block)), 0);
    u32 freeBytes = dataSize - TempStatistics().used;
    room = TempScratch();
    EXPECT_EQ(room.length, freeBytes - 4);
    // The scratch length is the largest push that fits; one more byte does not.
    EXPECT_EQ(TempAlloc(static_cast<u16>(room.length + 4), 255), OUTOFMEMORY);
    EXPECT_EQ(TempAlloc(room.length, 255), 0);
    TempRelease(mark);
}

TEST_F(MemoryTest, ScratchTextIsPushedInPlace) {
    StrValue room = TempScratch();
    char* p = const_cast<char*>(room.text);
    std::memcpy(p, "read", 4);
    // A fill of 255 leaves the bytes as they are. The entry is laid exactly over the scratch room,
    // so the text must be written first and nothing may be pushed in between.
    ASSERT_EQ(TempAlloc(4, 255), 0);
    EXPECT_EQ(TempTop().text, room.text);
    EXPECT_EQ(S(TempTop()), "read");
}

TEST_F(MemoryTest, PushConcatAndUndefined) {
    EXPECT_EQ(TempPushConcat(StrLit("ab"), StrLit("cd")), 0);
    EXPECT_EQ(S(TempTop()), "abcd");
    TempMarkT mark = TempMark();
    // An undefined value pushes nothing and its status comes back as the result; a default
    // StrValue counts as undefined with status 0xffff.
    EXPECT_EQ(TempPush(StrUndefined(130)), 130);
    EXPECT_EQ(TempPush(StrValue{}), 0xffff);
    EXPECT_EQ(TempPushConcat(StrLit("a"), StrUndefined(159)), 159);
    EXPECT_EQ(TempMark(), mark);
}

// --- string area ---

TEST_F(MemoryTest, AreaSlotsAreCreatedAndReadBack) {
    // Writing slot 3 of an empty group creates slots 0 to 2 as empty texts, hence a count of 4.
    EXPECT_EQ(AreaSet(14, 3, StrLit("three")), 0);
    EXPECT_EQ(AreaCount(14), 4);
    for (u16 s = 0; s < 3; ++s) EXPECT_EQ(S(AreaGet(14, s)), "");
    EXPECT_EQ(S(AreaGet(14, 3)), "three");
    // Reading past the count gives a defined empty text, not an undefined value.
    EXPECT_TRUE(AreaGet(14, 5).defined());
    EXPECT_EQ(S(AreaGet(14, 5)), "");
    // Writing in lower and higher groups keeps every slot in place.
    AreaSet(11, 0, StrLit("low"));
    AreaSet(20, 1, StrLit("high"));
    AreaSet(14, 1, StrLit("one"));
    AreaSet(14, 3, StrLit("3"));
    EXPECT_EQ(S(AreaGet(11, 0)), "low");
    EXPECT_EQ(S(AreaGet(14, 1)), "one");
    EXPECT_EQ(S(AreaGet(14, 3)), "3");
    EXPECT_EQ(S(AreaGet(20, 1)), "high");
    EXPECT_EQ(AreaCount(20), 2);
}

TEST_F(MemoryTest, AreaAcceptsItsOwnTexts) {
    AreaSet(15, 0, StrLit("abcdef"));
    AreaSet(16, 0, StrLit("tail"));
    // The source is a view into the area that is being written, so it has to survive the shift
    // made for the new slot.
    ASSERT_EQ(AreaSet(15, 1, StrMid(AreaGet(15, 0), 2, 3)), 0);
    // Slot 0 grows to 12 bytes here; the next write shrinks it to 4, which moves "tail" while it
    // is the source.
    ASSERT_EQ(AreaSet(15, 0, StrConcat(AreaGet(15, 0), AreaGet(15, 0))), 0);
    ASSERT_EQ(AreaSet(15, 0, AreaGet(16, 0)), 0);  // the source moves while it is written
    EXPECT_EQ(S(AreaGet(15, 0)), "tail");
    EXPECT_EQ(S(AreaGet(15, 1)), "cde");
    EXPECT_EQ(S(AreaGet(16, 0)), "tail");
}

TEST_F(MemoryTest, AreaByteLimitIsStrict) {
    AreaStats base = AreaStatistics();
    const u32 capacity = 61361;
    std::string big(60000, 'x');
    ASSERT_EQ(AreaSet(20, 0, V(big)), 0);
    u32 room = capacity - AreaStatistics().usedBytes;  // bytes up to the limit
    std::string rest(room, 'y');
    ClearError();
    EXPECT_EQ(AreaSet(21, 0, V(rest)), STROUTBOUND);  // would make usedBytes exactly 61361
    // The recorded code differs from the returned one: the caller gets STROUTBOUND, while
    // LastError holds LOADSTRERROR with the class for string assignment.
    EXPECT_EQ(LastError().code, LOADSTRERROR);
    EXPECT_EQ(LastError().errorClass, EC_STRINGASSIGN);
    EXPECT_EQ(AreaCount(21), 0);  // the area is unchanged
    rest.pop_back();
    EXPECT_EQ(AreaSet(21, 0, V(rest)), 0);
    EXPECT_EQ(AreaStatistics().usedBytes, capacity - 1);
    EXPECT_EQ(AreaStatistics().usedSlots, base.usedSlots + 2);
    // Shrinking a slot frees its bytes again.
    EXPECT_EQ(AreaSet(20, 0, StrLit("")), 0);
    // 61360 - 60000 leaves 1360 bytes.
    EXPECT_EQ(AreaStatistics().usedBytes, capacity - 1 - 60000);
}

TEST_F(MemoryTest, AreaSlotLimitIsStrict) {
    u16 used = AreaStatistics().usedSlots;
    // Writing slot n of an empty group creates n + 1 slots. With 10 slots in use, slot 2037 would
    // add 2038 and reach 2048, which is refused; slot 2036 stops at 2047.
    u16 slot = static_cast<u16>(2048 - used - 1);  // the slot that makes 2048 slots in use
    ClearError();
    EXPECT_EQ(AreaSet(36, slot, StrLit("x")), STROUTBOUND);
    EXPECT_EQ(LastError().code, LOADSTRERROR);
    EXPECT_EQ(AreaCount(36), 0);
    EXPECT_EQ(AreaSet(36, slot - 1, StrLit("x")), 0);
    EXPECT_EQ(AreaStatistics().usedSlots, 2047);
}

TEST_F(MemoryTest, AreaErrorsAreLatchedWithTheirClass) {
    ClearError();
    // The error is cleared before each case because the first one recorded stays until then, and a
    // leftover would hide the new one.
    EXPECT_EQ(AreaSet(39, 0, StrLit("x")), STROUTBOUND);
    EXPECT_EQ(LastError().code, STROUTBOUND);  // the first recorded error wins
    EXPECT_EQ(LastError().errorClass, EC_DYNSTRINGS);
    ClearError();
    // A read from a bad group looks like an empty text; just the recorded error tells the two
    // apart.
    EXPECT_EQ(S(AreaGet(40, 0)), "");
    EXPECT_EQ(LastError().code, STROUTBOUND);
    EXPECT_EQ(LastError().errorClass, EC_DYNSTRINGS);
    ClearError();
    // The source's own status is returned, while LOADSTRERROR is what gets recorded; no slot is
    // created.
    EXPECT_EQ(AreaSet(14, 0, StrUndefined(130)), 130);
    EXPECT_EQ(LastError().code, LOADSTRERROR);
    EXPECT_EQ(LastError().errorClass, EC_STRINGASSIGN);
    EXPECT_EQ(AreaCount(14), 0);
}

TEST_F(MemoryTest, StacksPopTheNewestAndQueuesTheOldest) {
    // Both groups get the same pushes; the group number alone decides which end AreaTop, AreaPop
    // and AreaTake work on.
    for (const char* s : {"one", "two", "three"}) {
        AreaPush(AREA_LINEQUEUE, StrFromC(s));
        AreaPush(AREA_PARAMSETS, StrFromC(s));
    }
    EXPECT_EQ(S(AreaTop(AREA_LINEQUEUE)), "one");
    EXPECT_EQ(S(AreaTop(AREA_PARAMSETS)), "three");
    AreaPop(AREA_LINEQUEUE);
    AreaPop(AREA_PARAMSETS);
    EXPECT_EQ(S(AreaTop(AREA_LINEQUEUE)), "two");
    EXPECT_EQ(S(AreaTop(AREA_PARAMSETS)), "two");
    TempMarkT mark = TempMark();
    // Taking moves the text out of the area onto the temporary stack, so it stays readable after
    // its slot is gone and is freed by the next release.
    EXPECT_EQ(S(AreaTake(AREA_LINEQUEUE)), "two");
    EXPECT_EQ(TempMark(), mark + 1);
    EXPECT_EQ(AreaCount(AREA_LINEQUEUE), 1);
    EXPECT_EQ(AreaCount(AREA_GROUPS), 2 + 1);  // groups 30 to 38 together
    AreaPush(AREA_PARAMSETS, StrLit("x"));
    AreaPush(AREA_PARAMSETS, StrLit("y"));
    // Truncating keeps the oldest slots: of "one", "two", "x" and "y" just "one" remains.
    AreaTruncate(AREA_PARAMSETS, 1);
    EXPECT_EQ(AreaCount(AREA_PARAMSETS), 1);
    EXPECT_EQ(S(AreaTop(AREA_PARAMSETS)), "one");
    AreaPop(AREA_PARAMSETS);
    AreaPop(AREA_PARAMSETS);  // empty: nothing happens
    EXPECT_EQ(AreaCount(AREA_PARAMSETS), 0);
    EXPECT_EQ(S(AreaTake(AREA_PARAMSETS)), "");
    // An empty group gives an empty text, but a bad group number gives an undefined value that
    // carries the status.
    EXPECT_EQ(StrStatus(AreaTake(45)), STROUTBOUND);
}

TEST_F(MemoryTest, DeleteMovesLaterSlotsDown) {
    for (const char* s : {"a", "b", "c"}) AreaPush(25, StrFromC(s));
    AreaPush(26, StrLit("next group"));
    u16 bytes = AreaStatistics().usedBytes;
    AreaDelete(25, 1);
    EXPECT_EQ(AreaCount(25), 2);
    EXPECT_EQ(S(AreaGet(25, 0)), "a");
    EXPECT_EQ(S(AreaGet(25, 1)), "c");
    EXPECT_EQ(S(AreaGet(26, 0)), "next group");
    EXPECT_EQ(AreaStatistics().usedBytes, bytes - 1);
    AreaDelete(25, 5);  // beyond the count: the group ends with exactly 5 slots
    EXPECT_EQ(AreaCount(25), 5);
    EXPECT_EQ(S(AreaGet(25, 1)), "c");
    AreaDelete(27, 0);  // an empty group stays empty
    EXPECT_EQ(AreaCount(27), 0);
}

// --- memory blocks ---

TEST_F(MemoryTest, BlocksAreZeroedGuardedAndOwned) {
    // The runtime's own blocks count as live too, so the checks compare with this starting value
    // instead of zero.
    u16 live = BlockLiveCount();
    char* p = static_cast<char*>(BlockAlloc(7, 10));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, 10), std::string(10, '\0'));
    // The guard follows directly after the 10 requested bytes without any rounding, so even a
    // single byte written past the end changes it.
    EXPECT_EQ(std::memcmp(p + 10, "\0!!\0", 4), 0);
    EXPECT_EQ(BlockLiveCount(), live + 1);
    EXPECT_EQ(BlockFree(8, p), INTERNALERROR);  // wrong owner: kept
    // A block is known by its exact start address; a pointer into its middle is not found.
    EXPECT_EQ(BlockFree(7, p + 1), MEMORYALLOCERR);
    p[10] = 'X';                                 // one byte past the end
    EXPECT_EQ(BlockFree(7, p), MEMORYOVERFLOW);  // kept
    EXPECT_EQ(BlockLiveCount(), live + 1);
    // A damaged block stays in the table, so restoring the guard byte makes it freeable again.
    p[10] = '\0';
    EXPECT_EQ(BlockFree(7, p), 0);
    EXPECT_EQ(BlockLiveCount(), live);
    // Once freed, the address is no longer in the table, so a second free is reported instead of
    // carried out.
    EXPECT_EQ(BlockFree(7, p), MEMORYALLOCERR);
    EXPECT_EQ(BlockFree(7, nullptr), MEMORYALLOCERR);
}

TEST_F(MemoryTest, BlockEntriesFillAndWrites) {
    u16 index = BlockAllocFill(12, 6, 'a');
    ASSERT_NE(index, 0xffff);
    BlockEntryInfo info;
    ASSERT_EQ(BlockEntry(index, &info), 0);
    EXPECT_EQ(info.owner, 12);
    EXPECT_EQ(info.size, 6u);
    char* p = static_cast<char*>(info.pointer);
    EXPECT_EQ(std::string(p, 6), "aaaaaa");
    // The table has 64 entries, so 63 is the last valid index.
    EXPECT_EQ(BlockEntry(64, &info), BADINPUTDATA);
    // Offset plus length may reach the size but not pass it: 4 + 2 = 6 fits, 5 + 2 = 7 does not.
    EXPECT_EQ(BlockWrite(p, 4, StrLit("xy")), 0);
    EXPECT_EQ(std::string(p, 6), "aaaaxy");
    EXPECT_EQ(BlockWrite(p, 5, StrLit("xy")), DATAOUTBOUND);
    // The pointer must be the start of the block; p + 1 is refused although the byte would fit.
    EXPECT_EQ(BlockWrite(p + 1, 0, StrLit("x")), DATAOUTBOUND);
    EXPECT_EQ(BlockFree(12, p), 0);
}

TEST_F(MemoryTest, ResizeCopiesAndFreesTheOldBlock) {
    char* p = static_cast<char*>(BlockAlloc(13, 8));
    std::memcpy(p, "abcdefgh", 8);
    u16 live = BlockLiveCount();
    // The third argument is the number of bytes to carry over and the fourth the new size; 6 bytes
    // into 4 copies just 4. The live count stays the same because the old block is freed once the
    // new one exists.
    char* q = static_cast<char*>(BlockResize(13, p, 6, 4));  // bounded by the new size
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::string(q, 4), "abcd");
    EXPECT_EQ(BlockLiveCount(), live);
    // Growing copies the 4 old bytes and leaves the rest zero, which the fifth byte shows.
    char* r = static_cast<char*>(BlockResize(13, q, 4, 16));
    EXPECT_EQ(std::string(r, 5), std::string("abcd\0", 5));
    // On failure r is still valid and still owned by 13, so a caller must not overwrite its
    // pointer with the result before testing it.
    EXPECT_EQ(BlockResize(14, r, 4, 32), nullptr);  // wrong owner: the old block stays
    EXPECT_EQ(BlockLiveCount(), live);
    EXPECT_EQ(BlockFree(13, r), 0);
}

TEST_F(MemoryTest, BlockBufferAppendsAlignedAndSticks) {
    BlockBuffer b = BlockBufferInit(19, 12);
    ASSERT_EQ(b.status, 0);
    char* first = BlockBufferAppend(b, StrLit("abc"), false);
    // The aligned append rounds the used 3 bytes up to 4 before writing, so used becomes 4 + 2 =
    // 6.
    char* second = BlockBufferAppend(b, StrLit("de"), true);
    EXPECT_EQ(first, b.pointer);
    EXPECT_EQ(second, b.pointer + 4);
    EXPECT_EQ(b.used, 6);
    // 6 + 7 = 13 bytes exceed the 12 available. The status stays set from here on, which is why
    // even the single "x" is refused, although it would fit.
    EXPECT_EQ(BlockBufferAppend(b, StrLit("1234567"), false), nullptr);
    EXPECT_EQ(b.status, DATAOUTBOUND);
    EXPECT_EQ(BlockBufferAppend(b, StrLit("x"), false), nullptr);  // sticky
    EXPECT_EQ(b.used, 6);
    EXPECT_EQ(BlockFree(19, b.pointer), 0);
}

TEST_F(MemoryTest, FullTableRefuses) {
    while (BlockLiveCount() < 64) ASSERT_NE(BlockAlloc(21, 1), nullptr);
    // The 64 entries include the stack and area blocks, so fewer than 64 allocations by the test
    // fill the table.
    EXPECT_EQ(BlockAlloc(21, 1), nullptr);
    EXPECT_EQ(BlockAllocFill(21, 1, 0), 0xffff);
}

TEST_F(MemoryTest, ShutdownReportsTheLastLiveBlock) {
    ASSERT_EQ(CoreMemoryReset(), 0);  // only the stack and the area
    // A second init over live structures is answered with a warning status and leaves them in use.
    EXPECT_EQ(BlockTableInit(), UNDEFWARNING);
    EXPECT_EQ(AreaInit(), UNDEFWARNING);
    void* leak = BlockAlloc(20, 16);
    // The result is the owner class of the block still live, here 20, not an error code.
    EXPECT_EQ(AreaShutdown(), 20);  // nothing freed
    EXPECT_TRUE(AreaReady());
    EXPECT_EQ(BlockFree(20, leak), 0);
    // With no other block live, the shutdown takes the stack and the block table down together
    // with the area.
    EXPECT_EQ(AreaShutdown(), 0);
    EXPECT_FALSE(AreaReady());
    EXPECT_FALSE(TempReady());
    EXPECT_EQ(BlockLiveCount(), 0);
    // Without the structures, reads are empty, writes fail and marks do nothing.
    EXPECT_EQ(S(AreaGet(0, 0)), "");
    EXPECT_EQ(AreaSet(0, 0, StrLit("x")), STROUTBOUND);
    EXPECT_EQ(TempMark(), 0xffff);
    EXPECT_EQ(StrStatus(StrCopy(StrLit("x"))), OUTOFMEMORY);
    EXPECT_EQ(AreaShutdown(), 0);
}

TEST_F(MemoryTest, ForcedBlockShutdownFreesEverything) {
    ASSERT_EQ(CoreMemoryReset(), 0);
    BlockAlloc(10, 100);
    EXPECT_EQ(BlockShutdown(false), 10);
    EXPECT_TRUE(TempReady());
    // The forced call still reports owner 10 but frees everything, including the stack and the
    // area.
    EXPECT_EQ(BlockShutdown(true), 10);
    EXPECT_FALSE(TempReady());
    EXPECT_FALSE(AreaReady());
    EXPECT_EQ(BlockShutdown(false), 0);
}

// A live block whose owner class is 0 is still live: an unforced shutdown frees nothing.
TEST_F(MemoryTest, UnforcedShutdownKeepsABlockOfOwnerZero) {
    ASSERT_EQ(CoreMemoryReset(), 0);
    void* block = BlockAlloc(0, 16);
    ASSERT_NE(block, nullptr);
    // The owner class is also the result, so 0 here looks just like a completed shutdown;
    // TempReady and AreaReady show that nothing was freed.
    EXPECT_EQ(BlockShutdown(false), 0);
    EXPECT_TRUE(TempReady());
    EXPECT_TRUE(AreaReady());
    EXPECT_EQ(BlockFree(0, block), 0);
}

TEST_F(MemoryTest, ResetGivesFreshStructuresOverOldOnes) {
    AreaSet(14, 0, StrLit("old"));
    TempPush(StrLit("old"));
    BlockAlloc(10, 100);
    // No shutdown comes first: the reset must also drop the block still held by owner 10, or the
    // live count below would be 4.
    ASSERT_EQ(CoreMemoryReset(64), 0);
    EXPECT_EQ(AreaCount(14), 0);
    EXPECT_EQ(TempMark(), 0);
    // One argument sets both limits: 64 gives 64 KiB of text and 64 marks.
    EXPECT_EQ(TempStatistics().dataSize, 64u * 1024);
    EXPECT_EQ(TempStatistics().maxMarks, 64);
    EXPECT_EQ(BlockLiveCount(), 3);  // stack data, mark table, area
    EXPECT_EQ(BlockTempSize(), 64);
}

}  // namespace

// In debug builds the temporary stack and the string area check their own consistency when
// they are used, so a corrupted control record ends the run at once instead of spreading.
TEST(MemoryInvariantDeathTest, CorruptedRecordsEndTheRun) {
#ifdef NDEBUG
    GTEST_SKIP() << "invariants are checked in debug builds";
#else
    TempFolder folder;
    ASSERT_TRUE(folder.Make("velmora-invariant-"));
    // The statement runs in a child process, so neither the damaged record nor the changed folder
    // reaches the other tests. The push after the damage has to trip the check; if it returned
    // normally, the test would fail.
    EXPECT_EXIT(
        {
            RuntimeReset();
            if (chdir(folder.path().c_str()) != 0) std::_Exit(1);
            TempPush(StrLit("abc"));
            gCoreMemory.temp.cur += 4;  // cur no longer follows the top entry
            TempPush(StrLit("d"));
        },
        ::testing::ExitedWithCode(kAssertExitCode), "TempStrStack: cur is not the top's end");
    // usedBytes is now one more than the sum of the slot lengths, which the next AreaSet has to
    // notice.
    EXPECT_EXIT(
        {
            RuntimeReset();
            if (chdir(folder.path().c_str()) != 0) std::_Exit(1);
            AreaSet(AREA_ENV, 1, StrLit("x"));
            ++gCoreMemory.area.usedBytes;
            AreaSet(AREA_ENV, 2, StrLit("y"));
        },
        ::testing::ExitedWithCode(kAssertExitCode), "StrArea: slot lengths");
#endif
}
