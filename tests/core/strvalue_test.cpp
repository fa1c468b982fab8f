// strvalue_test.cpp - StrValue construction, quote-aware search, editing, replacing and
// numbers, including undefined values and the limits of 16-bit lengths.
#include "core/strvalue.h"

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

// Checks the text functions against small tables and exact limits, with the result of one call
// seldom feeding the next. A StrValue carries either a text or a status that explains why there is
// none, and most functions hand that status on instead of failing in another way. Positions count
// from 0, and 0xffff means not found. Functions that build a text push it on the shared temporary
// stack, while cutting and trimming return views into the input. The stack is therefore reset
// before each test.
class StrValueTest : public ::testing::Test {
  protected:
    // This also ends the tiny stack that FullStackGivesOutOfMemory sets up, on which later tests
    // could not push anything.
    void SetUp() override { ASSERT_EQ(RuntimeReset(), 0); }
};

TEST_F(StrValueTest, StatusAndConstruction) {
    EXPECT_EQ(StrStatus(StrLit("x")), 0);
    EXPECT_EQ(StrStatus(StrUndefined(163)), 163);
    // A value that was never given a text or a status reports 0xffff, and StrOr below treats it as
    // empty.
    EXPECT_EQ(StrStatus(StrValue{}), 0xffff);
    EXPECT_EQ(StrStatus(StrFromC(nullptr)), BADINPUTDATA);
    // StrMake keeps only the low 16 bits of the length, so 0x10002 becomes 2, whereas StrFromC
    // refuses a text that is too long.
    EXPECT_EQ(StrMake("abc", 0x10002).length, 2);
    EXPECT_EQ(S(StrFromC("hello")), "hello");
    EXPECT_TRUE(StrFromC("").defined());
    // An undefined first value with a status counts as non-empty.
    EXPECT_EQ(StrStatus(StrOr(StrUndefined(145), StrLit("b"))), 145);
    EXPECT_EQ(S(StrOr(StrLit(""), StrLit("b"))), "b");
    EXPECT_EQ(S(StrOr(StrValue{}, StrLit("b"))), "b");
    // 0 plays the part of the empty value here, so -1 is kept.
    EXPECT_EQ(NumOr(0, 7), 7);
    EXPECT_EQ(NumOr(-1, 7), -1);
    EXPECT_EQ(NumMax(-3, 2), 2);
    EXPECT_EQ(NumMin(-3, 2), -3);
}

TEST_F(StrValueTest, TextsLongerThan65535BytesAreRefused) {
    // Cut to 16 bits, 70000 would become 4464 and look like a valid length, so the refusal has to
    // come before the length is stored.
    std::string big(70000, 'a');
    EXPECT_EQ(StrStatus(StrFromC(big.c_str())), STRINGTOOLONG);
    std::string max(65535, 'b');
    EXPECT_EQ(StrFromC(max.c_str()).length, 65535);
    EXPECT_EQ(StrStatus(StrRepeat(StrLit("abc"), 21846)), STRINGTOOLONG);  // 65538 bytes
    EXPECT_EQ(StrRepeat(StrLit("abc"), 21845).length, 65535);
    // Both results would exceed the limit, but the codes differ: a concatenation reports
    // STRCONCATERR and enclosing reports STRINGTOOLONG.
    EXPECT_EQ(StrStatus(StrConcat(V(max), StrLit("x"))), STRCONCATERR);
    EXPECT_EQ(StrStatus(StrEnclose(V(max), '(')), STRINGTOOLONG);
}

TEST_F(StrValueTest, TemporariesCopyAndTerminate) {
    std::string source = "abc";
    StrValue copy = StrCopy(V(source));
    // Changing the source afterwards proves that the copy has its own bytes.
    source[0] = 'z';
    EXPECT_EQ(S(copy), "abc");
    EXPECT_EQ(StrStatus(StrCopy(StrUndefined(153))), 153);
    EXPECT_EQ(S(StrRepeat(StrLit("ab"), 3)), "ababab");
    EXPECT_EQ(S(StrRepeat(StrLit("ab"), 0)), "");
    EXPECT_EQ(S(StrChar('Q')), "Q");
    EXPECT_STREQ(StrCString(StrLit("a\0b")), "a");
    // An undefined value gives an empty C string and not a null pointer, so the result can go
    // straight to a C function.
    EXPECT_STREQ(StrCString(StrUndefined(163)), "");
    // The longest text needs 65536 bytes with its terminator, one more than a 16-bit size can
    // express.
    std::string max(65535, 'm');
    const char* c = StrCString(V(max));
    EXPECT_EQ(std::string(c), max);
}

