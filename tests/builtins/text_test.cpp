// text_test.cpp - the text functions and the argument rules every function shares: the
// absent-argument marker, defaults, kinds and counts.
#include <chrono>

#include "builtins_fixture.h"

TEST_F(BuiltinsTest, SubstringsAndParameterLists) {
    ExpectAll({
        {"FN$MIDS('ABCDEF';2;3)", "'BCD'"},
        {"FN$MIDS('ABCDEF';-2)", "'EF'"},
        {"FN$MIDS('ABCDEF';;2)", "'F'"},
        {"FN$MIDS('ABCDEF')", "#147"},
        {"FN$MIDS('ABC';9;2)", "''"},
        {"FN$PARM('a,b,c';2)", "'b'"},
        {"FN$PARM('a;b';2;59)", "'b'"},
        {"FN$PARM('a,b')", "''"},
        {"FN$PARM('a,b';0)", "''"},
        {"FN$PARM('a,b';3)", "''"},
        {"FN$PARM('a,b';;)", "''"},  // an empty index is -1
        {"FN$PARM('a,b';2;)", "'b'"},
        {"FN#PARM('A,B,C')", "3"},
        {"FN#PARM('A,B,C';'C')", "3"},
        {"FN#PARM('A,B,C';'D')", "0"},
        {"FN#PARM('1-9,10-99';42;0)", "2"},
        {"FN#PARM('A,B';'B';'10,20')", "20"},
        {"FN#PARM('5,7';7)", "2"},
        {"FN#PARM('5,7-9';8;0)", "2"},
        {"FN#PARM('A,B';;'10,20')", "0"},  // an empty key reads as the number 0
        {"FN#SLEN('abc')", "3"},
        {"FN#SLEN(5)", "#128"},
        {"FN#SLEN('a';'b')", "#147"},
    });
}

TEST_F(BuiltinsTest, TrimCaseAndReplacement) {
    ExpectAll({
        {"FN$TRIM('  x  ')", "'x'"},
        {"FN$TRIM('  x  ';'LEFTTRIM')", "'x  '"},
        {"FN$TRIM('  x  ';'RIGHTRIM')", "'  x'"},
        {"FN$TRIM(' abc ';'FIT')", "'abc'"},
        {"FN$TRIM('\"q\"';'FIT')", "'q'"},
        {"FN$TRIM('abc';'FIT')", "'ABC'"},
        {"FN$TRIM('x';'MID')", "#147"},
        {"FN$TRIM(;'FIT')", "'0'"},
        {"FN$TRIM(12.5)", "'12.5'"},
        {"FN$CHNG('a  b   c';'CLEAN')", "'a b c'"},
        {"FN$CHNG('x-y';'-';'+')", "'x+y'"},
        {"FN$CHNG('Abc';'UCASE')", "'ABC'"},
        {"FN$CHNG('Abc';'LCASE')", "'abc'"},
        {"FN$CHNG('a1b2';'FILTER';'12')", "'12'"},
        {"FN$CHNG('aabb';'FILTER';'aabb';'xy')", "'xy'"},
        {"FN$CHNG(\"x'-'-\";'-';'+')", "'x'-'+'"},
        {"FN$CHNG(\"x'-'-\";'-';'+';1)", "'x'+'+'"},
        {"FN$CHNG(\"x'-'-\";'-';'+';'1')", "'x'-'+'"},  // only a numeric 1 ignores quotes
        {"FN$CHNG('abc';;'x')", "#128"},
        {"FN$CHNG('abc';'UCASE';)", "#128"},
        {"FN$CHNG('abc')", "#147"},
        {"FN$TRIM('x';)", "#128"},
        {"FN$CHRS(66;)", "'B'"},
        {"FN$CHRS(65;3)", "'AAA'"},
        {"FN$CHRS('ab';2)", "'abab'"},
        {"FN$CHRS(66)", "'B'"},
        {"ENVELOP$('x';40)", "'(x)'"},
        {"ENVELOP$('x')", "''x''"},
        {"ENVELOP$('x';123)", "'{x}'"},
        {"ENVELOP$('x';35)", "'#x#'"},
        {"ENVELOP$('x';)", "''x''"},
        {"ENVELOP$('x';'(')", "#128"},
        {"FN$MASK('###.##';3.5;1)", "'  3.50'"},
    });
}

TEST_F(BuiltinsTest, CallsNestAndLeaveTheArgumentAreaAsFound) {
    ExpectAll({
        {"FN$TRIM(FN$MIDS(FN$CHRS(32;3)+'ab';3))", "'ab'"},
        {"FN#SLEN(FN$PARM('aa,bbb';FN#PARM('x,y';'y')))", "3"},
        {"A$='v';FN$CHNG(A$+'w';'UCASE')", "'VW'"},
        {"FN#SLEN(1/'a')", "#128"},
        {"fn$trim('  q')", "'q'"},
    });
}

// Integer arguments keep 32 bits: an offset past 32 KiB reaches its byte, and counts or
// positions above 65535 are not wrapped round to small ones (a 16-bit reading would give the
// text in the comment).
TEST_F(BuiltinsTest, IntegerArgumentsKeepThirtyTwoBits) {
    WriteFile("BIG.TXT", std::string(40000, 'x') + "END");
    ExpectAll({
        {"READ$('BIG.TXT';40000;3)", "'END'"},     // -25536: nothing
        {"FN$CHRS(65;65539)", "#146"},             // 'AAA'
        {"FN$MIDS('ABCDEF';65537;1)", "''"},       // 'A'
        {"FN$MIDS('ABCDEF';2;65538)", "'BCDEF'"},  // 'BC'
        {"FN$PARM('A,B,C';65537)", "''"},          // 'A'
    });
}

// A name is looked up in a long comma list in one pass: tens of thousands of fields take no
// noticeable time, and the results are those of a field-by-field comparison.
TEST_F(BuiltinsTest, LookupsInLongListsAreLinear) {
    std::string list;
    u32 fields = 0;
    while (list.size() < 59990) {
        if (fields > 0) list += ",";
        list += "N" + std::to_string(++fields);
    }
    std::string last = "N" + std::to_string(fields);
    auto start = std::chrono::steady_clock::now();
    ExpectAll({
        {("FN#PARM('" + list + "';'ZZ')").c_str(), "0"},
        {("FN#PARM('" + list + "';'" + last + "')").c_str(), std::to_string(fields).c_str()},
        {("FN#PARM('" + list + ",';'')").c_str(), std::to_string(fields + 1).c_str()},
        {("_ACUMX$='" + list + "';_#('ZZ';1)").c_str(), "0"},
        {("_#('" + last + "')").c_str(), "0"},
    });
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0);
}
