// sortlist_test.cpp - sorted lists: order, stability, unique keys, cursor moves, growth,
// handle checks, and SortText.
#include "expr/sortlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/core.h"
#include "core/memblock.h"
#include "core/reset.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "support/str_text.h"

namespace {

// Drives sorted lists from SortListNew through adds, cursor moves and reads to SortListFree, then
// covers the one-call SortText. The caller holds the SortList struct: adds and moves take its
// address and update fields such as count and cursor, while SortListGet takes it by value. A call
// answers 0 on success and a code otherwise, and a refused read gives an undefined value. SetUp
// resets the runtime, so a test can compare block counts and temp marks before and after its own
// calls.
class SortListTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(RuntimeReset(), 0); }

    // Every item from the first to the last, joined with "|".
    static std::string Items(SortList list) {
        // The parameter is a copy, so these moves shift the copy's cursor and leave the caller's
        // where it was. An empty list skips the loop and gives "".
        std::string all;
        for (u16 i = 0; i < list.count; ++i) {
            EXPECT_EQ(SortListMove(&list, i == 0 ? SORT_TOP : SORT_NXT), 0);
            all += (i ? "|" : "") + S(SortListGet(list));
        }
        return all;
    }
};

// Without SORT_TRIM the results stay padded to the widest item, so "bb,a,ccc" gives three items of
// three characters. An empty item becomes blanks too: in "b,,a" it is one blank, which sorts
// before "a".
TEST_F(SortListTest, SortText) {
    struct Case {
        const char* text;
        u16 flags;
        const char* sorted;
    } cases[] = {
        {"b,a,c", 0, "a,b,c"},
        {"b,a,c", SORT_DESCENDING, "c,b,a"},
        {"a,b,a", SORT_UNIQUE, "a,b"},
        {"bb,a,ccc", SORT_TRIM, "a,bb,ccc"},
        {"bb,a,ccc", 0, "a  ,bb ,ccc"},
        {"", 0, ""},
        {"x", 0, "x"},
        {"b,,a", 0, " ,a,b"},
        {"'b,c',a", 0, "'b,c',a    "},  // a quoted separator does not split
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(SortText(StrFromC(c.text), c.flags)), c.sorted) << c.text;
    // The zero byte is the separator here, so both the input and the expected text need an
    // explicit length of 3; a C string would end after its first letter.
    const char nul[] = {'b', '\0', 'a'};
    EXPECT_EQ(S(SortText(StrMake(nul, 3), SORT_NULSEP)), std::string("a\0b", 3));
}

TEST_F(SortListTest, SortTextLeavesNoBlockAndOneResult) {
    u16 blocks = BlockLiveCount();
    TempMarkT mark = TempMark();
    SortText(StrLit("c,b,a"), 0);
    // The mark rises by one because only the result stays on the temporary stack; the blocks used
    // while sorting must be gone by then.
    EXPECT_EQ(TempMark(), mark + 1);
    EXPECT_EQ(BlockLiveCount(), blocks);
}

TEST_F(SortListTest, OrdersByKeyAndKeepsEqualKeysInInsertionOrder) {
    SortList list;
    ASSERT_EQ(SortListNew(1, 4, 0, &list), 0);  // widths in either order
    EXPECT_EQ(list.itemWidth, 4);
    EXPECT_EQ(list.keyWidth, 1);
    for (const char* item : {"b1", "a1", "b0", "a2"})
        ASSERT_EQ(SortListAdd(&list, StrFromC(item)), 0);
    // The key is the first character only, so "b1" and "b0" tie and keep the order in which they
    // were added. Comparing whole items would put "b0" first.
    EXPECT_EQ(Items(list), "a1  |a2  |b1  |b0  ");
    EXPECT_EQ(SortListFree(&list), 0);

    ASSERT_EQ(SortListNew(2, 2, SORT_DESCENDING, &list), 0);
    for (const char* item : {"b", "c", "a", "c"}) ASSERT_EQ(SortListAdd(&list, StrFromC(item)), 0);
    EXPECT_EQ(Items(list), "c |c |b |a ");
    SortListFree(&list);

    ASSERT_EQ(SortListNew(3, 0, 0, &list), 0);  // no key: insertion order
    for (const char* item : {"z", "y", "x"}) ASSERT_EQ(SortListAdd(&list, StrFromC(item)), 0);
    EXPECT_EQ(Items(list), "z  |y  |x  ");
    SortListFree(&list);
}

TEST_F(SortListTest, RefusalsLeaveTheListUnchanged) {
    SortList list;
    ASSERT_EQ(SortListNew(3, 2, SORT_UNIQUE, &list), 0);
    // The unique key is the first two characters: "ab2" collides with "ab1" although the items
    // differ. "abcd" is longer than the item width of 3, and an undefined value hands back its own
    // status, 145.
    ASSERT_EQ(SortListAdd(&list, StrLit("ab1")), 0);
    EXPECT_EQ(SortListAdd(&list, StrLit("ab2")), kSortDuplicate);
    EXPECT_EQ(SortListAdd(&list, StrLit("abcd")), 163);
    EXPECT_EQ(SortListAdd(&list, StrUndefined(145)), 145);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(Items(list), "ab1");
    SortListFree(&list);
}