// The limit counts the text without its terminator: 4 takes "abcd", and 3 refuses it as a whole
// instead of returning "abc".
TEST_F(StrValueTest, FormatIsBoundedByMaxlen) {
    EXPECT_EQ(S(StrFormat(20, "%d-%s", 42, "x")), "42-x");
    EXPECT_EQ(S(StrFormat(4, "%s", "abcd")), "abcd");
    ClearError();
    StrValue v = StrFormat(3, "%s", "abcd");
    EXPECT_EQ(StrStatus(v), STRINGTOOLONG);
    EXPECT_EQ(LastError().code, STRINGTOOLONG);
    EXPECT_EQ(LastError().errorClass, EC_FORMATSTRINGS);
    // Nothing is left on the stack by the failure, and the next result is intact.
    TempMarkT mark = TempMark();
    EXPECT_EQ(S(StrFormat(10, "%s", "ok")), "ok");
    EXPECT_EQ(TempMark(), mark + 1);
}

TEST_F(StrValueTest, Partners) {
    EXPECT_EQ(StrPartner('['), ']');
    EXPECT_EQ(StrPartner('('), ')');
    EXPECT_EQ(StrPartner('{'), '}');
    EXPECT_EQ(StrPartner('<'), '>');
    // A character that is not an opening bracket is its own partner, which lets "%%" count as
    // enclosed with nothing inside.
    EXPECT_EQ(StrPartner('%'), '%');
    EXPECT_TRUE(StrIsEnclosed(StrLit("(x)"), '('));
    EXPECT_TRUE(StrIsEnclosed(StrLit("%%"), '%'));
    // One byte cannot be both the opening and the closing character, so at least two are needed.
    EXPECT_FALSE(StrIsEnclosed(StrLit("("), '('));
    EXPECT_FALSE(StrIsEnclosed(StrLit("(x("), '('));
}

struct CharSearchCase {
    const char* text;
    char ch;
    SearchMode mode;
    // 0xffff in both means that the character is not found.
    u16 first, last;
};

// In the fourth case the single quote at 2 lies inside double quotes and opens nothing, so the
// commas at 5 and 11 are both found.
TEST_F(StrValueTest, CharSearchSkipsQuotedParts) {
    const CharSearchCase cases[] = {
        {"a,b,c", ',', QuoteAware, 1, 3},
        {"'a,b',c", ',', QuoteAware, 5, 5},
        {"'a,b',c", ',', Plain, 2, 5},
        {"\"x'y\",'z\"w',q", ',', QuoteAware, 5, 11},  // each quote closes only itself
        {"a'b,c", ',', QuoteAware, 0xffff, 0xffff},    // an unclosed quote hides the rest
        {"a,'b", ',', QuoteAware, 1, 1},
        {"x'y'z", '\'', QuoteAware, 0xffff, 0xffff},  // quotes themselves are never found
        {"x'y'z", '\'', Plain, 1, 3},
        {"", ',', QuoteAware, 0xffff, 0xffff},
    };
    for (const auto& c : cases) {
        StrValue v = StrFromC(c.text);
        EXPECT_EQ(StrFindChar(v, c.ch, c.mode), c.first) << c.text;
        // The backward search must agree with quotes read from the front: in "a'b,c" the comma
        // comes first from the end, yet the quote at 1 hides it.
        EXPECT_EQ(StrFindLastChar(v, c.ch, c.mode), c.last) << c.text;
    }
    // The result counts from the start of the text and not from the start position.
    EXPECT_EQ(StrFindCharFrom(StrLit("a,b,c"), 2, ',', Plain), 3);
    EXPECT_EQ(StrFindCharFrom(StrLit("a,b,c"), 5, ',', Plain), 0xffff);
    // Started past an opening quote, the closing quote opens a new quoted part.
    EXPECT_EQ(StrFindCharFrom(StrLit("'a,b',c"), 2, ',', QuoteAware), 2);
    EXPECT_EQ(StrFindCharFrom(StrLit("'a,b',c,d'"), 5, ',', QuoteAware), 5);
    EXPECT_EQ(StrFindChar(StrUndefined(163), ',', Plain), 0xffff);
}

