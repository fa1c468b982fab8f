// registers_test.cpp - the ValueRegister store (growth, widths, deletion, blocks of owner
// class 15), the condition words and 64-bit values, and the HookTable.
#include "core/registers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/core.h"
#include "core/hooks.h"
#include "core/memblock.h"
#include "core/reset.h"
#include "core/status_codes.h"

namespace {

// Exercises numbered registers, which are arrays of equal-width elements each held in its own
// memory block, and the table of handler hooks. RegisterSet creates a register on first use, fixes
// its width and grows it as needed; WordSet and Value64Set store through the same registers, so
// RegisterInfo can check their effect. The fixture's RuntimeReset supplies a ready directory with
// no elements. The hook tests have no fixture and clear the table themselves with HookReset.
class RegistersTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(RuntimeReset(), 0); }
};

// Walks the block table until BlockEntry returns non-zero. An entry with a null pointer is skipped
// but does not end the walk.
u16 RegisterBlocks() {
    u16 count = 0;
    BlockEntryInfo info;
    for (u16 i = 0; BlockEntry(i, &info) == 0; ++i) {
        if (info.pointer != nullptr && info.owner == OWNER_REGISTERS) ++count;
    }
    return count;
}

TEST_F(RegistersTest, SetCreatesGrowsWithZeroesAndKeepsTheWidth) {
    EXPECT_TRUE(RegisterReady());
    for (u16 n = 0; n < 44; ++n) WordSet(n, static_cast<i16>(n + 100));
    // Selector 0 of RegisterInfo gives the element count and 1 the width in bytes.
    EXPECT_EQ(RegisterInfo(REG_WORDS, 0), 44);
    i16 v = 7;
    // Writing index 50 takes the count from 44 to 51; the skipped elements 44 to 49 must read as
    // zero.
    void* p = RegisterSet(REG_WORDS, 50, &v, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, RegisterGet(REG_WORDS, 50));
    EXPECT_EQ(RegisterInfo(REG_WORDS, 0), 51);
    EXPECT_EQ(RegisterInfo(REG_WORDS, 1), 2);
    for (u16 n = 44; n < 50; ++n) EXPECT_EQ(WordGet(n), 0) << n;
    EXPECT_EQ(WordGet(43), 143);
    EXPECT_EQ(WordGet(50), 7);
    // WordGet gives 0 for a missing element as well as for a stored zero; only the null from
    // RegisterGet tells them apart.
    EXPECT_EQ(WordGet(51), 0);  // beyond the count
    EXPECT_EQ(RegisterGet(REG_WORDS, 51), nullptr);
}

// WordSet(3) makes four elements of 2 bytes. A 4-byte write must fail both inside the count, at 3,
// and beyond it, at 10; the count staying at 4 shows that the second attempt was refused before
// growing.
TEST_F(RegistersTest, WidthMismatchFailsAndChangesNothing) {
    WordSet(3, 9);
    i32 wide = 12345;
    EXPECT_EQ(RegisterSet(REG_WORDS, 3, &wide, 4), nullptr);
    EXPECT_EQ(RegisterSet(REG_WORDS, 10, &wide, 4), nullptr);
    EXPECT_EQ(RegisterInfo(REG_WORDS, 0), 4);
    EXPECT_EQ(WordGet(3), 9);
}

TEST_F(RegistersTest, MissingRegistersAndBadArguments) {
    EXPECT_EQ(RegisterGet(3, 0), nullptr);
    EXPECT_EQ(RegisterGet(REG_COUNT, 0), nullptr);
    u8 byte = 1;
    EXPECT_EQ(RegisterSet(REG_COUNT, 0, &byte, 1), nullptr);
    // A width of zero is refused, and the checks below show that no register came into being.
    EXPECT_EQ(RegisterSet(3, 0, &byte, 0), nullptr);
    EXPECT_EQ(RegisterDelete(3, 0), STRUCTMEMERROR);
    EXPECT_EQ(RegisterInfo(3, 0), 0);
    EXPECT_EQ(RegisterInfo(3, 1), 0);
}

