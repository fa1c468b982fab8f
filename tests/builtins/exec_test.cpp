// exec_test.cpp - EXEC$ running procedures: results, entries, nesting, failures, and the
// open sets a procedure selects.
#include "builtins_fixture.h"
#include "core/strarea.h"

TEST_F(BuiltinsTest, ExecReturnsTheValueBeforeEnd) {
    WriteProc("P.PRC", {"A=2", "B$='r'+FN$CHRS(65;A)", "END", "C=1", "DEF_FN NUM", "A*3", "END"});
    WriteProc("RET.PRC", {"X=1", "RETURN"});
    WriteProc("OUTER.PRC", {"Y$='before'", "Z$=EXEC$('';'RET.PRC')", "Y$", "END"});
    WriteProc("FAIL.PRC", {"A=1/'a'"});
    ExpectAll({
        {"EXEC$('';'P.PRC')", "'rAA'"},
        {"EXEC$('NUM';'P.PRC')", "'6'"},
        {"C", "0"},
        {"EXEC$('';'RET.PRC')", "''"},  // ended by RETURN: no result
        {"EXEC$('';'OUTER.PRC')", "'before'"},
        {"Z$", "''"},  // the inner run took nothing of the outer one
        {"EXEC$('';'FAIL.PRC')", "#128"},
        {"EXEC$('NOWHERE')", "#147"},
        {"EXEC$(;'P.PRC')", "#128"},  // the name is a string: it cannot be left empty
        {"EXEC$('';'MISSING.PRC')", "#164"},
    });
    EXPECT_EQ(AreaCount(AREA_RESULTS), 0);
    EXPECT_EQ(LoadedProcedureCount(), 0);
}

TEST_F(BuiltinsTest, ExecKeepsVariablesAndUsesLoadedEntries) {
    WriteProc("LIB.PRC", {"DEF_FN TWICE", "NEWVAR=7", "N*2"});
    u16 n = 0;
    ASSERT_EQ(LoadProcedure(StrLit("LIB.PRC"), &n), 0);
    ExpectAll({
        {"N=21;EXEC$('TWICE')", "'42'"},
        {"NEWVAR", "7"},  // EXEC$ does not restore the variable set
    });
    UnloadProcedure(n);
}

TEST_F(BuiltinsTest, WholeProcedureRunUndoesItsOpenSets) {
    ASSERT_EQ(DictAddFile(1, StrLit("items"), StrLit("")), 0);
    ASSERT_EQ(DictAddField(StrLit("CODE"), 1, 'A'), 0);
    ASSERT_EQ(DictDefaultKeys(1), 0);
    WriteProc("SEL.PRC", {"FILESEL('items')", "'opened'"});
    u16 sets = AreaCount(AREA_OPENSETS);
    EXPECT_EQ(Eval("EXEC$('';'SEL.PRC')"), "'opened'");
    EXPECT_EQ(AreaCount(AREA_OPENSETS), sets);
    EXPECT_FALSE(DatIsOpen(1));
}