TEST_F(StrValueTest, SetAndTextSearch) {
    EXPECT_EQ(StrFindAny(StrLit("ab'c;'d;e"), StrLit(";:"), QuoteAware), 7);
    EXPECT_EQ(StrFindAny(StrLit("ab'c;'d;e"), StrLit(";:"), Plain), 4);
    EXPECT_EQ(StrFindLastAny(StrLit("a:b;c'd:'"), StrLit(";:"), QuoteAware), 3);
    EXPECT_EQ(StrFind(StrLit("abcabc"), StrLit("ca"), Plain), 2);
    EXPECT_EQ(StrFind(StrLit("'ab'ab"), StrLit("ab"), QuoteAware), 4);
    EXPECT_EQ(StrFind(StrLit("ab"), StrLit("abc"), Plain), 0xffff);
    // An empty text to find is never found, and StrCount below gives 0 for it.
    EXPECT_EQ(StrFind(StrLit("ab"), StrLit(""), Plain), 0xffff);
    EXPECT_EQ(StrCount(StrLit("aaaa"), StrLit("aa"), Plain), 2);  // non-overlapping
    EXPECT_EQ(StrCount(StrLit("a'a'a"), StrLit("a"), QuoteAware), 2);
    EXPECT_EQ(StrCount(StrLit("abc"), StrLit(""), Plain), 0);
}

struct CompareCase {
    const char* a;
    const char* b;
    u16 result;
};

// Length decides only when one text begins with the other: "ab" comes before "abc", but "b" comes
// after it. The answer is 0, 1 or 0xffff, the last one meaning smaller.
TEST_F(StrValueTest, CompareIsUnsignedWithShorterSmaller) {
    const CompareCase cases[] = {
        {"ab", "abc", 0xffff}, {"b", "abc", 1},  {"abc", "abc", 0},
        {"", "", 0},           {"\xe9", "z", 1},  // bytes compare unsigned
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrCompare(StrFromC(c.a), StrFromC(c.b)), c.result) << c.a << " " << c.b;
    // The error comes back through the same u16 as the order, so it must be ruled out before the
    // result is read as larger or smaller.
    EXPECT_EQ(StrCompare(StrUndefined(163), StrLit("a")), STROUTBOUND);
    EXPECT_EQ(StrCompareN(StrLit("abX"), StrLit("abY"), 2), 0);
    EXPECT_EQ(StrCompareN(StrLit("abX"), StrLit("abY"), 3), 0xffff);
    EXPECT_EQ(StrCompareN(StrLit("ab"), StrLit("abc"), 5), 0xffff);  // never reads past "ab"
    EXPECT_TRUE(StrEquals(StrLit("ab"), StrLit("ab")));
    EXPECT_FALSE(StrEquals(StrLit("ab"), StrLit("abc")));
    // Undefined values are not equal, not even with the same status.
    EXPECT_FALSE(StrEquals(StrUndefined(163), StrUndefined(163)));
}

struct MidCase {
    const char* text;
    i32 start;
    u16 count;
    const char* result;
};

// A negative start counts from the end and the count is then ignored: -2 with count 1 gives "EF".
// A start before the text gives all of it, and one at or past the end gives an empty text.
TEST_F(StrValueTest, MidCutsToTheText) {
    const MidCase cases[] = {
        {"ABCDEF", 1, 2, "BC"},   {"ABCDEF", -2, 1, "EF"}, {"ABC", 5, 1, ""},
        {"ABC", 1, 0xffff, "BC"}, {"ABC", -10, 1, "ABC"},  {"ABC", 3, 1, ""},
        {"ABC", 65535, 1, ""},    {"", 0, 5, ""},
    };
    for (const auto& c : cases) {
        StrValue v = StrMid(StrFromC(c.text), c.start, c.count);
        EXPECT_TRUE(v.defined());
        EXPECT_EQ(S(v), c.result) << c.text << " " << c.start;
    }
    EXPECT_EQ(StrStatus(StrMid(StrUndefined(130), 0, 1)), 130);
}

