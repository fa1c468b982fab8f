// evaluate_test.cpp - expressions to values and statuses, operator family by family, with
// conversions, assignments, conditions and the bracket substitution of texts.
#include "expr/evaluate.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "expr/variables.h"
#include "expr_fixture.h"

namespace {

// Every row pairs an expression with the text that Eval makes of its outcome: a number stands
// plain, a string in single quotes, and a failure as # with its status. The rows of a table run in
// order on the same variables, so a row may see what an earlier one assigned.
struct Case {
    const char* text;
    const char* expected;
};

void ExpectAll(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(Eval(cases[i].text), cases[i].expected) << "expression: " << cases[i].text;
}
// The row count comes from sizeof, so the argument must be the array itself; a pointer would give
// a wrong count.
#define EXPECT_CASES(table) ExpectAll(table, sizeof(table) / sizeof(table[0]))

TEST_F(ExprTest, ArithmeticAndRoundingDivision) {
    // Results are rounded to two decimals, halves away from zero: 0.03*0.5 is 0.015 and becomes
    // 0.02, or -0.02 when negative. Division by zero gives 0, not a failure. The byte F7 takes a
    // percentage off, 100 less 10 percent being 90; its literal is split because the digits after
    // it would otherwise join the hex escape. A negative count after ! rounds before the decimal
    // point, so 1234.56!-2 is 1200.
    const Case cases[] = {
        {"1/3", "0.33"},
        {"2/3", "0.67"},
        {"1/-3", "-0.33"},
        {"-2/3", "-0.67"},
        {"1/0", "0"},
        {"0.01*0.6", "0.01"},
        {"0.01*0.4", "0"},
        {"0.03*0.5", "0.02"},
        {"-0.03*0.5", "-0.02"},
        {"2.5*-1", "-2.5"},
        {"10%16", "1.6"},
        {"100\xF7"
         "10",
         "90"},
        {"1.235!2", "1.24"},
        {"-1.235!2", "-1.24"},
        {"1234.56!-2", "1200"},
        {"1.5!3", "1.5"},
        {"7+3", "10"},
        {"7-3-2", "2"},
        {"2*3+4", "10"},
        {"2+3*4", "14"},
        {"(2+3)*4", "20"},
        {"8/4/2", "1"},
        {"5*-2+1", "-5"},
        {"-2*3", "-6"},
        {"-5", "-5"},
        {"+5", "5"},
        {"3--2", "5"},
        {"1.5D2", "1.5"},
        {"15D2", "1500"},
        {"1.235", "1.24"},
        {"-1.235", "-1.24"},
        {".5", "0.5"},
        {"", "0"},
        {"x=1;x+1", "2"},
        {"1;2;3", "3"},
        {"1,2", "2"},
    };
    EXPECT_CASES(cases);
}

// The single | binds tighter than *: 2*4|1 is 2 times 5. Sums come before comparisons and
// comparisons before &&. As a truth value 655.36 is false, since in hundredths it is 65536, whose
// low 16 bits are zero.
TEST_F(ExprTest, ComparisonsAndLogic) {
    const Case cases[] = {
        {"3>2", "1"},      {"2>3", "0"},    {"2>=2", "1"},   {"2<=1", "0"}, {"2<>3", "1"},
        {"2==2", "1"},     {"-1<0", "1"},   {"1+1==2", "1"}, {"6&3", "2"},  {"6@3", "0"},
        {"6|3", "0"},      {"4|3", "7"},    {"4@3", "7"},    {"1@@1", "0"}, {"1@@0", "1"},
        {"1&&2", "1"},     {"1&&0", "0"},   {"0||0", "0"},   {"0||1", "1"}, {"655.36&&1", "0"},
        {"1<2&&2<3", "1"}, {"2*4|1", "10"},
    };
    EXPECT_CASES(cases);
}

// Plain equality respects case, but a pattern with a star ignores it. A text that is the beginning
// of another sorts before it, and E9 sorts after z, so bytes above 7F do not count as negative.
// Text without an opening quote comes back as a string in capitals.
TEST_F(ExprTest, Strings) {
    const Case cases[] = {
        {"'a'+'b'", "'ab'"},       {"\"it's\"", "'it's'"},    {"'abc'<'abd'", "1"},
        {"'ab'<'abc'", "1"},       {"'A'=='a'", "0"},         {"'b'>'a'", "1"},
        {"'ABCDEF'=='abc*'", "1"}, {"'XXABCX'=='*bc*'", "1"}, {"'AB'=='abc*'", "0"},
        {"'XY'=='*bc*'", "0"},     {"'x'=='*'", "1"},         {"'a+b'", "'a+b'"},
        {"'a'<>'a'", "0"},         {"'\xE9'>'z'", "1"},       {"ab'c", "'AB'C'"},
    };
    EXPECT_CASES(cases);
}

// With the flag set a star is an ordinary character, while equal texts still compare equal.
TEST_F(ExprTest, WildcardsOffWithAuxstatBit) {
    WordFlag(SV_AUXSTAT, kAuxNoWildcards, true);
    EXPECT_EQ(Eval("'ABCDEF'=='abc*'"), "0");
    EXPECT_EQ(Eval("'XXABCX'=='*bc*'"), "0");
    EXPECT_EQ(Eval("'abc'=='abc'"), "1");
}

// Mixing a string with a number in a sum gives 128, parentheses that do not pair give 129, and
// other malformed text gives 147. Only a variable can stand left of =, so 5=3 and 1+X=5 fail.
// Blanks at either end or between two names are errors too, unlike those beside an operator.
TEST_F(ExprTest, Failures) {
    const Case cases[] = {
        {"'a'*'b'", "#147"},
        {"1+'a'", "#128"},
        {"'a'+1", "#128"},
        {"a+", "#147"},
        {"'a'+", "#147"},
        {"(1+2", "#129"},
        {"1+2)", "#129"},
        {"A B", "#147"},
        {"A+B ", "#147"},
        {" A", "#147"},
        {"5=3", "#147"},
        {"'a'=1", "#147"},
        {"123456789012345678901", "#147"},
        {"99999999999999999999", "#147"},
        {"IER()", "#147"},
        {"1+X=5", "#147"},
    };
    EXPECT_CASES(cases);
}

TEST_F(ExprTest, BlanksBesideOperatorsAreRemoved) {
    const Case cases[] = {
        {"1 + 2", "3"}, {"1+ 2", "3"}, {"1 +2", "3"}, {"' a b '+'c'", "' a b c'"}};
    EXPECT_CASES(cases);
}

// The failure outlives the call: its code, class and the failing part of the text can be read
// afterwards. The error is cleared first so that an older one cannot pass for it.
TEST_F(ExprTest, ErrorIsLatchedWithDetail) {
    ClearError();
    EXPECT_EQ(Eval("x=1;1+'a'"), "#128");
    EXPECT_EQ(LastError().code, 128);
    EXPECT_EQ(LastError().errorClass, EC_EXPEXEC);
    EXPECT_NE(S(StatusDetail()).find("1+'a'"), std::string::npos);
    EXPECT_EQ(IntegerVariable(V("x")), 1);  // assignments before the failure stay done
}

// The ending of a name is part of it, so A and A$ are two variables, and a value of the wrong type
// fails and leaves the old one. Names without an ending hold 16-bit integers: 70000 - 65536 =
// 4464, and 2.5 is rounded to 3. The lines build on each other and must keep their order.
TEST_F(ExprTest, Assignments) {
    EXPECT_EQ(Eval("A=B=5"), "5");
    EXPECT_EQ(IntegerVariable(V("A")), 5);
    EXPECT_EQ(IntegerVariable(V("B")), 5);
    EXPECT_EQ(Eval("A$='x'"), "'x'");
    EXPECT_EQ(Eval("A$=5"), "#128");
    EXPECT_EQ(Eval("A$"), "'x'");
    EXPECT_EQ(Eval("N#=1.25*2"), "2.5");
    EXPECT_EQ(Eval("N#+1"), "3.5");
    EXPECT_EQ(Eval("N#='a'"), "#128");
    EXPECT_EQ(Eval("X=-5"), "-5");
    EXPECT_EQ(Eval("X"), "-5");
    EXPECT_EQ(Eval("X=70000;X"), "4464");
    EXPECT_EQ(Eval("X=2.5;X"), "3");
    EXPECT_EQ(Eval("X=-2.5;X"), "-3");
    EXPECT_EQ(Eval("S$='a';S$=S$+'b';S$"), "'ab'");
    EXPECT_EQ(Eval("C=3>2"), "1");
}

// The first statement of a text sets the precision for the second, so a division must not be
// worked out before the statements ahead of it have run.
TEST_F(ExprTest, PrecisionIsReadWhenOperationsRun) {
    EXPECT_EQ(Eval("_PRECIS=4;1/3"), "0.3333");
    EXPECT_EQ(Eval("_PRECIS=0;7/2"), "4");
    EXPECT_EQ(Eval("_PRECIS=2;1/8"), "0.13");
}

// An empty condition holds and a string does not. A failure returns its status, such as 129, which
// is not zero either, so a caller has to compare with 1 to tell true from failed.
TEST_F(ExprTest, Conditions) {
    const Case conditions[] = {
        {"", "1"},    {"1", "1"},    {"0", "0"},   {"'x'", "0"},
        {"2>1", "1"}, {"0.01", "1"}, {"(", "129"}, {"1+'a'", "128"},
    };
    for (const Case& c : conditions) {
        TempMarkT mark = TempMark();
        EXPECT_EQ(std::to_string(EvaluateCondition(V(c.text))), c.expected) << c.text;
        // The answer is a number, so whatever the evaluation put on the temporary stack must be
        // gone again, after a failure too.
        EXPECT_EQ(TempMark(), mark) << c.text;
    }
}

TEST_F(ExprTest, IntegerStringAndStatusEntryPoints) {
    TempMarkT mark = TempMark();
    EXPECT_EQ(EvaluateInteger(V("2.5")), 3);
    // A string is not converted, so '7' gives 0, the same as a failure; callers that must tell
    // these apart need EvaluateForStatus.
    EXPECT_EQ(EvaluateInteger(V("'7'")), 0);
    EXPECT_EQ(EvaluateInteger(V("1+'a'")), 0);
    EXPECT_EQ(EvaluateForStatus(V("Y=4")), 0);
    EXPECT_EQ(EvaluateForStatus(V("'a'*'b'")), 147);
    EXPECT_EQ(TempMark(), mark);
    EXPECT_EQ(S(EvaluateString(V("1.50"))), "1.5");
    EXPECT_EQ(S(EvaluateString(V("'ab'+'c'"))), "abc");
    StrValue failed = EvaluateString(V("1+'a'"));
    EXPECT_FALSE(failed.defined());
    // A failed text result is undefined and carries the status in its length, so defined() has to
    // be asked before the length is used.
    EXPECT_EQ(failed.length, 128);
    EXPECT_EQ(S(EvaluateIfString(V("'a'+'b'"))), "ab");
    // Only a string result replaces the text; a number, even that of a comparison between strings,
    // leaves it as it was written.
    EXPECT_EQ(S(EvaluateIfString(V("1+2"))), "1+2");
    EXPECT_EQ(S(EvaluateIfString(V("'a'<'b'"))), "'a'<'b'");
    TempRelease(mark);
}

// Names after the dot are case-sensitive: .envvar is 9 but .Envvar is unknown. An unknown name is
// no failure; it gives 0, or an empty string when it ends in $.
TEST_F(ExprTest, SpecialNamesAndDotConstants) {
    const Case cases[] = {
        {".lf$+'a'", "'\r\na'"}, {".tab$", "'\t'"},   {".pchr$", "'\\'"},   {".null$", "''"},
        {".LF$", "''"},          {".datey", "10000"}, {".envvar", "9"},     {".noprint", "8192"},
        {".5", "0.5"},           {".unknown", "0"},   {".Envvar", "0"},     {".envron", "0"},
        {".lang", "0"},          {".cmdline", "1"},   {".apname", "2"},     {".apdesc", "3"},
        {".langmodule", "4"},    {".docpath", "5"},   {".docroot", "5"},    {".helppath", "7"},
        {".funclist", "8"},      {".butlabels", "9"}, {".maskparms", "10"}, {".datem", "100"},
        {".maincond", "1"},      {".pdfhead", "3"},   {".dialog", "7"},     {".aux", "31"},
        {".scrbuf", "32"},       {".fsel", "33"},     {".wret", "34"},      {".fnparm", "35"},
        {".usrfil", "36"},       {".fileln", "37"},   {".usrfif", "38"},    {".top", "36"},
        {".next", "16"},         {".previous", "20"}, {".bottom", "32"},    {".iscgi", "16384"},
    };
    EXPECT_CASES(cases);
}

// Indexes start at 1, and A has two elements, so A(3) fails with 168. Elements cut the fraction
// where plain variables round: 2.7 is stored as 2. The two indexes of M are separated by a
// semicolon and reach separate elements, 9 + 4 = 13.
TEST_F(ExprTest, ArraysThroughExpressions) {
    EXPECT_EQ(Eval("A(2)"), "0");
    EXPECT_EQ(Eval("A(1)=7;A(1)"), "7");
    EXPECT_EQ(Eval("A(3)"), "#168");
    EXPECT_EQ(Eval("A(1)=2.7;A(1)"), "2");  // integer elements truncate
    EXPECT_EQ(Eval("B(0)"), "#147");
    EXPECT_EQ(Eval("C(1)=1"), "#149");
    EXPECT_EQ(Eval("M(1;2)"), "0");
    EXPECT_EQ(Eval("M(1;2)=9;M(1;1)=4;M(1;2)+M(1;1)"), "13");
    EXPECT_EQ(Eval("_#(5)=7;_#(5)=_#(5)"), "#147");  // reading _# needs the function library
    EXPECT_EQ(ArrayElementCount(V("_#(")), 257u);
    EXPECT_EQ(Eval("S$(2)=5;S$(2)"), "#149");
}

TEST_F(ExprTest, SubstituteExpressions) {
    TempMarkT mark = TempMark();
    EXPECT_EQ(Eval("N=4"), "4");
    const struct {
        const char* text;
        u16 flags;
        const char* expected;
    } cases[] = {
        {"a[N+1]b", 0, "a5b"},     {"[ 'x' ]", 0, "<undef>"}, {"['  x ']", 0, "x"},
        {"['  x ']", 2, "  x "},   {"[N]", 32, "'4'"},        {"[N]", 32 + 64, "\"4\""},
        {"'[N]'[N]", 0, "'[N]'4"}, {"'[N]'", 1, "'4'"},       {"[50%]", 0, "50%"},
        {"x]y[N]", 0, "x]y4"},     {"[[N]]", 0, "[4]"},       {"[['N']]", 128, "4"},
        {"\\{[N]\\}", 256, "[4]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(SubstituteExpressions(V(c.text), c.flags, StrValue{})), c.expected) << c.text;
    StrValue failed = SubstituteExpressions(V("a[1+'x']"), 0, StrValue{});
    EXPECT_FALSE(failed.defined());
    EXPECT_EQ(failed.length, 128);
    // Here the given text takes the place of [$] directly, inside quotes as well.
    EXPECT_EQ(S(SubstituteValue(V(",(KEY$()>'[$]~'),0"), V("AB"))), ",(KEY$()>'AB~'),0");
    TempRelease(mark);
}

// Flag 4 looks the name up before it is taken as an expression: in the keys passed, in the command
// line, whose value arrives in capitals, and in the environment. The test does not fix which
// source wins when several have the name.
TEST_F(ExprTest, SubstituteWithKeys) {
    TempMarkT mark = TempMark();
    setenv("VELMORA_SUBST_TEST", "fromenv", 1);
    AreaSet(AREA_ENV, ENV_COMMANDLINE, V("/DEVICE:LPT1 /mode:fast"));
    EXPECT_EQ(S(SubstituteExpressions(V("[K]"), 4, V("K='v1' L=2"))), "v1");
    EXPECT_EQ(S(SubstituteExpressions(V("[DEVICE]"), 4, V("K=1"))), "LPT1");
    EXPECT_EQ(S(SubstituteExpressions(V("[MODE]"), 4, V(""))), "FAST");
    EXPECT_EQ(S(SubstituteExpressions(V("[VELMORA_SUBST_TEST]"), 4, V(""))), "fromenv");
    EXPECT_EQ(S(SubstituteExpressions(V("[1+1]"), 4, V(""))), "2");
    TempRelease(mark);
}

// The value of L$ is the bracket that asks for it, so rescanning puts back the same text each
// time. The call must give up with 129 in place of a length.
TEST_F(ExprTest, RescanWithoutEndIsRefused) {
    EXPECT_EQ(Eval("L$='[L$]'"), "'[L$]'");
    StrValue v = SubstituteExpressions(V("[L$]"), 128, StrValue{});
    EXPECT_FALSE(v.defined());
    EXPECT_EQ(v.length, 129);
    // Without rescanning every substitution moves on, so many brackets are no loop.
    std::string many, expected;
    for (int i = 0; i < 5000; ++i) many += "[1]", expected += "1";
    EXPECT_EQ(S(SubstituteExpressions(V(many), 0, StrValue{})), expected);
}

// Signs and parentheses each nest one level deeper, so thousands of them would use up the stack if
// the depth had no limit; both forms end with status 145.
TEST_F(ExprTest, DeepNestingIsRefusedWithoutCrash) {
    std::string signs(3000, '-');
    EXPECT_EQ(Eval(signs + "1"), "#145");
    std::string parens = std::string(2000, '(') + "1" + std::string(2000, ')');
    std::string r = Eval(parens);
    EXPECT_TRUE(r == "#145") << r;
}

}  // namespace

namespace {

// The process number in the name keeps parallel runs apart, and binary mode writes both kinds of
// line end as they stand. Lines run in order, so FZ sees the FX set above it. The second argument
// tells whether the file must exist: a missing one gives 164 if so, with its path as the detail,
// and 0 if not.
TEST_F(ExprTest, ExpressionFiles) {
    std::string path = "/tmp/velmora_exprA_" + std::to_string(getpid()) + ".txt";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("FX=5\r\nFY$='a'\nFZ=FX+1\n", f);
    fclose(f);
    EXPECT_EQ(EvaluateFile(V(path), true), 0);
    EXPECT_EQ(IntegerVariable(StrLit("FZ")), 6);
    EXPECT_EQ(S(StringVariable(StrLit("FY$"))), "a");
    f = fopen(path.c_str(), "wb");
    fputs("FX=1\n1+'a'\n", f);
    fclose(f);
    EXPECT_EQ(EvaluateFile(V(path), false), 128);
    remove(path.c_str());
    EXPECT_EQ(EvaluateFile(V(path), false), 0);
    EXPECT_EQ(EvaluateFile(V(path), true), 164);
    EXPECT_EQ(S(StatusDetail()), path);
    // A file longer than a text can hold cannot be read whole: refused, nothing evaluated.
    f = fopen(path.c_str(), "wb");
    // Ten thousand lines of 7 bytes make 70000 bytes. FBIG staying 0 shows that not even the first
    // line ran.
    for (int i = 0; i < 10000; ++i) fputs("FBIG=1\n", f);
    fclose(f);
    EXPECT_EQ(EvaluateFile(V(path), false), 146);
    EXPECT_EQ(IntegerVariable(StrLit("FBIG")), 0);
    remove(path.c_str());
}

}  // namespace
