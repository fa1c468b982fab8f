// output_fixture.h - a fresh runtime with the language, the function library and the data
// files, in a temporary current folder that is also TEMP, for the device and report tests.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "builtins/builtins.h"
#include "core/files.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "proc/procedure.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

// Gives each test its own runtime and folder, so relative file names in a test land in that
// folder. SetUp resets the runtime before registering functions into it, then makes and enters the
// folder; TearDown undoes what a test leaves behind. Tests then call Items for a filled table and
// Run to set variables. A derived fixture that overrides SetUp or TearDown must call these too, as
// nothing else does.
class OutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        DictReset();
        ASSERT_EQ(VariablesInit(), 0);
        BuiltinsRegister();
        ProcRegister();
        DataRegisterWithExpr();
        ASSERT_TRUE(folder_.Make("velmora-output-"));
        folder_.Enter();
        // The final 1 makes setenv replace a TEMP that is already set.
        setenv("TEMP", folder_.path().c_str(), 1);
    }
    void TearDown() override {
        // A test may have asked for failing writes, so this goes back to 0 before the tables and
        // folder are dealt with.
        FileFailWritesAfter(0);
        DatReset();
        folder_.Remove();
    }

    static bool Exists(const std::string& name) { return std::filesystem::exists(name); }
    static void SetCommandLine(const std::string& line) {
        ASSERT_EQ(AreaSet(AREA_ENV, ENV_COMMANDLINE, V(line)), 0);
    }
    static void Run(const std::string& expression) {
        // A failed ASSERT returns from this helper only; the calling test is marked failed but
        // runs on.
        ASSERT_EQ(EvaluateForStatus(V(expression)), 0) << expression;
    }
    static std::string Detail() { return S(StatusDetail()); }

    // Table 1 "items": CODE A4 (key 1), NAME A12 (key 2 = NAME + CODE), QTY N5, PRICE type 2
    // width 8; opened, current, holding the rows given as "code|name|qty|price".
    static void Items(std::initializer_list<const char*> rows) {
        ASSERT_EQ(DictAddFile(1, V("items"), V("")), 0);
        ASSERT_EQ(DictAddField(V("CODE"), 4, 'A'), 0);
        ASSERT_EQ(DictAddField(V("NAME"), 12, 'A'), 0);
        ASSERT_EQ(DictAddField(V("QTY"), 5, 'N'), 0);
        ASSERT_EQ(DictAddField(V("PRICE"), 8, '2'), 0);
        KeySegment code{0, 4};
        // Segments are offset and length: NAME starts at 4, after the four bytes of CODE.
        KeySegment name[2] = {{4, 12}, {0, 4}};
        ASSERT_EQ(DictAddKey(1, 1, &code), 0);
        ASSERT_EQ(DictAddKey(1, 2, name), 0);
        ASSERT_LE(DatOpen(1, DAT_CURRENT), RESULT_END);
        for (const char* row : rows) {
            std::string r(row), fields[4];
            // "A001|Apples|10|1.5" has bars at 4, 11 and 14, so pieces start at 0, 5, 12 and 15.
            for (int f = 0, at = 0; f < 4; ++f) {
                size_t bar = r.find('|', at);
                fields[f] = r.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
                // Without a further bar, at stops at the row's end, so missing trailing fields
                // become empty strings.
                at = bar == std::string::npos ? static_cast<int>(r.size())
                                              : static_cast<int>(bar) + 1;
            }
            RecordClear(1, 0);
            for (u16 f = 0; f < 4; ++f) ASSERT_EQ(FieldPut(1, f + 1, V(fields[f])), 0);
            ASSERT_EQ(DatInsert(1), RESULT_FOUND) << row;
        }
    }

    TempFolder folder_;
};