TEST_F(StrValueTest, PutNeverWritesPastTheTarget) {
    // The target covers only the first 6 bytes, so the "!" behind it shows any write that goes too
    // far.
    char buffer[8] = "abcdef!";
    StrValue target{buffer, 6};
    // Only X and Y fit at positions 4 and 5. The Z is dropped and the result is still 0, so a
    // caller is not told of the cut.
    EXPECT_EQ(StrPut(target, 4, StrLit("XYZ")), 0);
    EXPECT_STREQ(buffer, "abcdXY!");
    // -2 counts from the end and means position 4 of 6.
    EXPECT_EQ(StrPut(target, -2, StrLit("12345")), 0);
    EXPECT_STREQ(buffer, "abcd12!");
    EXPECT_EQ(StrPut(target, 6, StrLit("Q")), 0);
    EXPECT_STREQ(buffer, "abcd12!");
    EXPECT_EQ(StrPut(target, 0, StrUndefined(163)), 163);
    EXPECT_EQ(S(StrOverwrite(StrLit("abcdef"), 4, StrLit("XYZ"))), "abcdXY");
    EXPECT_EQ(S(StrOverwrite(StrLit("abc"), -1, StrLit("Z"))), "abZ");
}

TEST_F(StrValueTest, ConcatAndJoin) {
    EXPECT_EQ(S(StrConcat(StrLit("ab"), StrLit("cd"))), "abcd");
    EXPECT_EQ(StrStatus(StrConcat(StrLit("ab"), StrUndefined(159))), 159);
    // The separator appears only between two texts that are both not empty.
    struct {
        const char *a, *b, *result;
    } joins[] = {{"a", "b", "a, b"}, {"", "b", "b"}, {"a", "", "a"}, {"", "", ""}};
    for (const auto& j : joins) {
        TempMarkT mark = TempMark();
        EXPECT_EQ(S(StrJoin(StrFromC(j.a), StrLit(", "), StrFromC(j.b))), j.result);
        EXPECT_EQ(TempMark(), mark + 1);  // only the result is left
        TempRelease(mark);
    }
    // The three bytes go behind the two already in the buffer, and the result covers all five from
    // its start instead of being a new temporary.
    char buffer[16] = "ab";
    StrValue grown = StrAppendAt(buffer, 2, StrLit("cde"));
    EXPECT_EQ(S(grown), "abcde");
    EXPECT_EQ(grown.text, buffer);
}

TEST_F(StrValueTest, TrimCaseAndQuotes) {
    EXPECT_EQ(S(StrTrim(StrLit(" \tab c\t "), TrimBoth)), "ab c");
    EXPECT_EQ(S(StrTrim(StrLit("  ab  "), TrimLeading)), "ab  ");
    EXPECT_EQ(S(StrTrim(StrLit("  ab  "), TrimTrailing)), "  ab");
    // A text of blanks only trims to a defined empty text, not to an undefined one.
    EXPECT_TRUE(StrTrim(StrLit("   "), TrimBoth).defined());
    EXPECT_EQ(S(StrTrimSet(StrLit("xxabyx"), TrimBoth, StrLit("xy"))), "ab");
    // The byte \xe9 stays as it is, so only the ASCII letters change case.
    EXPECT_EQ(S(StrCase(StrLit("aBc\xe9-1"), true)), "ABC\xe9-1");
    EXPECT_EQ(S(StrCase(StrLit("aBc"), false)), "abc");
    EXPECT_EQ(S(StrUnquote(StrLit("'ab'"))), "ab");
    EXPECT_EQ(S(StrUnquote(StrLit("\"ab\""))), "ab");
    // The quotes at both ends must be the same, and the lone quote below is not a pair.
    EXPECT_EQ(S(StrUnquote(StrLit("'ab\""))), "'ab\"");
    EXPECT_EQ(S(StrUnquote(StrLit("'"))), "'");
}

// Upper case is applied only if nothing was stripped: "  abc " loses its blanks and "'abc'" its
// quotes, and both keep their case. The unclosed "'ab" has nothing to strip and becomes "'AB".
TEST_F(StrValueTest, NormalizeUppercasesOnlyBareWords) {
    struct {
        const char *in, *out;
    } cases[] = {{"  abc ", "abc"},  {"abc", "ABC"}, {"'abc'", "abc"},
                 {"\"a B\"", "a B"}, {"", ""},       {"Mixed1", "MIXED1"},
                 {"  'Ab'\t", "Ab"}, {"'ab", "'AB"}, {"'ab\"", "'AB\""}};
    for (const auto& c : cases) EXPECT_EQ(S(StrNormalize(StrFromC(c.in))), c.out) << c.in;
}

