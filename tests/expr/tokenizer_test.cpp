// tokenizer_test.cpp - preparation of expression texts and the token stream: classes,
// offsets, operators, built-in names, argument lists and the string tests.
#include "expr/tokenizer.h"

#include "core/status.h"
#include "core/tempstack.h"
#include "expr/functions.h"
#include "expr_fixture.h"

namespace {

std::string Operand(const ExprToken& t) {
    return S(TokenOperand(t));
}

TEST_F(ExprTest, ParenthesisedOperandCoversTheWholeText) {
    TempScope scope;
    ExprToken t = NextToken(OpenExpression(StrLit("(IER()<2&&KEY$()<='z')")));
    EXPECT_EQ(t.cls, CLASS_PAREN + CLASS_ARRAY);
    EXPECT_EQ(t.operandLength, 0);
    EXPECT_EQ(t.parenLength, 20);
    EXPECT_EQ(t.op, OP_NONE);
    EXPECT_EQ(t.next, t.length);
}

TEST_F(ExprTest, SubscriptThenAssignment) {
    TempScope scope;
    ExprToken t = NextToken(OpenExpression(StrLit("A$(I+1)=B$")));
    EXPECT_EQ(Operand(t), "A$");
    EXPECT_EQ(t.cls, 19);
    EXPECT_EQ(t.parenLength, 3);
    EXPECT_EQ(t.op, OP_ASSIGN);
    EXPECT_EQ(t.precedence, 0);
    EXPECT_EQ(t.next, 8);
    ExprToken u = NextToken(t);
    EXPECT_EQ(Operand(u), "B$");
    EXPECT_EQ(u.cls, CLASS_STRVAR);
    EXPECT_EQ(u.op, OP_NONE);
}

// A token stream written as operand/class/operator triples.
struct Expected {
    const char* operand;
    u16 cls;
    u16 op;
};

void ExpectStream(const char* text, std::initializer_list<Expected> expected) {
    TempScope scope;
    ExprToken t = OpenExpression(StrValue{text, static_cast<u16>(strlen(text))});
    ASSERT_EQ(t.status, 0u) << text;
    for (const Expected& e : expected) {
        ASSERT_LT(t.next, t.length + (e.operand[0] == 0 ? 1 : 0)) << text;
        t = NextToken(t);
        EXPECT_EQ(Operand(t), e.operand) << text;
        EXPECT_EQ(t.cls, e.cls) << text << " at " << e.operand;
        EXPECT_EQ(t.op, e.op) << text << " at " << e.operand;
        EXPECT_EQ(t.precedence, OperatorPrecedence(e.op));
    }
    EXPECT_EQ(t.next, t.length) << text;
}

TEST_F(ExprTest, TokenStreams) {
    ExpectStream("a*-5", {{"a", CLASS_INTVAR, OP_MUL}, {"", CLASS_NUMBER, OP_SUB}, {"5", 0, 0}});
    ExpectStream("'a+b'", {{"'a+b'", CLASS_STRING, 0}});
    ExpectStream("\"it's\"+x#", {{"\"it's\"", CLASS_STRING, OP_ADD}, {"x#", CLASS_FIXVAR, 0}});
    ExpectStream("a!=b", {{"a", CLASS_INTVAR, 0}, {"b", CLASS_INTVAR, 0}});
    ExpectStream("x;y,z", {{"x", 2, 0}, {"y", 2, 0}, {"z", 2, 0}});
    ExpectStream("a<=b=<c", {{"a", 2, OP_LE}, {"b", 2, 0}, {"c", 2, 0}});
    ExpectStream("1==2<>3>=4", {{"1", 0, OP_EQ}, {"2", 0, OP_NE}, {"3", 0, OP_GE}, {"4", 0, 0}});
    ExpectStream("a&&b||c@@d&e|f@g", {{"a", 2, OP_AND},
                                      {"b", 2, OP_OR},
                                      {"c", 2, OP_XOR},
                                      {"d", 2, OP_BITAND},
                                      {"e", 2, OP_BITOR},
                                      {"f", 2, OP_BITXOR},
                                      {"g", 2, 0}});
    ExpectStream("x\xF7y%z!2",
                 {{"x", 2, OP_DISCOUNT}, {"y", 2, OP_PERCENT}, {"z", 2, OP_ROUND}, {"2", 0, 0}});
    ExpectStream(".envvar+_LB", {{".envvar", CLASS_NUMBER, OP_ADD}, {"_LB", CLASS_INTVAR, 0}});
    ExpectStream("FN$TRIM(x)+IER()", {{"FN$TRIM", 35, OP_ADD}, {"IER", 34, 0}});
    ExpectStream("fn$trim(x)", {{"fn$trim", 35, 0}});
    ExpectStream("a:b", {{"a", 2, 0}, {"b", 2, 0}});
}

// Offsets of each operand class: a call or subscript measures its name and its parenthesis,
// and the following token begins after the operator found beyond the matching ")".
TEST_F(ExprTest, TokenOffsetsForEveryClass) {
    const struct {
        u16 start, operandLength, parenLength, cls, op, next, function;
    } expected[] = {
        {0, 4, 0, CLASS_FIELD, OP_ADD, 5, 0},                    // x{F}
        {5, 7, 3, CLASS_STRVAR + CLASS_CALL, OP_MUL, 18, 19},    // FN$TRIM(a;b)
        {18, 0, 1, CLASS_PAREN + CLASS_ARRAY, OP_SUB, 22, 0},    // (c)
        {22, 2, 3, CLASS_FIXVAR + CLASS_ARRAY, OP_NONE, 30, 0},  // A#(1,2);
        {30, 3, 0, CLASS_STRING, OP_NONE, 33, 0},                // 'q'
    };
    TempScope scope;
    ExprToken t = OpenExpression(StrLit("x{F}+FN$TRIM(a;b)*(c)-A#(1,2);'q'"));
    ASSERT_EQ(t.status, 0u);
    for (const auto& e : expected) {
        t = NextToken(t);
        EXPECT_EQ(t.start, e.start);
        EXPECT_EQ(t.operandLength, e.operandLength) << e.start;
        EXPECT_EQ(t.parenLength, e.parenLength) << e.start;
        EXPECT_EQ(t.cls, e.cls) << e.start;
        EXPECT_EQ(t.op, e.op) << e.start;
        EXPECT_EQ(t.next, e.next) << e.start;
        EXPECT_EQ(t.function, e.function) << e.start;
    }
    EXPECT_EQ(t.next, t.length);
}

TEST_F(ExprTest, BuiltinNames) {
    EXPECT_EQ(LookupFunction(StrLit("_#")), 1);
    EXPECT_EQ(LookupFunction(StrLit("FN$TRIM")), 19);
    EXPECT_EQ(LookupFunction(StrLit("fn$trim")), 19);
    EXPECT_EQ(LookupFunction(StrLit("SQLCHILD")), 33);
    EXPECT_EQ(LookupFunction(StrLit("FN$TRI")), 0);
    EXPECT_EQ(LookupFunction(StrLit("")), 0);
    EXPECT_EQ(S(FunctionName(23)), "EXEC$");
    EXPECT_EQ(RegisterFunctionName(40, StrLit("MYFN$")), 0);
    EXPECT_EQ(LookupFunction(StrLit("myfn$")), 40);
    EXPECT_EQ(RegisterFunctionName(33, StrLit("X")), 163);
    EXPECT_EQ(RegisterFunctionName(40, StrLit("")), 163);
}

TEST_F(ExprTest, OperandClasses) {
    const struct {
        const char* text;
        u16 cls;
    } cases[] = {
        {"12", 0}, {".5", 0},  {"-1", 0},   {"ABC", 2},  {"_X", 2}, {"A$", 3},
        {"A#", 6}, {"'x'", 1}, {"a$'b", 1}, {"X{1}", 8}, {"", 0},
    };
    for (const auto& c : cases) {
        StrValue v{c.text, static_cast<u16>(strlen(c.text))};
        EXPECT_EQ(ClassifyOperand(v, 0, v.length), c.cls) << c.text;
    }
    EXPECT_EQ(ClassifyOperand(StrLit("(a)"), 0, 0), CLASS_PAREN);
}

TEST_F(ExprTest, PreparationChecksAndMacros) {
    TempScope scope;
    ClearError();
    ExprToken t = OpenExpression(StrLit("(a+(b)"));
    EXPECT_EQ(t.status, 129u);
    EXPECT_EQ(S(StatusDetail()), "(a+(b)");
    t = OpenExpression(StrLit("A  B+1"));
    EXPECT_EQ(t.status, 147u);
    EXPECT_EQ(S(StatusDetail()), "B+1");
    t = OpenExpression(StrLit(" A + 'x  y' "));
    EXPECT_EQ(t.status, 147u);  // a blank at the end after an operand
    t = OpenExpression(StrLit("A + 'x  y'"));
    EXPECT_EQ(t.status, 0u);
    EXPECT_EQ(S(TokenText(t)), "A+'x  y'");
    t = OpenExpression(StrLit("_ACCEPT$(2)+'x'"));
    EXPECT_EQ(S(TokenText(t)), "FN$TRIM(FN$PARM(_$(.envvar;.dialog);2);'FIT')+'x'");
    t = OpenExpression(StrLit("_ACCEPT#(n;7)"));
    EXPECT_EQ(S(TokenText(t)), "FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);n);'FIT'))");
    t = OpenExpression(StrLit("_ACCEPT$(_ACCEPT#(1))"));
    EXPECT_EQ(S(TokenText(t)),
              "FN$TRIM(FN$PARM(_$(.envvar;.dialog);FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);"
              "1);'FIT')));'FIT')");
    t = OpenExpression(StrLit("'_ACCEPT$(1)'"));
    EXPECT_EQ(S(TokenText(t)), "'_ACCEPT$(1)'");
    t = OpenExpression(StrLit("_ACCEPT$()"));
    EXPECT_EQ(t.status, 147u);
}

TEST_F(ExprTest, ArgumentsAndSubexpressions) {
    TempScope scope;
    ExprToken call = NextToken(OpenExpression(StrLit("F$(a;b+1,'x;y';;(c;d))")));
    ExprToken args = ArgumentList(call);
    EXPECT_EQ(args.next, 3);
    EXPECT_EQ(args.length, call.length - 1);
    ArgSpan spans[8];
    ASSERT_EQ(SplitArguments(args, spans, 8), 5);
    const char* expected[] = {"a", "b+1", "'x;y'", "", "(c;d)"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::string(call.text + spans[i].offset, spans[i].length), expected[i]);
    ExprToken trailing = ArgumentList(NextToken(OpenExpression(StrLit("G(1;)"))));
    EXPECT_EQ(SplitArguments(trailing, spans, 8), 2);
    // An argument that ends with an operator keeps it: the sub-expression runs on to the
    // empty operand that closes it.
    ExprToken dangling = ArgumentList(NextToken(OpenExpression(StrLit("G(a+)"))));
    ASSERT_EQ(SplitArguments(dangling, spans, 8), 1);
    EXPECT_EQ(std::string(dangling.text + spans[0].offset, spans[0].length), "a+");
    EXPECT_EQ(S(NthSubexpression(StrLit("b;a*"), 2)), "a*");
    ExprToken none = ArgumentList(NextToken(OpenExpression(StrLit("IER()"))));
    EXPECT_EQ(SplitArguments(none, spans, 8), 0);
    EXPECT_EQ(S(NthSubexpression(StrLit("a;b+c;d"), 2)), "b+c");
    EXPECT_EQ(S(NthSubexpression(StrLit("a;b+c;d"), 4)), "");
    EXPECT_EQ(ParenthesisLength(StrLit("x(a(b)')')"), 0), 7);
}

TEST_F(ExprTest, StringExpressionsAndAssignmentTexts) {
    EXPECT_EQ(ExpressionIsString(StrLit("'a'+'b'")), 1);
    EXPECT_EQ(ExpressionIsString(StrLit("A$")), 1);
    EXPECT_EQ(ExpressionIsString(StrLit("A$=5")), 1);
    EXPECT_EQ(ExpressionIsString(StrLit("A$<'b'")), 0);
    EXPECT_EQ(ExpressionIsString(StrLit("1+2")), 0);
    EXPECT_EQ(ExpressionIsString(StrLit("1;'x'")), 1);
    EXPECT_EQ(ExpressionIsString(StrLit("(")), 129);
    EXPECT_EQ(FirstOperandClass(StrLit("FN$TRIM(a)")), 35);
    TempScope scope;
    EXPECT_EQ(S(BuildAssignmentText(StrLit("N$"), StrLit("ab"))), "N$='ab'");
    EXPECT_EQ(S(BuildAssignmentText(StrLit("N"), StrLit(""))), "N=0");
    EXPECT_EQ(S(BuildAssignmentText(StrLit("N#"), StrLit("1.5"))), "N#=1.5");
}

}  // namespace