TEST_F(SortListTest, CursorMoves) {
    SortList list;
    ASSERT_EQ(SortListNew(1, 1, 0, &list), 0);
    EXPECT_EQ(SortListMove(&list, SORT_TOP), kSortPastEnd);  // empty list
    EXPECT_EQ(list.cursor, 0);
    EXPECT_EQ(S(SortListGet(list)), "");
    for (const char* item : {"c", "a", "b"}) SortListAdd(&list, StrFromC(item));
    EXPECT_EQ(SortListMove(&list, SORT_BOT), 0);
    EXPECT_EQ(S(SortListGet(list)), "c");
    EXPECT_EQ(SortListMove(&list, SORT_NXT), kSortPastEnd);
    EXPECT_EQ(S(SortListGet(list)), "c");  // stays on the last item
    EXPECT_EQ(SortListMove(&list, SORT_TOP), 0);
    EXPECT_EQ(SortListMove(&list, SORT_PRV), kSortPastEnd);
    // The cursor is not the rank in sorted order: "a" comes first in the list, yet it was the
    // second item added and the cursor reads 2.
    EXPECT_EQ(list.cursor, 2);
    EXPECT_EQ(SortListMove(&list, 36), 0);  // the move codes of "top" and "next" too
    EXPECT_EQ(SortListMove(&list, 16), 0);
    EXPECT_EQ(SortListMove(&list, 1234), 0);  // other commands leave the cursor
    EXPECT_EQ(list.cursor, 1);
    // Commands match in either case, as short or full words and with blanks around them; an
    // unknown word gives 0.
    EXPECT_EQ(SortListCommand(StrLit("next")), SORT_NXT);
    EXPECT_EQ(SortListCommand(StrLit(" Bottom ")), SORT_BOT);
    EXPECT_EQ(SortListCommand(StrLit("prv")), SORT_PRV);
    EXPECT_EQ(SortListCommand(StrLit("FND")), 0);
    SortListFree(&list);
}

TEST_F(SortListTest, GrowsBeyondItsFirstBlock) {
    SortList list;
    ASSERT_EQ(SortListNew(3, 3, 0, &list), 0);
    // Counting down makes each new item the smallest so far, so it always goes in at the front.
    // The leading zeros make text order agree with number order.
    for (int i = 599; i >= 0; --i) {
        char item[4];
        std::snprintf(item, sizeof item, "%03d", i);
        ASSERT_EQ(SortListAdd(&list, StrMake(item, 3)), 0) << i;
    }
    EXPECT_EQ(list.count, 600);
    EXPECT_GE(list.capacity, 600);
    ASSERT_EQ(SortListMove(&list, SORT_TOP), 0);
    EXPECT_EQ(S(SortListGet(list)), "000");
    ASSERT_EQ(SortListMove(&list, SORT_BOT), 0);
    EXPECT_EQ(S(SortListGet(list)), "599");
    SortListFree(&list);
}

TEST_F(SortListTest, HandlesAreChecked) {
    u16 blocks = BlockLiveCount();
    SortList list;
    ASSERT_EQ(SortListNew(2, 2, 0, &list), 0);
    SortListAdd(&list, StrLit("b"));
    StrValue handle = SortListHandle(list);
    ASSERT_EQ(handle.length, 24);
    SortList copy;
    ASSERT_TRUE(SortListFromHandle(handle, &copy));
    EXPECT_TRUE(SortListValid(copy));
    EXPECT_FALSE(SortListFromHandle(StrLit("short"), &copy));

    // The add changes the list, so a struct copied beforehand no longer matches it and is refused
    // for adding and reading alike.
    SortList stale = list;
    SortListAdd(&list, StrLit("a"));
    EXPECT_FALSE(SortListValid(stale));  // taken before the add
    EXPECT_EQ(SortListAdd(&stale, StrLit("c")), 163);
    EXPECT_FALSE(SortListGet(stale).defined());

    SortList forged;
    char noise[sizeof(SortList)];
    std::memset(noise, 0x5a, sizeof noise);
    // Noise of the right size still converts, so a successful SortListFromHandle says nothing
    // about the list; SortListValid decides that.
    ASSERT_TRUE(SortListFromHandle(StrMake(noise, sizeof noise), &forged));
    EXPECT_FALSE(SortListValid(forged));
    EXPECT_EQ(SortListAdd(&forged, StrLit("x")), 163);
    EXPECT_EQ(SortListMove(&forged, SORT_TOP), 163);

    // The copy keeps the struct as it was before the free, which lets the second free be tried
    // with the old contents.
    SortList freed = list;
    EXPECT_EQ(SortListFree(&list), 0);
    EXPECT_EQ(BlockLiveCount(), blocks);
    EXPECT_EQ(SortListFree(&freed), 163);  // a second free is refused
    EXPECT_FALSE(SortListGet(freed).defined());
}

}  // namespace
