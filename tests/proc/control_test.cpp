// control_test.cpp - the run loop: labels, jumps, subroutines, every block keyword, remarks
// and keywords in any case.
#include "proc_fixture.h"

// Checks control flow mostly by its effect: a short procedure runs and one expression is read
// back. LinkingSetsTargets instead loads a procedure without running it and inspects the jump
// target stored for each statement. The remaining tests cover how a run stops on an error or on
// endless subroutine calls, and what the trace log records.
struct FlowCase {
    std::initializer_list<const char*> lines;
    const char* expression;  // read after the run
    const char* expected;
};

TEST_F(ProcTest, ControlStatements) {
    // Unset variables read as 0, which many cases use as their start. In the nested GOSUB case Z
    // becomes 1, then 3, and returns to be multiplied to 30. A RETURN outside any subroutine ends
    // the run.
    const FlowCase cases[] = {
        {{"X=1", ":AGAIN", "X=X+1", "IF X<5", "GOTO AGAIN", "ENDIF", "END"}, "X", "5"},
        {{"IF 0", "Y=1", "ELSE", "Y=2", "ENDIF"}, "Y", "2"},
        {{"IF 1", "Y=1", "ELSE", "Y=2", "ENDIF"}, "Y", "1"},
        {{"IF_TRUE 1", "Y=4", "ENDIF"}, "Y", "4"},
        {{"IF_FALSE 0", "Y=3", "ENDIF"}, "Y", "3"},
        {{"IF_FALSE 1", "Y=3", "ENDIF", "Y=Y+1"}, "Y", "1"},
        {{"DO_WHILE I<3", "I=I+1", "LOOP"}, "I", "3"},
        {{"I=5", "DO_WHILE I<3", "I=I+1", "LOOP"}, "I", "5"},
        {{"DO", "I=I+1", "LOOP_UNTIL I>=10"}, "I", "10"},
        {{"DO", "I=I+1", "LOOP_WHILE I<7"}, "I", "7"},
        {{"DO_UNTIL I>=4", "I=I+1", "LOOP"}, "I", "4"},
        {{"DO", "I=I+1", "IF I==6", "GOTO OUT", "ENDIF", "LOOP", ":OUT"}, "I", "6"},
        {{"GOSUB SUB", "END", ":SUB", "Z=1", "RETURN"}, "Z", "1"},
        {{"GOSUB A", "Z=Z*10", "END", ":A", "Z=Z+1", "GOSUB B", "RETURN", ":B", "Z=Z+2", "RETURN"},
         "Z",
         "30"},
        {{"Z=1", "RETURN", "Z=2"}, "Z", "1"},
        {{"; remark", "# remark", "/ remark", "", "   W=1   ", "if W>0", "W=W+1", "endif"},
         "W",
         "2"},
        {{"V=0", "IF(V<1)", "V=8"}, "V", "8"},                  // no blank: an expression, not IF
        {{"N=0", "DO_WHILE N<3", "N=N+1", "ENDIF"}, "N", "1"},  // any closer closes
        {{"Q$='a'", "Q$=Q$+'[1+1]'"}, "Q$", "a2"},              // brackets are substituted when run
    };
    for (const FlowCase& c : cases) {
        // Without this, values from the previous case would leak into the next.
        ASSERT_EQ(VariablesReset(), 0);
        WriteProc("FLOW.PRC", c.lines);
        std::string text;
        for (const char* l : c.lines) text += std::string(l) + " | ";
        EXPECT_EQ(Run("FLOW.PRC"), 0) << text;
        EXPECT_EQ(Value(c.expression), c.expected) << text;
    }
}

TEST_F(ProcTest, LinkingSetsTargets) {
    WriteProc("LINK.PRC", {"IF A", "B=1", "ELSE", "B=2", "ENDIF", "DO", "LOOP"});
    u16 n = 0;
    ASSERT_EQ(LoadProcedure(StrLit("LINK.PRC"), &n), 0);
    EXPECT_EQ(ProcStatementCount(n), 7);
    EXPECT_EQ(ProcStatementCode(n, 0), STMT_IF);
    // A false IF must land past the ELSE at 2, since running the ELSE would jump on to 5 and skip
    // B=2.
    EXPECT_EQ(ProcStatementTarget(n, 0), 3);  // just after the ELSE
    EXPECT_EQ(ProcStatementTarget(n, 2), 5);  // the ELSE jumps past the ENDIF
    EXPECT_EQ(ProcStatementTarget(n, 4), 2);
    EXPECT_EQ(ProcStatementTarget(n, 6), 5);  // LOOP back to its DO
    // The raw text leaves out the keyword.
    EXPECT_EQ(S(ProcStatementRaw(n, 0)), "A");
    EXPECT_EQ(S(ProcStatementRaw(n, 1)), "B=1");
    UnloadProcedure(n);
    EXPECT_EQ(LoadedProcedureCount(), 0);
}

TEST_F(ProcTest, ErrorsStopTheRunWithTheLine) {
    WriteProc("ERR.PRC", {"; a remark", "A=1", ":L", "B=1/'x'", "A=2"});
    EXPECT_EQ(Run("ERR.PRC"), 128);
    EXPECT_EQ(Value("A"), "1");
    // A statement is shown as keyword, blank, expression; an assignment has no keyword, which
    // leaves the leading blank.
    EXPECT_NE(Detail().find("Line: 2 (+ remmarks):\r\n B=1/'x'"), std::string::npos) << Detail();
    // A condition that fails stops the run instead of counting as false.
    WriteProc("COND.PRC", {"IF 1/'x'", "A=3", "ENDIF"});
    EXPECT_EQ(Run("COND.PRC"), 128);
}

TEST_F(ProcTest, DeepGosubsFailInsteadOfOverflowing) {
    WriteProc("DEEP.PRC", {":A", "GOSUB A"});
    EXPECT_EQ(Run("DEEP.PRC"), PRCSTCKERROR);
}

TEST_F(ProcTest, TraceWritesEveryStatementRun) {
    // Each statement is logged according to the trace setting in force before it runs: _TRACE=9 is
    // missing from the log, while _TRACE=1 is still written and B=2 is not.
    WriteProc("TR.PRC", {"_TRACE=9", "IF 1", "A=1", "ENDIF", "_TRACE=1", "B=2"});
    EXPECT_EQ(Run("TR.PRC"), 0);
    EXPECT_EQ(ReadFile("PrcLog.txt"), "2\tIF 1\r\n3\t A=1\r\n4\tENDIF \r\n5\t _TRACE=1\r\n");
}
