// strlist_test.cpp - separated lists (field walk, words, field edits, union, split, ranges),
// parameter texts, packed arrays and the bounded StrBuffer.
#include "core/strlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/tempstack.h"
#include "support/mark_rule.h"
#include "support/str_text.h"

namespace {

// Checks the list functions mostly through tables that put a small text beside its expected
// result. Fields are numbered from 1, and a search for a field answers 0 when nothing matches.
// Some functions return views into the text they were given, others push an entry on the temporary
// stack, and a mark taken before the call shows which. That stack is shared by the tests, so it is
// set up anew before each one, and most tests can leave their results on it.
class StrListTest : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no list function runs on a
    // runtime that failed to reset.
    void SetUp() override { ASSERT_EQ(RuntimeReset(), 0); }
};

struct CountCase {
    const char* list;
    char sep;
    u16 count;
};

// The count is the number of separators outside quotes plus one: "a b  c" has three spaces and so
// four fields, the third of them empty. The empty text is the exception and has no field.
TEST_F(StrListTest, FieldCountIgnoresQuotedSeparators) {
    const CountCase cases[] = {
        {"", ',', 0},          {"a", ',', 1},           {",", ',', 2},   {"a,b,", ',', 3},
        {"a,'b,c',d", ',', 3}, {"a,\"b,c\",d", ',', 3}, {"a;b", ',', 1}, {"a b  c", ' ', 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListFieldCount(StrFromC(c.list), c.sep), c.count) << c.list;
    // An undefined list counts 0 just like an empty one, so a caller that must tell them apart has
    // to look at the status.
    EXPECT_EQ(ListFieldCount(StrUndefined(163), ','), 0);
    // NUL lists are searched byte-wise: quotes do not hide separators there.
    EXPECT_EQ(ListFieldCount(StrLit("a\0'b\0c'"), '\0'), 3);
}

struct FieldCase {
    const char* list;
    u16 n;
    const char* field;
};

// A number outside the list, 0 included, gives a defined empty text, which looks the same as a
// real empty field. Quotes stay part of the field.
TEST_F(StrListTest, FieldWalk) {
    const FieldCase cases[] = {
        {"a,'b,c',d", 2, "'b,c'"}, {"a,'b,c',d", 3, "d"}, {"a,b", 3, ""},    {"a,b", 0, ""},
        {"a,b,", 3, ""},           {"a,,c", 2, ""},       {"abc", 1, "abc"}, {"", 1, ""},
        {"a,'b,c", 2, "'b,c"},     {"a,'b,c", 3, ""},  // an unclosed quote hides the rest
    };
    for (const auto& c : cases) {
        StrValue f = ListField(StrFromC(c.list), ',', c.n);
        EXPECT_TRUE(f.defined());
        EXPECT_EQ(S(f), c.field) << c.list << " #" << c.n;
    }
    // Addresses show what an empty text cannot: number 0 stops at offset 0 and number 9 at offset
    // 3, the length of the list.
    StrValue list = StrLit("a,b");
    EXPECT_EQ(ListField(list, ',', 0).text, list.text);      // at the start
    EXPECT_EQ(ListField(list, ',', 9).text, list.text + 3);  // at the end
    EXPECT_EQ(ListField(list, ',', 2).text, list.text + 2);  // a view into the list
    EXPECT_EQ(StrStatus(ListField(StrUndefined(145), ',', 1)), 145);
}

struct WordCase {
    const char* list;
    const char* word;
    u16 index;
};

// A match needs the whole field, so "Acc" does not find "Accept". The empty list answers 1 for the
// empty word, although ListFieldCount gives it no fields.
TEST_F(StrListTest, FindWordIsExactAndCaseSensitive) {
    const WordCase cases[] = {
        {"Menu,Accept,AcceptRun", "Accept", 2},
        {"Menu,Accept,AcceptRun", "accept", 0},
        {"Menu,Accept,AcceptRun", "AcceptRun", 3},
        {"Menu,Accept,AcceptRun", "Acc", 0},
        {"a,,c", "", 2},
        {"", "", 1},
        {"a,", "", 0},  // the empty last field after a trailing separator is never matched
        {"ab", "abc", 0},
        {"'x,y',z", "z", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListFindWord(StrFromC(c.list), StrFromC(c.word), ','), c.index)
            << c.list << " / " << c.word;
    // Unlike the defined empty list in the table, an undefined one does not match even the empty
    // word.
    EXPECT_EQ(ListFindWord(StrUndefined(163), StrLit(""), ','), 0);
}

struct SetCase {
    const char* list;
    const char* value;
    // Above 0 it names the field to replace, 0 appends, and below 0 it deletes field -n.
    i16 n;
    const char* result;
};

// Setting field 5 of "a,b" adds separators until x is the fifth field. A deletion takes one
// separator with the field, so "a,b,c" without field 2 is "a,c", and deleting a field that does
// not exist changes nothing.
TEST_F(StrListTest, SetFieldReplacesAppendsAndDeletes) {
    const SetCase cases[] = {
        {"a,b", "x", 5, "a,b,,,x"}, {"a,b", "x", 0, "a,b,x"}, {"", "x", 0, "x"},
        {"a,b,c", "", -2, "a,c"},   {"a,b", "", -1, "b"},     {"a,b,c", "XY", 2, "a,XY,c"},
        {"a,b,c", "", -3, "a,b"},   {"a", "", -1, ""},        {"a,b", "", -3, "a,b"},
        {"", "x", 3, ",,x"},        {"a", "x", 1, "x"},       {"'a,b',c", "z", 2, "'a,b',z"},
        {"a,b,", "", -3, "a,b"},    {",b", "", -1, "b"},      {"'a,b',c", "", -1, "c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(ListSetField(StrFromC(c.list), StrFromC(c.value), ',', c.n)), c.result)
            << c.list << " " << c.n;
    // Clearing first ties the error read below to this one call.
    ClearError();
    // 65534 bytes, one separator and three more bytes make 65538, above the 65535 that a 16-bit
    // length can hold.
    std::string big(65534, 'a');
    EXPECT_EQ(StrStatus(ListSetField(V(big), StrLit("xyz"), ',', 0)), STRINGTOOLONG);
    EXPECT_EQ(LastError().code, STRINGTOOLONG);
    EXPECT_EQ(LastError().errorClass, EC_NONE);
    EXPECT_EQ(StrStatus(ListSetField(StrLit("a"), StrUndefined(159), ',', 1)), 159);
    EXPECT_EQ(StrStatus(ListSetField(StrUndefined(130), StrLit("x"), ',', 1)), 130);
    EXPECT_EQ(S(ListSetField(StrLit("a"), StrUndefined(159), ',', -1)), "");  // delete ignores it
    StrValue nul = ListSetField(StrLit("a\0'b\0c'"), StrLit("X"), '\0', 2);
    // The quote does not hide the NUL, so field 2 was the two bytes 'b. The expected text needs
    // its explicit length of 6, or std::string would stop at the first NUL.
    EXPECT_EQ(S(nul), std::string("a\0X\0c'", 6));
}

// The union keeps the first list and appends what it lacks: from "b;c;c;a;d" only the first c and
// the d are added. The result uses the separator of the first list.
TEST_F(StrListTest, UnionAndExcept) {
    EXPECT_EQ(S(ListUnion(StrLit("a,b"), ',', StrLit("b;c;c;a;d"), ';')), "a,b,c,d");
    // An empty first list must not leave a separator in front of x.
    EXPECT_EQ(S(ListUnion(StrLit(""), ',', StrLit("x;y"), ';')), "x,y");
    EXPECT_EQ(S(ListUnion(StrLit("a"), ',', StrLit(""), ';')), "a");
    EXPECT_EQ(S(ListExcept(StrLit("a,b,c,d"), ',', StrLit("b d"), ' ')), "a,c");
    EXPECT_EQ(S(ListExcept(StrLit("a,b"), ',', StrLit("a,b"), ',')), "");
    // Two fields are appended here, yet the stack may grow by only one entry.
    TempMarkT mark = TempMark();
    ListUnion(StrLit("a"), ',', StrLit("b,c"), ',');
    EXPECT_EQ(TempMark(), mark + 1);
    EXPECT_EQ(StrStatus(ListExcept(StrUndefined(163), ',', StrLit("a"), ',')), 163);
}

TEST_F(StrListTest, SplitGivesViewsOfAllFields) {
    StrValue list = StrLit("one,'t,wo',,four,");
    StrList items = ListSplit(list, ',');
    ASSERT_EQ(items.count, 5);
    // The ends lie on a stack that also holds texts of odd length, so their u16 alignment needs
    // its own check.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(items.ends) % alignof(u16), 0u);
    const char* expected[] = {"one", "'t,wo'", "", "four", ""};
    for (u16 i = 1; i <= 5; ++i) EXPECT_EQ(S(ListItem(items, i)), expected[i - 1]);
    // The items point into the list itself, so its bytes must stay in place as long as the items
    // are used.
    EXPECT_EQ(ListItem(items, 1).text, list.text);
    EXPECT_EQ(S(ListItem(items, 0)), "");
    EXPECT_EQ(S(ListItem(items, 6)), "");
    EXPECT_EQ(ListSplit(StrLit(""), ',').count, 0);
}

// A list of any number of fields that fits in a text splits whole: the fields' ends are kept
// for every field, or for every second, fourth ... field once there are more than 32767.
TEST_F(StrListTest, SplitTakesEveryFieldOfTheLongestText) {
    // 32767 is the last count with every end recorded and 32768 the first with every second one.
    // With one letter per field, 32768 letters and 32767 commas fill exactly 65535 bytes.
    for (u32 fields : {4096u, 32767u, 32768u}) {
        std::string text;
        for (u32 i = 0; i < fields; ++i)
            text += (i == 0 ? "" : ",") + std::string(1, char('a' + i % 26));
        TempMarkT mark = TempMark();
        StrList list = ListSplit(V(text), ',');
        ASSERT_EQ(list.status, 0) << fields;
        ASSERT_EQ(list.count, fields);
        EXPECT_EQ(TempMark(), mark + 1);
        // The step is odd, so the samples alternate between odd and even field numbers and reach
        // both recorded and unrecorded ends.
        for (u32 i = 1; i <= fields; i += 997)
            EXPECT_EQ(S(ListItem(list, static_cast<u16>(i))),
                      std::string(1, char('a' + (i - 1) % 26)));
        // The steps miss the last field, the one with no separator behind it.
        EXPECT_EQ(S(ListItem(list, static_cast<u16>(fields))),
                  std::string(1, char('a' + (fields - 1) % 26)));
        TempRelease(mark);
    }
    std::string commas(65535, ',');  // 65536 empty fields: one more than a count holds
    // A refused split has count 0, so a loop over its items does nothing even if the status is not
    // looked at.
    StrList tooMany = ListSplit(V(commas), ',');
    EXPECT_EQ(tooMany.status, STRINGTOOLONG);
    EXPECT_EQ(tooMany.count, 0);
    std::string longest = commas.substr(1);  // 65535 empty fields, every second one recorded
    StrList all = ListSplit(V(longest), ',');
    ASSERT_EQ(all.count, 65535);
    EXPECT_EQ(all.stride, 2);
    // The last field is empty and lies just past the final comma, so its view must point at the
    // end of the text.
    EXPECT_EQ(ListItem(all, 65535).text, longest.data() + longest.size());
}

TEST_F(StrListTest, FieldNumbersAndLengths) {
    EXPECT_EQ(ListFieldInt(StrLit("a, 12 ,'si',x"), ',', 2), 12);
    // Field 3 is a quoted truth word and counts as 1, while the plain x in field 4 gives 0.
    EXPECT_EQ(ListFieldInt(StrLit("a, 12 ,'si',x"), ',', 3), 1);
    EXPECT_EQ(ListFieldInt(StrLit("a, 12 ,'si',x"), ',', 4), 0);
    // The quotes are not measured: 'abcd' takes six bytes but counts as 4.
    EXPECT_EQ(ListMaxFieldLen(StrLit("ab,'abcd',c"), ',', false), 4);
    EXPECT_EQ(ListMaxFieldLen(StrLit("ab,'abcd',c"), ',', true), 1);
    EXPECT_EQ(ListMaxFieldLen(StrLit(""), ',', false), 0);
}

// Both ends belong to a range, so 20 is found in "10-20" and 21 is not. A single number such as 7
// matches only itself.
TEST_F(StrListTest, FindRange) {
    struct {
        const char* list;
        // 5500000000 does not fit in 32 bits, so a narrower type would lose the value before the
        // search.
        i64 value;
        u16 index;
    } cases[] = {
        {"1-5,7,10-20", 3, 1},
        {"1-5,7,10-20", 7, 2},
        {"1-5,7,10-20", 20, 3},
        {"1-5,7,10-20", 6, 0},
        {"1-5,7,10-20", 21, 0},
        {"5000000000-6000000000", 5500000000, 1},
        {"", 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListFindRange(StrFromC(c.list), c.value), c.index) << c.list << " " << c.value;
}

struct ParamCase {
    const char* text;
    const char* key;
    const char* value;  // null = absent
};

TEST_F(StrListTest, ParamFindNeedsAnItemStart) {
    const ParamCase cases[] = {
        {"prog /RUN:Menu,1 /MODE:ADMIN", "RUN", "Menu,1"},
        {"prog /RUN:Menu,1 /MODE:ADMIN", "UN", nullptr},
        {"prog /RUN:Menu,1 /MODE:ADMIN", "MODE", "ADMIN"},
        {"A=1&B=2", "B", "2"},
        {"A=1&B=2", "A", "1"},
        {"X:a&X=b", "X", "a"},              // ":" is tried before "="
        {"K:'a b:c' L:2", "K", "'a b:c'"},  // the value ends quote-aware
        {"'/K:1' /K:2", "K", "2"},          // keys inside quotes do not count
        {"/K:", "K", ""},
        {"/K", "K", nullptr},
        {"XK:1 K=2", "K", "2"},  // "=" is tried when no "K:" starts an item
        {"K=1&XK:2", "K", "1"},
    };
    for (const auto& c : cases) {
        StrValue text = StrFromC(c.text);
        StrSpan s = ParamFind(text, StrFromC(c.key), false);
        // A null value expects no span at all, whereas "/K:" expects a real position with length
        // 0.
        if (c.value == nullptr) {
            EXPECT_EQ(s.pos, 0xffff) << c.text << " " << c.key;
        } else {
            // This must stop the test, because the next line would otherwise read at offset
            // 0xffff.
            ASSERT_NE(s.pos, 0xffff) << c.text << " " << c.key;
            EXPECT_EQ(std::string(text.text + s.pos, s.length), c.value) << c.text;
        }
    }
    // The B in "XB:2" does not start an item, so the third item is found, and its value runs over
    // the space to the end.
    StrValue nul = StrLit("A:1\0XB:2\0B:3 4");
    StrSpan s = ParamFind(nul, StrLit("B"), true);
    ASSERT_NE(s.pos, 0xffff);
    EXPECT_EQ(std::string(nul.text + s.pos, s.length), "3 4");
    // In a NUL-separated text only a NUL starts an item, and quotes hide nothing.
    EXPECT_EQ(ParamFind(StrLit("A:1 B:2"), StrLit("B"), true).pos, 0xffff);
    StrValue quoted = StrLit("A:'x\0B:2'");
    s = ParamFind(quoted, StrLit("B"), true);
    ASSERT_NE(s.pos, 0xffff);
    EXPECT_EQ(std::string(quoted.text + s.pos, s.length), "2'");
    EXPECT_EQ(ParamFind(StrLit("K:1"), StrLit(""), false).pos, 0xffff);
    EXPECT_EQ(ParamFind(StrLit("a\0K:1"), StrLit("K"), false).pos, 4);  // NUL starts an item too
}

// An unquoted value comes back in upper case from ParamValue and unchanged from ParamRaw. A
// missing key gives an empty text from the first and an undefined value from the second.
TEST_F(StrListTest, ParamValueAndRaw) {
    StrValue text = StrLit("/A:abc /B:'Mixed Case' /%P%:'q'");
    EXPECT_EQ(S(ParamValue(text, StrLit("A"))), "ABC");
    EXPECT_EQ(S(ParamValue(text, StrLit("B"))), "Mixed Case");
    EXPECT_EQ(S(ParamValue(text, StrLit("Z"))), "");
    EXPECT_EQ(S(ParamRaw(text, StrLit("A"))), "abc");
    EXPECT_EQ(S(ParamRaw(text, StrLit("B"))), "Mixed Case");
    EXPECT_EQ(S(ParamRaw(text, StrLit("%P%"))), "'q'");  // taken unchanged
    EXPECT_EQ(StrStatus(ParamRaw(text, StrLit("Z"))), 0xffff);
}

TEST_F(StrListTest, PackedArrays) {
    u16 words[3] = {1, 2, 3};
    // The length is in bytes, 6 for three words, and the value refers to the array itself, so
    // PackedWordSet changes words directly.
    StrValue w{reinterpret_cast<char*>(words), sizeof(words)};
    EXPECT_EQ(PackedWordGet(w, 2), 3);
    // Indexes start at 0 here, and one past the end reads as 0, just like a stored zero.
    EXPECT_EQ(PackedWordGet(w, 3), 0);
    PackedWordSet(w, 1, 0xbeef);
    EXPECT_EQ(words[1], 0xbeef);
    PackedWordSet(w, 3, 9);                    // beyond the count: nothing changes
    PackedWordSet(StrValue{w.text, 5}, 0, 9);  // odd length: nothing changes
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(PackedWordGet(StrValue{w.text, 5}, 0), 0);

    StrValue pairs[2] = {StrLit("x"), StrLit("yz")};
    StrValue p{reinterpret_cast<char*>(pairs), sizeof(pairs)};
    EXPECT_EQ(S(PackedPairGet(p, 1)), "yz");
    EXPECT_FALSE(PackedPairGet(p, 2).defined());
    // Three bytes cannot hold one whole pair, so even index 0 is undefined.
    EXPECT_FALSE(PackedPairGet(StrValue{p.text, 3}, 0).defined());
}

TEST_F(StrListTest, BufferIsBoundedAndSticky) {
    char storage[8];
    // The limit is 6 although the storage has 8 bytes, so a write is refused before the array
    // itself is full.
    StrBuffer b = StrBufferMake(storage, 6);
    EXPECT_EQ(S(StrBufferWrite(b, StrLit("abc"), 0xffff)), "abc");
    EXPECT_EQ(S(StrBufferWrite(b, StrLit("de"), 0xffff)), "de");
    EXPECT_EQ(S(StrBufferWrite(b, StrLit("X"), 1)), "X");
    EXPECT_EQ(S(StrBufferValue(b)), "aXcde");  // an earlier write keeps used
    // 5 used bytes plus 2 would make 7, above the limit of 6, and the write is refused whole
    // instead of being cut to "f".
    StrValue r = StrBufferWrite(b, StrLit("fg"), 0xffff);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(b.status, STRCONCATERR);
    EXPECT_EQ(S(StrBufferValue(b)), "aXcde");                     // nothing written
    // One byte would still fit, so only the status left by the failed write can refuse it.
    EXPECT_EQ(StrBufferWrite(b, StrLit("f"), 0xffff).length, 0);  // sticky
    EXPECT_EQ(b.used, 5);
    StrBuffer u = StrBufferMake(storage, 6);
    EXPECT_EQ(StrBufferWrite(u, StrUndefined(145), 0xffff).length, 0);
    EXPECT_EQ(u.status, 145);  // an undefined value fails the buffer too
    EXPECT_EQ(StrBufferWrite(u, StrLit("a"), 0).length, 0);
    EXPECT_EQ(u.used, 0);
    StrBuffer none = StrBufferMake(nullptr, 10);
    EXPECT_EQ(StrBufferWrite(none, StrLit("a"), 0xffff).length, 0);
    EXPECT_EQ(none.status, STRCONCATERR);
}

// Every temporary-making list operation leaves exactly one new entry above the caller's mark,
// also for an empty result; the views and numbers leave none.
TEST_F(StrListTest, TemporariesLeaveOneEntryAndViewsNone) {
    const StrValue list = StrLit("a,'b,c',d");
    const StrValue params = StrLit("/A:x /B:'y'");
    // The empty results matter here: removing a list from itself, splitting an empty text and
    // asking for the missing key Z must each still leave their entry.
    const Operations temporaries = {
        [&] { ListSetField(list, StrLit("z"), ',', 2); },
        [&] { ListSetField(list, StrLit(""), ',', -9); },  // nothing deleted: a copy
        [&] { ListSetField(list, StrLit("z"), ',', 7); },
        [&] { ListUnion(list, ',', StrLit("d;e;f"), ';'); },
        [&] { ListExcept(list, ',', StrLit("a"), ','); },
        [&] { ListExcept(list, ',', list, ','); },
        [&] { ListSplit(list, ','); },
        [&] { ListSplit(StrLit(""), ','); },
        [&] { ParamValue(params, StrLit("A")); },
        [&] { ParamValue(params, StrLit("Z")); },
        [&] { ParamRaw(params, StrLit("B")); },
    };
    const Operations views = {
        [&] { ListField(list, ',', 2); },
        [&] { ListFieldCount(list, ','); },
        [&] { ListFindWord(list, StrLit("d"), ','); },
        [&] { ListFieldInt(StrLit("x,'si'"), ',', 2); },
        [&] { ListMaxFieldLen(list, ',', true); },
        [&] { ListFindRange(StrLit("1-3,5"), 5); },
        [&] { ParamFind(params, StrLit("B"), false); },
    };
    // An operation that changes from returning a view to making a temporary, or back, has to move
    // to the other list.
    ExpectMarkRule(temporaries, views);
}

}  // namespace
