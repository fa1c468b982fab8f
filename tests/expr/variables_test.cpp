// variables_test.cpp - system variables and their defaults, variable kinds and stores,
// arrays, snapshots, the providers for screen fields and field references.
#include "expr/variables.h"

#include <cstring>
#include <map>

#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "expr/fieldref.h"
#include "expr/providers.h"
#include "expr_fixture.h"

namespace {

// Exercises variables from two sides: expressions run through Eval, and direct calls such as
// FindVariable, IntegerVariable and WordGet that must see the same store. Eval gives strings in
// quotes and failures as "#" with the status code. Names are numbered separately for each kind,
// with the system variables first, and snapshots rely on that order to drop what was added later.
// Screen fields and file fields come from outside, so fake providers are set on their hooks before
// the expressions that need them, and they keep their data in globals that the tests inspect.
TEST_F(ExprTest, SystemVariableDefaults) {
    const struct {
        const char* name;
        u16 word;
        i16 value;
    } cases[] = {
        {"_AUXSTAT", SV_AUXSTAT, 0}, {"_DEVHIG", SV_DEVHIG, 24}, {"_DEVWID", SV_DEVWID, 80},
        {"_LASTKEY", SV_LASTKEY, 4}, {"_UPSTAT", SV_UPSTAT, 1},  {"_LB", SV_LB, 128},
        {"_TRACE", SV_TRACE, 1},     {"_PRECIS", SV_PRECIS, 2},  {"_BYEAR", SV_BYEAR, 2000},
        {"_BKYEAR", SV_BKYEAR, 80},  {"_USER03", SV_USER03, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntegerVariable(StrValue{c.name, static_cast<u16>(strlen(c.name))}), c.value);
        EXPECT_EQ(WordGet(c.word), c.value) << c.name;
        VarKind kind;
        EXPECT_EQ(FindVariable(StrValue{c.name, static_cast<u16>(strlen(c.name))}, &kind), c.word);
        EXPECT_EQ(kind, VAR_INTEGER);
    }
    VarKind kind;
    EXPECT_EQ(FindVariable(StrLit("_LTEXT$"), &kind), SV_LTEXT);
    EXPECT_EQ(kind, VAR_STRING);
    EXPECT_EQ(Eval("X"), "0");
    EXPECT_EQ(Eval("X$"), "''");
    EXPECT_EQ(Eval("X#"), "0");
    EXPECT_EQ(FindVariable(StrLit("X"), &kind), kNotFound);  // reading creates nothing
    EXPECT_EQ(Eval("_LASTKEY=13"), "13");
    EXPECT_EQ(WordGet(SV_LASTKEY), 13);
}

// Other layers address the system variables by number: every name must sit at its place,
// and those without a default start at 0.
TEST_F(ExprTest, SystemVariablesAreNumberedInTableOrder) {
    // The position in this text is the expected number, so the order matters as much as the
    // spelling.
    const char* integers =
        "_AUXSTAT,_RELRES,_CURFIL,_CUREDFLD,_DEVHIG,_DEVWID,_DEVLIN,_DEVPOS,_DEVPAG,_CURROW,"
        "_STAT,_LASTKEY,_SGN,_UPSTAT,_IER,_SYSCOMPAT,_SQLSTK,_COUNT,_HCOUNT,_ADMSTAT,_COMPAT,"
        "_SCRSTAT,_LMAX,_LNUM,_LLST,_HNUM,_SAFE,_LB,_AUX,_KEYMAP,_SERIAL,_TRACE,_PRECIS,_BYEAR,"
        "_BKYEAR,_DX,_INHND,_OUTHND,_DATE,_DOCST,_WMAXROW,_USER01,_USER02,_USER03";
    const std::map<std::string, i16> defaults = {
        {"_DEVHIG", 24}, {"_DEVWID", 80}, {"_LASTKEY", 4},  {"_UPSTAT", 1}, {"_LB", 128},
        {"_TRACE", 1},   {"_PRECIS", 2},  {"_BYEAR", 2000}, {"_BKYEAR", 80}};
    const struct {
        const char* names;
        VarKind kind;
        u16 count;
    } tables[] = {{integers, VAR_INTEGER, SV_INTEGER_COUNT},
                  {"_ACUM$,_ACUMX$,_LTEXT$", VAR_STRING, SV_STRING_COUNT}};
    for (const auto& table : tables) {
        std::string names = table.names;
        u16 number = 0;
        // The last name ends at the end of the text, which moves start one past it and ends the
        // loop. The number starts again at 0 for the string table, because each kind counts by
        // itself.
        for (size_t start = 0; start <= names.size(); ++number) {
            size_t end = names.find(',', start);
            if (end == std::string::npos) end = names.size();
            std::string name = names.substr(start, end - start);
            VarKind kind;
            EXPECT_EQ(FindVariable(V(name), &kind), number) << name;
            EXPECT_EQ(kind, table.kind) << name;
            if (table.kind == VAR_INTEGER) {
                auto d = defaults.find(name);
                EXPECT_EQ(WordGet(number), d == defaults.end() ? 0 : d->second) << name;
            } else {
                EXPECT_EQ(S(StringVariable(V(name))), "") << name;
            }
            start = end + 1;
        }
        // The count must match as well, so a system variable added at the end of a table shows up
        // here.
        EXPECT_EQ(number, table.count);
    }
}

TEST_F(ExprTest, KindsAndNames) {
    EXPECT_EQ(VariableKind(StrLit("A@B")), VAR_NONE);
    // The trailing "(" decides before the "$" does, so "A$(" is an array and not a string.
    EXPECT_EQ(VariableKind(StrLit("A$(")), VAR_ARRAY);
    EXPECT_EQ(VariableKind(StrLit("A$")), VAR_STRING);
    EXPECT_EQ(VariableKind(StrLit("A#")), VAR_FIXED);
    EXPECT_EQ(VariableKind(StrLit("A")), VAR_INTEGER);
    // Variable names keep their case apart, unlike function names, so abc and ABC get two numbers.
    // User integers follow directly after the system ones.
    EXPECT_EQ(Eval("abc=1;ABC=2;abc"), "1");
    VarKind kind;
    u16 n = FindVariable(StrLit("abc"), &kind);
    EXPECT_EQ(n, SV_INTEGER_COUNT);
    EXPECT_EQ(FindVariable(StrLit("ABC"), &kind), SV_INTEGER_COUNT + 1);
    // Creating a name that exists returns its present number instead of adding a second entry.
    EXPECT_EQ(CreateVariable(StrLit("abc")), n);
    EXPECT_EQ(CreateVariable(StrLit("a,b")), kNotFound);
    EXPECT_EQ(AssignInteger(StrLit("Q"), 42), 0);
    EXPECT_EQ(IntegerVariable(StrLit("Q")), 42);
}

// Each failure is latched once, with the error class of the layer that met it.
TEST_F(ExprTest, FailuresAreLatchedWithTheirClass) {
    const struct {
        const char* expression;  // evaluated after "A(2)" created a three-element array
        StatusCode code;
        u16 errorClass;
    } cases[] = {{"A(3)", DATAOUTBOUND, EC_NONE}, {"A(-1)=1", DATAOUTBOUND, EC_NONE}};
    for (const auto& c : cases) {
        ClearError();
        // Subscripts run from 0 to the one first used, so "A(2)" allows 0 to 2, and both 3 and -1
        // fall outside.
        EXPECT_EQ(Eval("A(2)"), "0");
        EXPECT_EQ(Eval(c.expression), "#" + std::to_string(c.code)) << c.expression;
        EXPECT_EQ(LastError().code, c.code) << c.expression;
        EXPECT_EQ(LastError().errorClass, c.errorClass) << c.expression;
    }
    ClearError();
    EXPECT_EQ(AssignInteger(StrLit("a,b"), 1), VARNAMEERROR);  // cannot join the name list
    EXPECT_EQ(LastError().code, VARNAMEERROR);
    EXPECT_EQ(LastError().errorClass, EC_VARNMASSIGN);
}

TEST_F(ExprTest, AssignByNameNormalisesNumbers) {
    EXPECT_EQ(AssignByName(StrLit("P#"), StrLit("1.235"), false), 0);
    // The fixed value is held in hundredths, matching the default _PRECIS of 2: 1.235 is rounded
    // to 1.24 and stored as 124.
    EXPECT_EQ(FixedVariable(StrLit("P#")), 124);
    EXPECT_EQ(AssignByName(StrLit("I"), StrLit("7"), true), 0);
    EXPECT_EQ(IntegerVariable(StrLit("I")), 7);
    EXPECT_EQ(AssignByName(StrLit("T$"), StrLit("John"), false), 0);
    EXPECT_EQ(S(StringVariable(StrLit("T$"))), "John");
    EXPECT_EQ(AssignByName(StrLit("A@"), StrLit("1"), false), 128);
    // An assignment does not create an array, but a read does: after "R(3)" the elements 0 to 3
    // exist and assigning to R(2) works.
    EXPECT_EQ(Eval("R(3)=0"), "#149");
    EXPECT_EQ(Eval("R(3)"), "0");
    EXPECT_EQ(AssignByName(StrLit("R(2)"), StrLit("5"), false), 0);
    EXPECT_EQ(Eval("R(2)"), "5");
}

TEST_F(ExprTest, ArraysThroughTheInterface) {
    i16 dims5[5] = {1, 1, 1, 1, 1};
    // Five dimensions are refused, while the four used further down get as far as the size check.
    EXPECT_EQ(CreateArray(StrLit("D("), VAR_INTEGER, dims5, 5, StrValue{}), 149);
    i16 one = 0;
    EXPECT_EQ(CreateArray(StrLit("E("), VAR_INTEGER, &one, 1, StrValue{}), 147);
    i16 two = 2;
    // A string array needs a start text, since that text sets the width of each element; "----"
    // makes every element 4 characters wide.
    EXPECT_EQ(CreateArray(StrLit("S$("), VAR_STRING, &two, 1, StrValue{}), 147);
    EXPECT_EQ(CreateArray(StrLit("S$("), VAR_STRING, &two, 1, StrLit("----")), 0);
    EXPECT_EQ(Eval("S$(1)"), "'----'");
    EXPECT_EQ(Eval("S$(1)='ab'"), "'ab'");
    EXPECT_EQ(Eval("S$(1)"), "'ab--'");  // bytes over the start, the rest kept
    // Text beyond the element width is cut off, so seven characters become four.
    EXPECT_EQ(Eval("S$(2)='abcdefg';S$(2)"), "'abcd'");
    EXPECT_EQ(Eval("S$(0)=12;S$(0)"), "'12--'");
    EXPECT_EQ(ArrayElementCount(StrLit("S$(")), 3u);
    // Each dimension fits an i16, but four of them multiply to about 8.1e17 elements, which is
    // refused with 145.
    i16 big[4] = {30000, 30000, 30000, 30000};
    EXPECT_EQ(CreateArray(StrLit("H("), VAR_INTEGER, big, 4, StrValue{}), 145);
    EXPECT_EQ(Eval("H(30000;30000;30000)"), "#145");
    EXPECT_EQ(Eval("W$(1)"), "'" + std::string(128, ' ') + "'");  // width of _LB
    EXPECT_EQ(Eval("F#(2);F#(2)=1.25;F#(2)*2"), "2.5");
    EXPECT_EQ(Eval("F#(1)='3.5';F#(1)"), "3.5");
}

TEST_F(ExprTest, Accumulators) {
    // Adding does not create the accumulator array; EnsureAccumulatorArray has to run first. The
    // error is cleared afterwards so that the later check sees the one from subscript 257.
    EXPECT_EQ(AddToArrayElement(StrLit("_#("), 1, 100, true), 149);
    ClearError();
    EXPECT_EQ(EnsureAccumulatorArray(), 0);
    // With true the amount is added, so two calls with 250 leave 500; with false it replaces the
    // content, which leaves 1.
    EXPECT_EQ(AddToArrayElement(StrLit("_#("), 5, 250, true), 0);
    EXPECT_EQ(AddToArrayElement(StrLit("_#("), 5, 250, true), 0);
    i16 five = 5;
    TempScope scope;
    EXPECT_EQ(ReadArrayIndexes(StrLit("_#("), &five, 1), 0);
    EXPECT_EQ(NumTop(), 500);
    EXPECT_EQ(AddToArrayElement(StrLit("_#("), 5, 1, false), 0);
    EXPECT_EQ(ReadArrayIndexes(StrLit("_#("), &five, 1), 0);
    EXPECT_EQ(NumTop(), 1);
    EXPECT_EQ(AddToArrayElement(StrLit("_#("), 257, 1, true), 149);
    EXPECT_EQ(LastError().code, DATAOUTBOUND);
    EXPECT_EQ(Eval("_#(3)=7"), "7");
    // A function call looks like an array element but cannot be assigned to.
    EXPECT_EQ(Eval("FN$TRIM(1)=2"), "#149");
}

TEST_F(ExprTest, SnapshotRestoresTheVariableSet) {
    EXPECT_EQ(Eval("OLD=1;OLD$='a';OLD#=1;OA(2)"), "0");
    VarSnapshot snap = SaveVariableState();
    EXPECT_EQ(Eval("NEW=5;NEW$='n';NEW#=2;NA(3);OLD=9;OLD$='b'"), "'b'");
    // Restoring removes what was created after the snapshot and leaves the values of older
    // variables alone: OLD keeps the 9 assigned in between.
    EXPECT_EQ(RestoreVariableState(snap), 0);
    EXPECT_EQ(Eval("NEW"), "0");
    EXPECT_EQ(Eval("NEW$"), "''");
    EXPECT_EQ(Eval("NEW#"), "0");
    EXPECT_EQ(ArrayElementCount(StrLit("NA(")), 0u);
    EXPECT_EQ(Eval("OLD"), "9");
    EXPECT_EQ(Eval("OLD$"), "'b'");
    EXPECT_EQ(ArrayElementCount(StrLit("OA(")), 3u);
    VarKind kind;
    EXPECT_EQ(FindVariable(StrLit("NEW"), &kind), kNotFound);
    EXPECT_EQ(Eval("NEW2=3"), "3");  // the freed numbers are used again
    // The snapshot's count is also the first free number, so the next new integer takes the place
    // NEW had.
    EXPECT_EQ(FindVariable(StrLit("NEW2"), &kind), snap.listCount[VAR_INTEGER]);
    // A list shorter than its snapshot is an internal inconsistency.
    EXPECT_EQ(VariablesReset(), 0);
    EXPECT_EQ(RestoreVariableState(snap), 141);
}

// A variable that was numbered before the snapshot but first assigned after it existed at
// the snapshot, so its value survives the restore.
TEST_F(ExprTest, SnapshotKeepsVariablesCreatedBeforeIt) {
    // CreateVariable gives a name its number without assigning a value, so the reads below still
    // show 0 and an empty string.
    for (const char* name : {"EARLY", "EARLY#", "EARLY$"})
        ASSERT_NE(CreateVariable(StrFromC(name)), kNotFound) << name;
    EXPECT_EQ(Eval("EARLY"), "0");
    EXPECT_EQ(Eval("EARLY$"), "''");
    VarSnapshot snap = SaveVariableState();
    EXPECT_EQ(Eval("EARLY=4;EARLY#=1.5;EARLY$='e';LATE=1"), "1");
    EXPECT_EQ(RestoreVariableState(snap), 0);
    EXPECT_EQ(Eval("EARLY"), "4");
    EXPECT_EQ(Eval("EARLY#"), "1.5");
    EXPECT_EQ(Eval("EARLY$"), "'e'");
    EXPECT_EQ(Eval("LATE"), "0");
}

TEST_F(ExprTest, CodeVariables) {
    char letter = 0;
    i16 number = 0;
    EXPECT_NE(ReadCodeVariable(7, &letter, &number), 0);
    // The 7 selects _V7$, whose text splits into the first letter and the number after it. Before
    // it is assigned, reading the code fails.
    EXPECT_EQ(Eval("_V7$='N12'"), "'N12'");
    EXPECT_EQ(ReadCodeVariable(7, &letter, &number), 0);
    EXPECT_EQ(letter, 'N');
    EXPECT_EQ(number, 12);
}

// A screen that owns the field "_QTY".
std::string gScreenQty = "3";
std::string gLastAssigned;
// The refusal with 163 matters: it lets a name the screen does not own go on to the ordinary
// variables. Modes other than FIELDVAR_ASSIGN read, leaving the text on the temporary stack.
StatusCode FakeScreen(StrValue name, u16 mode, StrValue value) {
    if (S(name) != "_QTY" && S(name) != "_QTY$") return 163;
    if (mode == FIELDVAR_ASSIGN) {
        gLastAssigned = S(value);
        return 0;
    }
    return TempPush(V(gScreenQty));
}

TEST_F(ExprTest, ScreenFieldProviderIsAskedFirst) {
    ScreenFieldHook.set(FakeScreen);
    // The screen supplies the text "3"; without a "$" in the name it is used as a number, and with
    // one it stays a string.
    EXPECT_EQ(Eval("_QTY+1"), "4");
    EXPECT_EQ(Eval("_QTY$"), "'3'");
    EXPECT_EQ(Eval("_QTY=2.5"), "2.5");
    EXPECT_EQ(gLastAssigned, "2.5");
    VarKind kind;
    // The assignment went to the screen alone, so no variable of that name may appear in the list.
    EXPECT_EQ(FindVariable(StrLit("_QTY"), &kind), kNotFound);
    EXPECT_EQ(Eval("_OTHER=2;_OTHER"), "2");  // not a screen field: an ordinary variable
}

// A data layer with one file "CUSTOMER" of fields NAME (A) and TOTAL (2).
std::map<int, std::string> gRecord;
// A reference has the form name{file}, with the file given by name or number. Bad braces or an
// unknown field give 147, an unknown file 161.
FieldRef FakeParse(StrValue reference) {
    FieldRef r;
    std::string s = S(reference);
    size_t open = s.find('{');
    if (open == std::string::npos || s.back() != '}') {
        r.status = 147;
        return r;
    }
    std::string name = s.substr(0, open), file = s.substr(open + 1, s.size() - open - 2);
    if (file != "CUSTOMER" && file != "1") {
        r.status = 161;
        return r;
    }
    r.file = 1;
    // With no field name the reference means the file itself and returns before the field lookup,
    // which would report 147.
    if (name.empty()) return r;
    r.field = name == "NAME" ? 1 : name == "TOTAL" ? 2 : 0;
    r.type = r.field == 1 ? 'A' : '2';
    r.status = r.field == 0 ? 147 : 0;
    return r;
}
StatusCode FakeRead(const FieldRef& ref, u16) {
    return TempPush(V(gRecord[ref.field]));
}
// Refusing "bad" for TOTAL gives the test a failure that comes from the provider and not from the
// evaluator.
StatusCode FakeAssign(const FieldRef& ref, StrValue text) {
    if (ref.field == 2 && S(text) == "bad") return 151;
    gRecord[ref.field] = S(text);
    return 0;
}
u16 FakeCount() {
    return 2;
}
// Files count from 1. The names are in capitals and mixed case so that the lower-case variable
// names made from them can be told apart.
StrValue FakeBare(u16 i) {
    return i == 1 ? StrLit("CUSTOMER") : StrLit("Orders");
}

TEST_F(ExprTest, FieldReferencesThroughTheProvider) {
    // No provider is set yet, so even a well-formed reference finds no file.
    EXPECT_EQ(Eval("NAME{CUSTOMER}"), "#161");
    FieldRefProvider.parse.set(&FakeParse);
    FieldRefProvider.read.set(&FakeRead);
    FieldRefProvider.assign.set(&FakeAssign);
    FieldRefProvider.fileCount.set(&FakeCount);
    FieldRefProvider.fileBareName.set(&FakeBare);
    gRecord = {{1, "Ann"}, {2, "12.50"}};
    EXPECT_EQ(Eval("NAME{CUSTOMER}+'!'"), "'Ann!'");
    EXPECT_EQ(Eval("TOTAL{1}*2"), "25");
    // The record holds "12.50", which differs from '12.5' as text; the answer is 1 because the
    // comparison is numeric.
    EXPECT_EQ(Eval("TOTAL{1}=='12.5'"), "1");  // a numeric field compares with a string
    EXPECT_EQ(Eval("{CUSTOMER}"), "'1'");
    EXPECT_EQ(Eval("TOTAL{CUSTOMER}=3*1.5"), "4.5");
    EXPECT_EQ(gRecord[2], "4.5");
    EXPECT_EQ(Eval("NAME{CUSTOMER}='Bob'"), "'Bob'");
    EXPECT_EQ(gRecord[1], "Bob");
    ClearError();
    // The provider's 151 becomes the result of the expression and is latched with the class for
    // field buffers.
    EXPECT_EQ(Eval("TOTAL{1}='bad'"), "#151");
    EXPECT_EQ(LastError().code, 151);
    EXPECT_EQ(LastError().errorClass, EC_BUFFERFLD);
    EXPECT_EQ(Eval("X{9}"), "#161");
    // Each file gets an integer variable named after it in lower case and holding its number, so
    // orders is 2.
    EXPECT_EQ(NumberFileVariables(), 0);
    EXPECT_EQ(IntegerVariable(StrLit("customer")), 1);
    EXPECT_EQ(IntegerVariable(StrLit("orders")), 2);
}

// The shape of a reference is checked even with no provider: broken braces give 147, where a
// well-formed reference would give 161. Having both braces is not enough, as they must also be in
// order.
TEST_F(ExprTest, MalformedReferenceWithoutDataLayer) {
    EXPECT_EQ(Eval("A{1"), "#147");
    EXPECT_EQ(Eval("A}1{"), "#147");
    EXPECT_NE(S(StatusDetail()).find("Field:A}1{"), std::string::npos);
}

}  // namespace