TEST_F(RegistersTest, DeleteMovesLaterElementsDownAndTheLastFreesTheRegister) {
    struct Rec {
        char name[12];
    };
    const char* names[] = {"ZERO", "ONE", "TWO"};
    for (u16 i = 0; i < 3; ++i) {
        Rec r{};
        std::strcpy(r.name, names[i]);
        ASSERT_NE(RegisterSet(REG_SCREEN_DEFS, i, &r, sizeof r), nullptr);
    }
    // Counted while the register still exists, so that one block fewer is expected once it is
    // freed.
    u16 blocks = RegisterBlocks();
    // With three elements, index 3 is the first invalid one.
    EXPECT_EQ(RegisterDelete(REG_SCREEN_DEFS, 3), STRUCTMEMERROR);
    EXPECT_EQ(RegisterDelete(REG_SCREEN_DEFS, 0), 0);
    EXPECT_EQ(RegisterInfo(REG_SCREEN_DEFS, 0), 2);
    EXPECT_STREQ(static_cast<Rec*>(RegisterGet(REG_SCREEN_DEFS, 0))->name, "ONE");
    EXPECT_STREQ(static_cast<Rec*>(RegisterGet(REG_SCREEN_DEFS, 1))->name, "TWO");
    // Regrowing after a delete gives a zero element, not the moved-out bytes.
    u8 zero[12] = {};
    // A null source stores a zero element. The count goes from 2 to 4, and index 2 is where "TWO"
    // stood before the delete moved it down, so leftover bytes would show up there.
    ASSERT_NE(RegisterSet(REG_SCREEN_DEFS, 3, nullptr, sizeof(Rec)), nullptr);
    EXPECT_EQ(std::memcmp(RegisterGet(REG_SCREEN_DEFS, 2), zero, sizeof zero), 0);
    // Each delete moves the next element to index 0, so the same index works four times; the last
    // one frees the register.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RegisterDelete(REG_SCREEN_DEFS, 0), 0);
    EXPECT_EQ(RegisterInfo(REG_SCREEN_DEFS, 0), 0);
    EXPECT_EQ(RegisterBlocks(), blocks - 1);  // the register's block went back
    // A freed register may come back with another width.
    u16 w = 1;
    EXPECT_NE(RegisterSet(REG_SCREEN_DEFS, 0, &w, 2), nullptr);
}

TEST_F(RegistersTest, RegistersLiveInOwner15BlocksAndFreeAllReturnsThem) {
    EXPECT_EQ(RegisterBlocks(), 1);  // the directory
    WordSet(0, 1);
    Value64Set(2, 5);
    // The directory plus one block each for the words and the 64-bit values.
    EXPECT_EQ(RegisterBlocks(), 3);
    RegisterFree(REG_FIXED);
    EXPECT_EQ(Value64Get(2), 0);
    EXPECT_EQ(RegisterBlocks(), 2);
    RegisterFreeAll();
    EXPECT_FALSE(RegisterReady());
    EXPECT_EQ(RegisterBlocks(), 0);
    i16 one = 1;
    // Once the directory is gone a set fails and does not bring it back; RegisterCreate has to
    // come first.
    EXPECT_EQ(RegisterSet(REG_WORDS, 0, &one, 2), nullptr);
    EXPECT_EQ(WordGet(0), 0);
    EXPECT_EQ(RegisterCreate(), 0);
    EXPECT_TRUE(RegisterReady());
}

