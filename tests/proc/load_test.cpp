// load_test.cpp - loading and linking failures: their statuses, the details with statement
// numbers, the limits, and that a failed load leaves nothing loaded.
#include <string>

#include "proc_fixture.h"

// Loads faulty procedures and checks that each is refused with the right status and leaves nothing
// loaded. Label and block errors are found while loading, before any statement runs. The last test
// does run a procedure, to show that a bare file name is also searched for in the configured
// folders.
struct LoadCase {
    std::initializer_list<const char*> lines;
    StatusCode status;
    const char* detail;  // a part of the detail text, or empty
};

TEST_F(ProcTest, LoadFailures) {
    const LoadCase cases[] = {
        {{"; remark", ":HERE", "A=1", "GOTO NOWHERE"},
         SINTAXERROR,
         "\r\nLabel 'NOWHERE' in line 2 (+ remmarks) not found"},
        {{"GOSUB here", ":HERE"}, SINTAXERROR, "Label 'here' in line 1"},  // labels are exact
        {{"A=1", "# remark", "ENDIF"},
         SINTAXERROR,
         "\r\nFinal of Conditional or loop without \r\nBegin (Loop, Endif...) in line 2 (+ "
         "remmarks)"},
        {{"IF 1", "ENDIF", "LOOP"}, SINTAXERROR, "in line 3 (+ remmarks)"},
        // A block left open would jump to the first statement: rejected at load.
        {{"A=1", "IF A", "B=1"}, SINTAXERROR, "without \r\nFinal (Loop, Endif...) in line 2"},
        {{"DO", "IF 1", "ENDIF"}, SINTAXERROR, "in line 1 (+ remmarks)"},
    };
    for (const LoadCase& c : cases) {
        WriteProc("BAD.PRC", c.lines);
        // Clears what the previous case left, so the checks below see only this load.
        StatusDetailClear();
        ClearError();
        u16 n = 0;
        EXPECT_EQ(LoadProcedure(StrLit("BAD.PRC"), &n), c.status) << *c.lines.begin();
        EXPECT_NE(Detail().find(c.detail), std::string::npos) << Detail();
        EXPECT_EQ(LastError().errorClass, EC_EXEC_COMPILER);
        EXPECT_EQ(LoadedProcedureCount(), 0);
    }
}

TEST_F(ProcTest, MissingFileAndLimits) {
    u16 n = 0;
    EXPECT_EQ(LoadProcedure(StrLit("NONE.PRC"), &n), FILENOTFOUND);
    EXPECT_NE(Detail().find("NONE.PRC"), std::string::npos);

    std::string labels, nesting, entries;
    for (int i = 0; i < 129; ++i) labels += ":L" + std::to_string(i) + "\r\n";
    WriteFile("LABELS.PRC", labels);
    EXPECT_EQ(LoadProcedure(StrLit("LABELS.PRC"), &n), OUTOFMEMORY);
    for (int i = 0; i < 129; ++i) entries += "DEF_FN E" + std::to_string(i) + "\r\n";
    WriteFile("ENTRIES.PRC", entries);
    EXPECT_EQ(LoadProcedure(StrLit("ENTRIES.PRC"), &n), OUTOFMEMORY);
    for (int i = 0; i < 17; ++i) nesting += "IF 1\r\n";
    // Every block is closed, so only the depth of 17 can be at fault.
    for (int i = 0; i < 17; ++i) nesting += "ENDIF\r\n";
    WriteFile("NEST.PRC", nesting);
    EXPECT_EQ(LoadProcedure(StrLit("NEST.PRC"), &n), OUTOFMEMORY);
    EXPECT_EQ(LoadedProcedureCount(), 0);

    std::string sixteen;
    // Sixteen levels are accepted, which puts the nesting limit exactly here.
    for (int i = 0; i < 16; ++i) sixteen += "IF 1\r\n";
    for (int i = 0; i < 16; ++i) sixteen += "ENDIF\r\n";
    WriteFile("OK16.PRC", sixteen + ":L127\r\n");
    EXPECT_EQ(LoadProcedure(StrLit("OK16.PRC"), &n), 0);
    EXPECT_EQ(LoadedProcedureCount(), 1);
}

TEST_F(ProcTest, FoundInTheApplicationFolders) {
    std::filesystem::create_directory("apps");
    WriteProc("apps/SUB.PRC", {"S=42"});
    // The folders are separated by commas, and the search must go on past the first, which does
    // not exist.
    AreaSet(AREA_ENV, ENV_APPFOLDER, StrLit("nowhere,apps"));
    EXPECT_EQ(Run("SUB.PRC"), 0);
    EXPECT_EQ(Value("S"), "42");
}
