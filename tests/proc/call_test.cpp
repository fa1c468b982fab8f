// call_test.cpp - procedure calls: entries, CALL with arguments and LOCALVARS, the variable
// set around calls, and external statements with and without a statement handler.
#include <string>
#include <vector>

#include "core/strarea.h"
#include "proc_fixture.h"

// Drives the procedure runner from outside: each test writes small procedure files, runs them and
// compares the status, the variables left behind and the error detail with what is expected. Run
// also checks that the number of loaded procedures is the same after a run as before it. Several
// tests end by checking that the argument area is empty, because a call that fails must clean up
// like one that succeeds. For external statements, Recorder stands in as the handler and appends
// what it receives to gSeen, which has to be cleared before each run that is inspected.
TEST_F(ProcTest, CallWithArgumentsBindsLocals) {
    WriteProc("SUBPROC", {"LOCALVARS P,Q$", "R=P*10", "S$=Q$+'!'", "G=P"});
    // Arguments are separated by semicolons and bind in order, so P=3 and Q$='b' inside the call.
    // That makes R=30, S$='b!' and G=3, none of which existed in the caller, so the return drops
    // them all.
    WriteProc("MAIN.PRC", {"A=3", "B$='b'", "CALL ,SUBPROC A;B$", "X=P", "Y$=S$"});
    EXPECT_EQ(Run("MAIN.PRC"), 0);
    EXPECT_EQ(Value("X"), "0");  // P was local to the call
    EXPECT_EQ(Value("Y$"), "");
    EXPECT_EQ(ArgAreaCount(), 0);

    // Variables that existed before keep the values the call gave them.
    WriteProc("MAIN2.PRC", {"G=0", "CALL ,SUBPROC 7;'z'"});
    EXPECT_EQ(Run("MAIN2.PRC"), 0);
    EXPECT_EQ(Value("G"), "7");

    // keep = 0: the variables created by the call stay.
    WriteProc("MAIN3.PRC", {"CALL ,SUBPROC,0 5;'q'"});
    EXPECT_EQ(Run("MAIN3.PRC"), 0);
    // P is 5 here, so R=5*10.
    EXPECT_EQ(Value("R"), "50");
    EXPECT_EQ(Value("S$"), "q!");
}

struct ResultCase {
    std::initializer_list<const char*> lines;
    // Passed on to the run; a value is pushed only when PROC_FROM_EXEC is given.
    u16 flags;
    const char* result;  // pushed on the results group, or null for none
};

TEST_F(ProcTest, EndLeavesTheLatestValueForExecOnly) {
    // In the first case A*3 leaves 6 and END stops before A*4 could replace it with 8. RETURN and
    // a failing statement discard the 'x' already evaluated.
    const ResultCase cases[] = {
        {{"A=2", "A*3", "END", "A*4"}, PROC_FROM_EXEC, "6"},
        {{"'x'", "IF 1", "ENDIF"}, PROC_FROM_EXEC, "x"},    // past the last statement
        {{"'x'", "CALL ,INNER.PRC"}, PROC_FROM_EXEC, "x"},  // a CALL pushes nothing
        {{"'x'", "RETURN"}, PROC_FROM_EXEC, nullptr},
        {{"'x'", "B=1/'a'"}, PROC_FROM_EXEC, nullptr},
        {{"'x'", "END"}, 0, nullptr},
    };
    // Ends with a value of its own, which must not replace the caller's 'x'.
    WriteProc("INNER.PRC", {"'inner'", "END"});
    for (const ResultCase& c : cases) {
        WriteProc("RES.PRC", c.lines);
        u16 before = AreaCount(AREA_RESULTS);
        // The status is left unchecked because the B=1/'a' case is meant to fail.
        Run("RES.PRC", "", c.flags);
        ASSERT_EQ(AreaCount(AREA_RESULTS), before + (c.result != nullptr ? 1 : 0))
            << *c.lines.begin();
        if (c.result != nullptr) {
            EXPECT_EQ(S(AreaTake(AREA_RESULTS)), c.result);
        }
    }
}

TEST_F(ProcTest, CallNamesEntriesAndEvaluatedNames) {
    // DEF_FN lines take no statement number: T=1 is 0, END 1, T=T+5 2, END 3 and T=T+7 4, hence
    // the position 4 expected for TAX below.
    WriteProc("LIB.PRC", {"T=1", "END", "DEF_FN PAY", "T=T+5", "END", "DEF_FN TAX", "T=T+7"});
    // Names may be written directly or held in string variables. Each call runs only its own
    // entry, so T goes 0, 5, 12.
    WriteProc("MAIN.PRC", {"T=0", "CALL PAY,LIB.PRC", "N$='TAX'", "F$='LIB.PRC'", "CALL N$,F$"});
    EXPECT_EQ(Run("MAIN.PRC"), 0);
    EXPECT_EQ(Value("T"), "12");

    u16 n = 0;
    ASSERT_EQ(LoadProcedure(StrLit("LIB.PRC"), &n), 0);
    EXPECT_EQ(ProcEntryPosition(n, StrLit("TAX")), 4);
    // With no file name the entry is looked up among loaded procedures, so LIB.PRC must still be
    // loaded. T continues from 12.
    EXPECT_EQ(RunProcedure(StrLit("PAY"), StrLit(""), 0), 0);  // an entry of a loaded one
    EXPECT_EQ(Value("T"), "17");
    EXPECT_EQ(RunProcedure(StrLit("NOPE"), StrLit(""), 0), SINTAXERROR);
    EXPECT_NE(Detail().find("NOPE"), std::string::npos);
    EXPECT_EQ(RunProcedure(StrLit(""), StrLit(""), 0), SINTAXERROR);
    UnloadProcedure(n);
}