TEST_F(RegistersTest, WordBitsAndValues) {
    // The masks act on bits: 8 and 2 make 10, and clearing 8 leaves 2. Clearing 6 then gives 0
    // although its bit 4 was never set. A mask of 0 changes nothing and returns 0 even when asked
    // to set.
    EXPECT_EQ(WordFlag(SV_SCRSTAT, 8, true), 1);
    EXPECT_TRUE(WordTest(SV_SCRSTAT, 8));
    EXPECT_EQ(WordFlag(SV_SCRSTAT, 2, true), 1);
    EXPECT_EQ(WordGet(SV_SCRSTAT), 10);
    EXPECT_EQ(WordFlag(SV_SCRSTAT, 8, false), 0);
    EXPECT_EQ(WordGet(SV_SCRSTAT), 2);
    EXPECT_EQ(WordFlag(SV_SCRSTAT, 6, false), 0);
    EXPECT_EQ(WordFlag(SV_SCRSTAT, 0, true), 0);
    EXPECT_FALSE(WordTest(SV_SCRSTAT, 0xffff));
    WordSet(SV_TRACE, -1);
    EXPECT_EQ(WordGet(SV_TRACE), -1);
    // -1 has all 16 bits set, so the sign bit must be testable like any other.
    EXPECT_TRUE(WordTest(SV_TRACE, 0x8000));

    EXPECT_EQ(Value64Get(0), 0);
    // The value needs more than 32 bits, so a narrower store would lose part of it. Index 3 also
    // brings the count to 4.
    Value64Set(3, -9000000000000LL);
    EXPECT_EQ(Value64Get(3), -9000000000000LL);
    EXPECT_EQ(RegisterInfo(REG_FIXED, 1), 8);
    EXPECT_EQ(RegisterInfo(REG_FIXED, 0), 4);
}

TEST_F(RegistersTest, RuntimeResetGivesFreshRegisters) {
    WordSet(5, 42);
    ASSERT_EQ(RuntimeReset(), 0);
    EXPECT_EQ(WordGet(5), 0);
    // A word of 0 proves little, since a missing one reads the same; the count of 0 shows that the
    // register itself is gone.
    EXPECT_EQ(RegisterInfo(REG_WORDS, 0), 0);
}

void HandlerA() {}
void HandlerB() {}

// Entries 0 to 24 are valid. HookSet returns the index it filled, or 255 when the index is out of
// range.
TEST(HooksTest, TwentyFiveEntries) {
    HookReset();
    EXPECT_EQ(HookSet(0, HandlerA), 0);
    EXPECT_EQ(HookSet(24, HandlerB), 24);
    EXPECT_EQ(HookSet(25, HandlerA), 255);
    EXPECT_EQ(HookSet(30, HandlerA), 255);
    EXPECT_EQ(HookGet(0), HandlerA);
    EXPECT_EQ(HookGet(24), HandlerB);
    EXPECT_EQ(HookGet(30), nullptr);
    EXPECT_EQ(HookGet(HOOK_HELP), nullptr);
    RuntimeReset();
    EXPECT_EQ(HookGet(0), nullptr);
    EXPECT_EQ(HookGet(24), nullptr);
}

// The 7 ties the first slot to entry 7 of the numbered table. The second has no number but is
// still in the slot list, so one reset empties both.
Hook<int(int)> NumberedSlot{"numbered test slot", 7};
Hook<int(int)> PlainSlot{"plain test slot"};

TEST(HooksTest, TypedSlotsShareTheTableAndOneReset) {
    HookReset();
    EXPECT_FALSE(NumberedSlot);
    // An empty slot returns the first argument of call_or, here -1; a filled one ignores it and
    // calls the handler, so PlainSlot below gives 4 * 2 = 8.
    EXPECT_EQ(NumberedSlot.call_or(-1, 3), -1);
    NumberedSlot.set([](int x) { return x + 1; });
    PlainSlot.set([](int x) { return x * 2; });
    EXPECT_EQ(NumberedSlot(1), 2);
    EXPECT_EQ(PlainSlot.call_or(0, 4), 8);
    EXPECT_NE(HookGet(7), nullptr);  // the numbered slot is the table's entry 7
    bool found = false;
    for (u16 i = 0; i < HookSlotCount(); ++i) found = found || HookSlotAt(i) == &PlainSlot;
    EXPECT_TRUE(found);
    RuntimeReset();
    EXPECT_FALSE(NumberedSlot);
    EXPECT_FALSE(PlainSlot);
    EXPECT_EQ(HookGet(7), nullptr);
}

}  // namespace
