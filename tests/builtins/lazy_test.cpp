// lazy_test.cpp - the functions that evaluate their arguments themselves (CHK#, CHK$,
// FN#ACUM, SQLCHILD, EXP$, FN$FLDS) and the accumulator array.
#include "builtins_fixture.h"
#include "core/registers.h"

TEST_F(BuiltinsTest, ChecksEvaluateOnlyTheChosenBranch) {
    ExpectAll({
        {"CHK#(0;1/0;5)", "5"},
        {"CHK#(1;7;X=9)", "7"},
        {"X", "0"},  // the other branch was not evaluated
        {"CHK$(1;'a';'b')", "'a'"},
        {"CHK$(0;'a';'b')", "'b'"},
        {"CHK$(0;'a';Y=3;'c')", "'c'"},
        {"Y", "3"},  // every further argument is evaluated in turn
        {"CHK#(0;1)", "0"},
        {"CHK$(0;'a')", "''"},
        {"CHK$(1;)", "''"},
        {"CHK#(1;'a')", "''"},
        {"X=CHK#(1;'a')", "#128"},
        {"CHK$(1;5)", "#125"},  // a numeric value keeps the warning
        {"X$=CHK$(1;5)", "#128"},
        {"CHK#('a';1)", "#128"},
        {"CHK#(1;'a'*'b')", "#147"},
    });
}

TEST_F(BuiltinsTest, AccumulatingLoops) {
    ExpectAll({
        {"FN#ACUM(I;I;1;10)", "55"},
        {"I", "11"},
        {"FN#ACUM((I*2);(I);((1));3)", "12"},
        {"J=0;FN#ACUM(J=J+1;J<4)", "10"},  // adds 1, 2, 3 and 4: the next part is cond itself
        {"FN#ACUM(5;)", "5"},              // an empty cond is true, added once
        {"FN#ACUM(5;0)", "0"},
        {"K=0;FN#ACUM(K=K+1;1;K<3)", "6"},
        {"FN#ACUM('2.5';1;0)", "2.5"},
        {"FN#ACUM(I;I$;1;3)", "#147"},
        {"FN#ACUM(I)", "#147"},
        {"FN#ACUM(I;;1;0)", "#147"},     // no loop variable
        {"FN#ACUM(1;1;1)", "#129"},      // a next condition that never becomes false
        {"FN#ACUM(I=0;I;0;2)", "#129"},  // the counter reset by the expression
        {"FN#ACUM(1/'a';1;0)", "#128"},
        {"FN#ACUM(I;I;1;1/'a')", "#128"},  // a failing bound ends the call
        {"FN#ACUM(I;I;1;'3')", "0"},       // a string bound reads as 0
    });
}

TEST_F(BuiltinsTest, ChildCallsRestoreTheirVariables) {
    WordSet(SV_CURROW, 4);
    WordSet(SV_IER, 2);
    ExpectAll({
        {"SQLCHILD(A=_CURROW;B=_SQLSTK;_IER=9)", "0"},
        {"A", "0"},
        {"B", "1"},
        {"_IER", "2"},
        {"_CURROW", "4"},
        {"SQLCHILD(1/'a')", "#128"},
        {"_SQLSTK", "0"},
    });
    WordSet(SV_SQLSTK, 7);
    EXPECT_EQ(Eval("SQLCHILD(Z=1)"), "#159");
    EXPECT_EQ(Eval("Z"), "0");
}

TEST_F(BuiltinsTest, ExpandAndRawFieldTexts) {
    ExpectAll({
        {"EXP$('$1_+$2_';A;B)", "'A+B'"},
        {"EXP$('$2_-$1_-$2_';X;F(1))", "'F(1)-X-F(1)'"},
        {"EXP$('none')", "'none'"},
        {"EXP$(5;A)", "#128"},
        {"V$='abc';FN$FLDS(V$)", "'abc'"},
        {"N#=1.5;FN$FLDS(N#)", "'1.5'"},
        {"FN$FLDS(UNKNOWN$)", "#147"},
        {"FN$FLDS()", "#147"},
    });
}

TEST_F(BuiltinsTest, AccumulatorArray) {
    ExpectAll({
        {"_#(5)", "0"},  // the read creates the array with 6 elements
        {"_#(6)", "#168"},
        {"_#(0)", "0"},
    });
    ASSERT_EQ(VariablesReset(), 0);
    ExpectAll({
        {"_#('CLS')", "0"},  // nothing is created while the array is absent
        {"_#(0)", "#147"},   // one element is too few
    });
    ASSERT_EQ(VariablesReset(), 0);
    ExpectAll({
        {"_#(3)=7;_#(4)=8;_#(3)", "7"},
        {"_#(2;2)", "8"},
        {"_ACUMX$='A,B,C,D';_#('D')", "7"},
        {"_#('C';2)", "8"},
        {"_#('Q')", "0"},
        {"_#('DIM';4)", "8"},
        {"_#('CLS';4;3);_#(3)+_#(4)", "8"},
        {"_#('CLS');_#(4)", "0"},
    });
}