TEST_F(ProcTest, CallFailures) {
    WriteProc("TAKES1.PRC", {"LOCALVARS P"});
    // Two arguments meet a single LOCALVARS name.
    WriteProc("MAIN.PRC", {"CALL ,TAKES1.PRC 1;2"});
    EXPECT_EQ(Run("MAIN.PRC"), SINTAXERROR);
    EXPECT_NE(Detail().find("LOCALVARS"), std::string::npos);
    EXPECT_EQ(ArgAreaCount(), 0);

    WriteProc("BADNAME.PRC", {"LOCALVARS A@B"});
    WriteProc("MAIN2.PRC", {"CALL ,BADNAME.PRC 1"});
    EXPECT_EQ(Run("MAIN2.PRC"), TYPEMISMATCH);

    WriteProc("MAIN3.PRC", {"CALL ,MISSING.PRC"});
    EXPECT_EQ(Run("MAIN3.PRC"), FILENOTFOUND);

    // The argument's own error becomes the status of the run.
    WriteProc("MAIN4.PRC", {"CALL ,TAKES1.PRC 1/'a'"});
    EXPECT_EQ(Run("MAIN4.PRC"), TYPEMISMATCH);
    EXPECT_EQ(ArgAreaCount(), 0);
}

TEST_F(ProcTest, ExternalStatementsFailWithoutHandler) {
    WriteProc("MSG.PRC", {"; greeting", "MESSAGE 'hello'"});
    EXPECT_EQ(Run("MSG.PRC"), FEATUREREMOVED);
    EXPECT_NE(Detail().find("Line: 1 (+ remmarks):\r\nMESSAGE 'hello'"), std::string::npos)
        << Detail();
    EXPECT_EQ(LastError().errorClass, EC_MALLOC_MEMACUMS);
}

namespace {

// One handler call. The three vectors run in parallel, one element per argument.
struct Seen {
    u16 code, count;
    std::vector<u16> kinds;
    std::vector<i16> integers;
    std::vector<std::string> texts;
};
std::vector<Seen> gSeen;

StatusCode Recorder(u16 code, u16 count, const u16* kinds, const i16* integers,
                    const StrValue* texts) {
    Seen s{code, count, {}, {}, {}};
    for (u16 i = 0; i < count; ++i) {
        s.kinds.push_back(kinds[i]);
        s.integers.push_back(integers[i]);
        s.texts.push_back(S(texts[i]));
    }
    gSeen.push_back(s);
    // A nonzero status makes the run stop at that statement.
    return code == 53 ? 174 : 0;  // SYSTEM fails
}

}  // namespace

TEST_F(ProcTest, ExternalStatementsReachTheHandler) {
    gSeen.clear();
    StatementHandlers[3].set(&Recorder);
    // Arguments are evaluated before the handler is called, so 3+4 arrives as 7. Text has kind 1
    // and integer 0, while numbers also arrive as text.
    WriteProc("EXT.PRC", {"print 5,'x',3+4", "A=1", "WAIT", "A=2"});
    EXPECT_EQ(Run("EXT.PRC"), 0);
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].code, 34);
    EXPECT_EQ(gSeen[0].count, 3);
    EXPECT_EQ(gSeen[0].kinds, (std::vector<u16>{0, 1, 0}));
    EXPECT_EQ(gSeen[0].integers, (std::vector<i16>{5, 0, 7}));
    EXPECT_EQ(gSeen[0].texts, (std::vector<std::string>{"5", "x", "7"}));
    EXPECT_EQ(gSeen[1].code, 40);
    EXPECT_EQ(gSeen[1].count, 0);
    EXPECT_EQ(Value("A"), "2");

    gSeen.clear();
    WriteProc("ARG.PRC", {"PRINT 1/'a'", "B=1"});
    EXPECT_EQ(Run("ARG.PRC"), TYPEMISMATCH);
    EXPECT_TRUE(gSeen.empty());  // the handler was not called
    EXPECT_EQ(Value("B"), "0");

    WriteProc("SYS.PRC", {"SYSTEM 'x'", "C=1"});
    EXPECT_EQ(Run("SYS.PRC"), 174);
    EXPECT_NE(Detail().find("Line: 1 (+ remmarks):\r\nSYSTEM 'x'"), std::string::npos);
    EXPECT_EQ(Value("C"), "0");

    std::string many = "PRINT 1";
    // Makes 17 arguments in all, which is too many.
    for (int i = 0; i < 16; ++i) many += ",1";
    WriteProc("MANY.PRC", {many.c_str()});
    EXPECT_EQ(Run("MANY.PRC"), SINTAXERROR);
    EXPECT_EQ(ArgAreaCount(), 0);
}

TEST_F(ProcTest, EndlessRecursionStopsWithAStatus) {
    WriteProc("SELF.PRC", {"DEF_FN AGAIN", "N=N+1", "CALL AGAIN"});
    WriteProc("START.PRC", {"CALL AGAIN,SELF.PRC"});
    EXPECT_EQ(Run("START.PRC"), PRCSTCKERROR);
    WriteProc("FILES.PRC", {"CALL ,FILES.PRC"});
    StatusCode s = Run("FILES.PRC");
    // Each level calls the file again, and either limit may be reached first.
    EXPECT_TRUE(s == PRCSTCKERROR || s == OUTOFMEMORY) << s;
    EXPECT_EQ(ArgAreaCount(), 0);
}
