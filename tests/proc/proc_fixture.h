// proc_fixture.h - a fresh runtime with the procedure runner in a temporary current folder,
// and helpers to write procedure files and read variables after a run.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/variables.h"
#include "proc/arguments.h"
#include "proc/procedure.h"
#include "support/proc_file.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

class ProcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_EQ(VariablesInit(), 0);
        ProcRegister();
        ASSERT_TRUE(folder_.Make("velmora-proc-"));
        folder_.Enter();
    }
    void TearDown() override {
        DatReset();
        folder_.Remove();
    }

    // Runs a whole procedure file; the procedure stack is left as it was found.
    static StatusCode Run(const std::string& file, const std::string& entry = "", u16 flags = 0) {
        u16 before = LoadedProcedureCount();
        StatusCode s = RunProcedure(V(entry), V(file), flags);
        EXPECT_EQ(LoadedProcedureCount(), before);
        return s;
    }
    // The value of an expression as text.
    static std::string Value(const std::string& expression) {
        TempScope scope;
        return S(EvaluateString(V(expression)));
    }
    static std::string Detail() { return S(StatusDetail()); }

    TempFolder folder_;
};
