// tokenizer_test.cpp - preparation of expression texts and the token stream: classes,
// offsets, operators, built-in names, argument lists and the string tests.
#include "expr/tokenizer.h"

#include <cctype>

#include "core/status.h"
#include "core/tempstack.h"
#include "expr/functions.h"
#include "expr_fixture.h"

namespace {

// Checks how an expression text is prepared and cut into tokens. OpenExpression removes blanks,
// expands macros, checks parentheses and returns a starting token; NextToken takes the token
// before and reads on from its next offset until next equals length. A token describes its operand
// by offsets into the prepared text, together with a class, the operator that follows and its
// precedence. ArgumentList and SplitArguments apply the same offsets to the inside of a call. The
// status of an opened expression must be 0 before its tokens mean anything.
std::string Operand(const ExprToken& t) {
    return S(TokenOperand(t));
}

TEST_F(ExprTest, ParenthesisedOperandCoversTheWholeText) {
    TempScope scope;
    ExprToken t = NextToken(OpenExpression(StrLit("(IER()<2&&KEY$()<='z')")));
    EXPECT_EQ(t.cls, CLASS_PAREN + CLASS_ARRAY);
    EXPECT_EQ(t.operandLength, 0);
    // The outer pair has no name before it, so the operand length is 0 and the 20 characters
    // between the parentheses are measured instead. Operators inside them are not reported at this
    // level.
    EXPECT_EQ(t.parenLength, 20);
    EXPECT_EQ(t.op, OP_NONE);
    EXPECT_EQ(t.next, t.length);
}

TEST_F(ExprTest, SubscriptThenAssignment) {
    TempScope scope;
    ExprToken t = NextToken(OpenExpression(StrLit("A$(I+1)=B$")));
    EXPECT_EQ(Operand(t), "A$");
    EXPECT_EQ(t.cls, CLASS_STRVAR + CLASS_ARRAY);
    EXPECT_EQ(t.parenLength, 3);
    EXPECT_EQ(t.op, OP_ASSIGN);
    EXPECT_EQ(t.precedence, 0);
    // The name takes 2 characters, the parentheses 2, the subscript 3 and the operator 1, so the
    // next token starts at 8.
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

// Failed ASSERT lines leave only this helper, so the calling test goes on with its remaining
// streams.
void ExpectStream(const char* text, std::initializer_list<Expected> expected) {
    TempScope scope;
    ExprToken t = OpenExpression(StrValue{text, static_cast<u16>(strlen(text))});
    ASSERT_EQ(t.status, 0u) << text;
    for (const Expected& e : expected) {
        // A token is read only while text remains. An expected empty operand may also sit exactly
        // at the end of the text, hence the extra 1.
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
    // A sign is no part of the number: "-5" becomes an empty numeric operand followed by OP_SUB,
    // and then 5.
    ExpectStream(
        "a*-5",
        {{"a", CLASS_INTVAR, OP_MUL}, {"", CLASS_NUMBER, OP_SUB}, {"5", CLASS_NUMBER, OP_NONE}});
    ExpectStream("'a+b'", {{"'a+b'", CLASS_STRING, OP_NONE}});
    // The apostrophe does not end a string that was opened with a double quote.
    ExpectStream("\"it's\"+x#",
                 {{"\"it's\"", CLASS_STRING, OP_ADD}, {"x#", CLASS_FIXVAR, OP_NONE}});
    // "!=" is not an inequality here; that is written "<>". The pair only separates a from b, just
    // as "=<" does below.
    ExpectStream("a!=b", {{"a", CLASS_INTVAR, OP_NONE}, {"b", CLASS_INTVAR, OP_NONE}});
    ExpectStream(
        "x;y,z",
        {{"x", CLASS_INTVAR, OP_NONE}, {"y", CLASS_INTVAR, OP_NONE}, {"z", CLASS_INTVAR, OP_NONE}});
    ExpectStream(
        "a<=b=<c",
        {{"a", CLASS_INTVAR, OP_LE}, {"b", CLASS_INTVAR, OP_NONE}, {"c", CLASS_INTVAR, OP_NONE}});
    ExpectStream("1==2<>3>=4", {{"1", CLASS_NUMBER, OP_EQ},
                                {"2", CLASS_NUMBER, OP_NE},
                                {"3", CLASS_NUMBER, OP_GE},
                                {"4", CLASS_NUMBER, OP_NONE}});
    // Doubled signs are the logical operators and single ones work on bits, so the longer form has
    // to be tried first. Otherwise "a&&b" would give OP_BITAND and an empty operand.
    ExpectStream("a&&b||c@@d&e|f@g", {{"a", CLASS_INTVAR, OP_AND},
                                      {"b", CLASS_INTVAR, OP_OR},
                                      {"c", CLASS_INTVAR, OP_XOR},
                                      {"d", CLASS_INTVAR, OP_BITAND},
                                      {"e", CLASS_INTVAR, OP_BITOR},
                                      {"f", CLASS_INTVAR, OP_BITXOR},
                                      {"g", CLASS_INTVAR, OP_NONE}});
    // The discount operator is the single byte F7. The letter after the escape must not be a
    // hexadecimal digit, or the compiler would take it into the escape.
    ExpectStream("x\xF7y%z!2", {{"x", CLASS_INTVAR, OP_DISCOUNT},
                                {"y", CLASS_INTVAR, OP_PERCENT},
                                {"z", CLASS_INTVAR, OP_ROUND},
                                {"2", CLASS_NUMBER, OP_NONE}});
    // A leading dot gives the number class even when letters follow it.
    ExpectStream(".envvar+_LB",
                 {{".envvar", CLASS_NUMBER, OP_ADD}, {"_LB", CLASS_INTVAR, OP_NONE}});
    ExpectStream("FN$TRIM(x)+IER()", {{"FN$TRIM", CLASS_STRVAR + CLASS_CALL, OP_ADD},
                                      {"IER", CLASS_INTVAR + CLASS_CALL, OP_NONE}});
    ExpectStream("fn$trim(x)", {{"fn$trim", CLASS_STRVAR + CLASS_CALL, OP_NONE}});
    ExpectStream("a:b", {{"a", CLASS_INTVAR, OP_NONE}, {"b", CLASS_INTVAR, OP_NONE}});
}

// Offsets of each operand class: a call or subscript measures its name and its parenthesis,
// and the following token begins after the operator found beyond the matching ")".
TEST_F(ExprTest, TokenOffsetsForEveryClass) {
    // Braces count as part of the operand, so "x{F}" has length 4 and no parenthesis length, while
    // a call measures the two apart: FN$TRIM starts at 5 with 7 letters, "(a;b)" ends at 17, and
    // the operator moves next to 18. The ";" after "A#(1,2)" is stepped over too, although it is
    // reported as OP_NONE.
    const struct {
        u16 start, operandLength, parenLength, cls, op, next, function;
    } expected[] = {
        {0, 4, 0, CLASS_FIELD, OP_ADD, 5, 0},                       // x{F}
        {5, 7, 3, CLASS_STRVAR + CLASS_CALL, OP_MUL, 18, FN_TRIM},  // FN$TRIM(a;b)
        {18, 0, 1, CLASS_PAREN + CLASS_ARRAY, OP_SUB, 22, 0},       // (c)
        {22, 2, 3, CLASS_FIXVAR + CLASS_ARRAY, OP_NONE, 30, 0},     // A#(1,2);
        {30, 3, 0, CLASS_STRING, OP_NONE, 33, 0},                   // 'q'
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

// Every built-in name is found again under its number, in either case; a part of a name, an
// empty one and the numbers outside the application's range are refused.
TEST_F(ExprTest, BuiltinNames) {
    // Numbers start at 1 because LookupFunction answers 0 for a name it does not know.
    for (u16 n = 1; n <= FN_BUILTIN_COUNT; ++n) {
        std::string name = S(FunctionName(n));
        ASSERT_FALSE(name.empty()) << n;
        EXPECT_EQ(LookupFunction(V(name)), n) << name;
        std::string lower = name;
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(LookupFunction(V(lower)), n) << lower;
    }
    EXPECT_EQ(LookupFunction(StrLit("FN$TRIM")), FN_TRIM);
    EXPECT_EQ(LookupFunction(StrLit("FN$TRI")), 0);
    EXPECT_EQ(LookupFunction(StrLit("")), 0);
    // Application names may be registered with gaps: this number is accepted although the six
    // before it have no name.
    EXPECT_EQ(RegisterFunctionName(FN_APP_FIRST + 6, StrLit("MYFN$")), 0);
    EXPECT_EQ(LookupFunction(StrLit("myfn$")), FN_APP_FIRST + 6);
    EXPECT_EQ(RegisterFunctionName(FN_BUILTIN_COUNT, StrLit("X")), BADINPUTDATA);
    EXPECT_EQ(RegisterFunctionName(FN_APP_LAST + 1, StrLit("X")), BADINPUTDATA);
    // The number is in range here, so it is the empty name that is refused.
    EXPECT_EQ(RegisterFunctionName(FN_APP_FIRST, StrLit("")), BADINPUTDATA);
}

// The last character picks the variable class: "$" string, "#" fixed, neither integer. A quote
// outranks that, so "a$'b" is a string. Empty text counts as a number, which is what gives the
// operand before a sign its class.
TEST_F(ExprTest, OperandClasses) {
    const struct {
        const char* text;
        u16 cls;
    } cases[] = {
        {"12", CLASS_NUMBER},   {".5", CLASS_NUMBER},  {"-1", CLASS_NUMBER}, {"ABC", CLASS_INTVAR},
        {"_X", CLASS_INTVAR},   {"A$", CLASS_STRVAR},  {"A#", CLASS_FIXVAR}, {"'x'", CLASS_STRING},
        {"a$'b", CLASS_STRING}, {"X{1}", CLASS_FIELD}, {"", CLASS_NUMBER},
    };
    for (const auto& c : cases) {
        StrValue v{c.text, static_cast<u16>(strlen(c.text))};
        EXPECT_EQ(ClassifyOperand(v, 0, v.length), c.cls) << c.text;
    }
    // The length is 0 as for an empty operand, but the "(" found at that place makes it a
    // parenthesis.
    EXPECT_EQ(ClassifyOperand(StrLit("(a)"), 0, 0), CLASS_PAREN);
}

TEST_F(ExprTest, PreparationChecksAndMacros) {
    TempScope scope;
    ClearError();
    ExprToken t = OpenExpression(StrLit("(a+(b)"));
    EXPECT_EQ(t.status, 129u);
    EXPECT_EQ(S(StatusDetail()), "(a+(b)");
    // A blank between two operands is an error rather than a join into "AB", and the detail starts
    // at the second operand.
    t = OpenExpression(StrLit("A  B+1"));
    EXPECT_EQ(t.status, 147u);
    EXPECT_EQ(S(StatusDetail()), "B+1");
    t = OpenExpression(StrLit(" A + 'x  y' "));
    EXPECT_EQ(t.status, 147u);  // a blank at the end after an operand
    // Blanks around an operator are dropped, while both blanks inside the quotes stay.
    t = OpenExpression(StrLit("A + 'x  y'"));
    EXPECT_EQ(t.status, 0u);
    EXPECT_EQ(S(TokenText(t)), "A+'x  y'");
    // The macro's argument goes into a fixed template as its second FN$PARM argument. The "#" form
    // wraps the same template in FN#VALN to get a number.
    t = OpenExpression(StrLit("_ACCEPT$(2)+'x'"));
    EXPECT_EQ(S(TokenText(t)), "FN$TRIM(FN$PARM(_$(.envvar;.dialog);2);'FIT')+'x'");
    t = OpenExpression(StrLit("_ACCEPT#(n;7)"));
    EXPECT_EQ(S(TokenText(t)), "FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);n);'FIT'))");
    // An argument that is itself a macro is expanded as well, so the inner template ends up inside
    // the outer one.
    t = OpenExpression(StrLit("_ACCEPT$(_ACCEPT#(1))"));
    EXPECT_EQ(S(TokenText(t)),
              "FN$TRIM(FN$PARM(_$(.envvar;.dialog);FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);"
              "1);'FIT')));'FIT')");
    t = OpenExpression(StrLit("'_ACCEPT$(1)'"));
    EXPECT_EQ(S(TokenText(t)), "'_ACCEPT$(1)'");
    // The macro needs an argument; with none the preparation stops with 147.
    t = OpenExpression(StrLit("_ACCEPT$()"));
    EXPECT_EQ(t.status, 147u);
}

TEST_F(ExprTest, ArgumentsAndSubexpressions) {
    TempScope scope;
    ExprToken call = NextToken(OpenExpression(StrLit("F$(a;b+1,'x;y';;(c;d))")));
    ExprToken args = ArgumentList(call);
    // The list starts just after "F$(", at offset 3, and its length is one less than the call's so
    // that the closing parenthesis falls outside. Both still refer to the call's own text.
    EXPECT_EQ(args.next, 3);
    EXPECT_EQ(args.length, call.length - 1);
    ArgSpan spans[8];
    // Both ";" and "," split, but not inside quotes or nested parentheses. Two separators in a row
    // give an empty argument, hence 5.
    ASSERT_EQ(SplitArguments(args, spans, 8), 5);
    const char* expected[] = {"a", "b+1", "'x;y'", "", "(c;d)"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::string(call.text + spans[i].offset, spans[i].length), expected[i]);
    // A separator at the end adds an empty second argument, whereas "IER()" has none at all.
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
    // Positions count from 1, and one past the last gives an empty text.
    EXPECT_EQ(S(NthSubexpression(StrLit("a;b+c;d"), 2)), "b+c");
    EXPECT_EQ(S(NthSubexpression(StrLit("a;b+c;d"), 4)), "");
    // The scan passes the name, then counts "a(b)')'" as 7 characters: the nested pair is matched
    // and the quoted ")" is ignored.
    EXPECT_EQ(ParenthesisLength(StrLit("x(a(b)')')"), 0), 7);
}

TEST_F(ExprTest, StringExpressionsAndAssignmentTexts) {
    // The answer is 1, 0 or a status such as 129, so a caller must not take every nonzero value as
    // yes.
    EXPECT_EQ(ExpressionIsString(StrLit("'a'+'b'")), 1);
    EXPECT_EQ(ExpressionIsString(StrLit("A$")), 1);
    EXPECT_EQ(ExpressionIsString(StrLit("A$=5")), 1);
    // Comparing two strings gives a number, so the operands alone do not decide. In a list such as
    // "1;'x'" the last expression does.
    EXPECT_EQ(ExpressionIsString(StrLit("A$<'b'")), 0);
    EXPECT_EQ(ExpressionIsString(StrLit("1+2")), 0);
    EXPECT_EQ(ExpressionIsString(StrLit("1;'x'")), 1);
    EXPECT_EQ(ExpressionIsString(StrLit("(")), 129);
    EXPECT_EQ(FirstOperandClass(StrLit("FN$TRIM(a)")), CLASS_STRVAR + CLASS_CALL);
    TempScope scope;
    EXPECT_EQ(S(BuildAssignmentText(StrLit("N$"), StrLit("ab"))), "N$='ab'");
    // An empty text for a number is written as 0, which keeps an operand after the "=".
    EXPECT_EQ(S(BuildAssignmentText(StrLit("N"), StrLit(""))), "N=0");
    EXPECT_EQ(S(BuildAssignmentText(StrLit("N#"), StrLit("1.5"))), "N#=1.5");
}

}  // namespace