TEST_F(StrValueTest, EncloseAndQuote) {
    EXPECT_EQ(S(StrEnclose(StrLit("NAME"), '%')), "%NAME%");
    EXPECT_EQ(S(StrEnclose(StrLit("x"), '[')), "[x]");
    // The text already holds the wanted quote, so the other kind is used. With both kinds inside,
    // as in the last check, there is no usable quote left.
    EXPECT_EQ(S(StrQuote(StrLit("it's"), '\'')), "\"it's\"");
    EXPECT_EQ(S(StrQuote(StrLit("ab"), '\'')), "'ab'");
    EXPECT_EQ(S(StrQuote(StrLit("a\"b"), '"')), "'a\"b'");
    EXPECT_EQ(StrStatus(StrQuote(StrLit("a'b\"c"), '\'')), BADINPUTDATA);
}

// StrBracketed takes the first opening bracket and the close that matches it, counting nested
// pairs. StrInnermost takes the first close and the nearest open before it.
TEST_F(StrValueTest, BracketedAndInnermost) {
    struct {
        const char* text;
        char open;
        const char* result;
    } cases[] = {{"f(a(b)c)d", '(', "a(b)c"}, {"x%NAME%y", '%', "NAME"}, {"f(a(b", '(', ""},
                 {"none", '(', ""},           {"[a][b]", '[', "a"},      {"(a')'b)", '(', "a')'b"},
                 {"x%NAME", '%', ""},         {"(a'('b)", '(', "a'('b"}, {"<a<b>>c>", '<', "a<b>"}};
    for (const auto& c : cases)
        EXPECT_EQ(S(StrBracketed(StrFromC(c.text), c.open, QuoteAware)), c.result) << c.text;
    EXPECT_EQ(S(StrBracketed(StrLit("(a')'b)"), '(', Plain)), "a'");
    // The quoted bracket raises the depth to 2 and the single close lowers it only to 1, so no
    // pair is complete.
    EXPECT_EQ(S(StrBracketed(StrLit("(a'('b)"), '(', Plain)), "");  // the quoted "(" counts

    StrSpan s = StrInnermost(StrLit("a(b(cd)e)"), '(', ')', Plain);
    EXPECT_EQ(s.pos, 4);
    EXPECT_EQ(s.length, 2);
    s = StrInnermost(StrLit("x)y(z)"), '(', ')', Plain);  // a close without an open is passed
    EXPECT_EQ(s.pos, 4);
    EXPECT_EQ(s.length, 1);
    EXPECT_EQ(StrInnermost(StrLit("abc)"), '(', ')', Plain).pos, 0xffff);
    // Of the two inner pairs the first to close wins, which is "a" at position 2.
    s = StrInnermost(StrLit("((a)(bc))"), '(', ')', Plain);
    EXPECT_EQ(s.pos, 2);
    EXPECT_EQ(s.length, 1);
    s = StrInnermost(StrLit("(a')'b)"), '(', ')', QuoteAware);  // the quoted close is skipped
    EXPECT_EQ(s.pos, 1);
    EXPECT_EQ(s.length, 5);
    EXPECT_EQ(StrInnermost(StrLit("'(a)'"), '(', ')', QuoteAware).pos, 0xffff);
}

// Replaced text is not searched again, or "aaa" with "a" turned into "aa" would never end. Looking
// for a quote works byte by byte even when QuoteAware, since that mode never finds quotes
// themselves.
TEST_F(StrValueTest, ReplaceKeepsQuotedPartsAndDoesNotRescan) {
    struct {
        const char *text, *find, *repl;
        SearchMode mode;
        const char* result;
    } cases[] = {
        {"a'/'b/c", "/", "\\", QuoteAware, "a'/'b\\c"},
        {"a'/'b/c", "/", "\\", Plain, "a'\\'b\\c"},
        {"aaa", "a", "aa", Plain, "aaaaaa"},
        {"abab", "ab", "", Plain, ""},
        {"abc", "", "x", Plain, "abc"},
        {"it's 'x'", "'", "\"", QuoteAware, "it\"s \"x\""},  // one quote: byte-wise
        {"ab'ab'ab", "ab", "X", QuoteAware, "X'ab'X"},
        {"ab'ab", "ab", "X", QuoteAware, "X'ab"},  // an unclosed quote hides the rest
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(StrReplace(StrFromC(c.text), StrFromC(c.find), StrFromC(c.repl), c.mode)),
                  c.result)
            << c.text;
    ClearError();
    // Doubling each of the 40000 bytes would give 80000, above the 65535 limit.
    std::string big(40000, 'a');
    EXPECT_EQ(StrStatus(StrReplace(V(big), StrLit("a"), StrLit("bb"), Plain)), MEMTESTERROR);
    EXPECT_EQ(LastError().code, MEMTESTERROR);
    EXPECT_EQ(LastError().errorClass, EC_STRCONCAT);
}

TEST_F(StrValueTest, ByteEdits) {
    // Tokens and replacement bytes pair up by order: the first token becomes "<" and the second
    // ">".
    EXPECT_EQ(S(StrReplaceTokens(StrLit("a&lt;b&gt;c"), StrLit("&lt;&gt;"), StrLit("<>"))),
              "a<b>c");
    EXPECT_EQ(S(StrReplaceTokens(StrLit("abc"), StrLit("xy"), StrLit(""))), "abc");
    // Each byte is translated once, so the dot and the comma can change places without undoing
    // each other.
    EXPECT_EQ(S(StrTranslate(StrLit("a.b,c"), StrLit(".,"), StrLit(",."))), "a,b.c");
    // Only "a" has a counterpart in the shorter list, so "b" and "c" stay as they are.
    EXPECT_EQ(S(StrTranslate(StrLit("abc"), StrLit("abc"), StrLit("X"))), "Xbc");
    EXPECT_EQ(S(StrKeepChars(StrLit("1,234.5"), StrLit("0123456789"))), "12345");
    EXPECT_EQ(S(StrSqueeze(StrLit("a  b   c "), ' ', Plain)), "a b c ");
    EXPECT_EQ(S(StrSqueeze(StrLit("a  '  ' b"), ' ', QuoteAware)), "a '  ' b");
    TempMarkT mark = TempMark();
    StrKeepChars(StrLit("abc"), StrLit("b"));
    EXPECT_EQ(TempMark(), mark + 1);
}

// Truth words ignore case but must be the entire text, so " yes" and "YESS" fail. Numbers may
// follow blanks or tabs and end at the first byte that does not fit. 40000 wraps to 40000 - 65536
// = -25536.
TEST_F(StrValueTest, TruthWordsAndNumbers) {
    struct {
        const char* text;
        bool truth;
        i16 number;
    } cases[] = {
        {"si", true, 1},       {"YES", true, 1},   {"on", true, 1},          {"y", true, 1},
        {" yes", false, 0},    {"12x", false, 12}, {"", false, 0},           {"  -42", false, -42},
        {"+7", false, 7},      {"no", false, 0},   {"40000", false, -25536},  // kept to 16 bits
        {"YESS", false, 0},    {"oN", true, 1},    {"-", false, 0},          {"\t 5", false, 5},
        {"-12-3", false, -12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrIsTrue(StrFromC(c.text)), c.truth) << c.text;
        EXPECT_EQ(StrToInt(StrFromC(c.text)), c.number) << c.text;
    }
    EXPECT_EQ(StrToInt(StrUndefined(163)), 0);
    // -32768 is the hard case, because its positive counterpart does not fit in 16 bits.
    for (i16 n : std::initializer_list<i16>{0, 7, -1, 32767, -32768})
        EXPECT_EQ(S(StrFromInt(n)), std::to_string(n));
    TempMarkT mark = TempMark();
    u32 used = TempStatistics().used;
    StrFromInt(5);
    EXPECT_EQ(TempMark(), mark + 1);
    EXPECT_EQ(TempStatistics().used, used + 4);  // only 4 bytes kept of the 20 reserved
}

TEST_F(StrValueTest, UndefinedInputsPropagate) {
    StrValue bad = StrUndefined(STROUTBOUND);
    // Temporaries and views are mixed on purpose of coverage: both kinds must return the status of
    // the bad input, and StrJoin must do so even when only its last argument is undefined.
    const std::vector<StrValue> results = {
        StrCase(bad, true),
        StrNormalize(bad),
        StrEnclose(bad, '('),
        StrQuote(bad, '\''),
        StrReplace(bad, StrLit("a"), StrLit("b"), Plain),
        StrTranslate(bad, StrLit("a"), StrLit("b")),
        StrKeepChars(bad, StrLit("a")),
        StrSqueeze(bad, ' ', Plain),
        StrTrim(bad, TrimBoth),
        StrUnquote(bad),
        StrOverwrite(bad, 0, StrLit("x")),
        StrBracketed(bad, '(', Plain),
        StrRepeat(bad, 2),
        StrJoin(StrLit("a"), StrLit(","), bad),
    };
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(StrStatus(results[i]), STROUTBOUND) << "case " << i;
}

TEST_F(StrValueTest, FullStackGivesOutOfMemory) {
    ASSERT_EQ(RuntimeReset(1), 0);  // 1024 bytes and a single mark: nothing can be pushed
    EXPECT_EQ(StrStatus(StrCopy(StrLit("a"))), OUTOFMEMORY);
    EXPECT_EQ(StrStatus(StrCase(StrLit("a"), true)), OUTOFMEMORY);
    EXPECT_EQ(StrStatus(StrFromInt(3)), OUTOFMEMORY);
    // "x" is well within the limit of 10, so the failure comes from the stack and not from the
    // length check.
    EXPECT_EQ(StrStatus(StrFormat(10, "x")), OUTOFMEMORY);
}

// Every temporary-making operation leaves exactly one new entry above the caller's mark,
// however many it made on the way; views and numbers leave none.
TEST_F(StrValueTest, TemporariesLeaveOneEntryAndViewsNone) {
    // The text has outer blanks, a quoted comma and nested brackets, so the trimming, quote and
    // bracket functions each have something to work on.
    const StrValue t = StrLit(" a'b,c'(d(e)f) ");
    // StrNormalize appears twice because stripping and changing to upper case are different cases,
    // and each must leave one entry.
    const Operations temporaries = {
        [&] { StrCopy(t); },
        [&] { StrCString(t); },
        [&] { StrRepeat(t, 3); },
        [&] { StrChar('x'); },
        [&] { StrFormat(40, "%d %s", 7, "x"); },
        [&] { StrOverwrite(t, 2, StrLit("ZZ")); },
        [&] { StrConcat(t, t); },
        [&] { StrJoin(t, StrLit(","), t); },
        [&] { StrCase(t, false); },
        [&] { StrNormalize(t); },
        [&] { StrNormalize(StrLit("abc")); },
        [&] { StrEnclose(t, '['); },
        [&] { StrQuote(StrLit("ab"), '"'); },
        [&] { StrReplace(t, StrLit("b"), StrLit("xyz"), QuoteAware); },
        [&] { StrReplaceTokens(t, StrLit("a(d"), StrLit("1-")); },
        [&] { StrTranslate(t, StrLit("abc"), StrLit("xyz")); },
        [&] { StrKeepChars(t, StrLit("abc")); },
        [&] { StrSqueeze(t, ' ', Plain); },
        [&] { StrFromInt(-123); },
    };
    // Since these push nothing, a text they return is valid only as long as the text it was cut
    // from.
    const Operations views = {
        [&] { StrMid(t, -3, 2); },
        [&] { StrTrim(t, TrimBoth); },
        [&] { StrTrimSet(t, TrimBoth, StrLit(" )")); },
        [&] { StrUnquote(StrLit("'q'")); },
        [&] { StrBracketed(t, '(', QuoteAware); },
        [&] { StrInnermost(t, '(', ')', QuoteAware); },
        [&] { StrFind(t, StrLit("e)"), QuoteAware); },
        [&] { StrCount(t, StrLit("d"), Plain); },
        [&] { StrIsTrue(StrLit("yes")); },
        [&] { StrToInt(StrLit(" 42")); },
        [&] { StrCompare(t, StrLit("a")); },
    };
    ExpectMarkRule(temporaries, views);
}

}  // namespace
