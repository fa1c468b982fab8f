// output_fixture.h - a fresh runtime with the language, the function library and the data
// files, in a temporary current folder that is also TEMP, for the device and report tests.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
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
        setenv("TEMP", folder_.path().c_str(), 1);
    }
    void TearDown() override {
        FileFailWritesAfter(0);
        DatReset();
        folder_.Remove();
    }

    static bool Exists(const std::string& name) { return std::filesystem::exists(name); }
    static void SetCommandLine(const std::string& line) {
        ASSERT_EQ(AreaSet(AREA_ENV, ENV_COMMANDLINE, V(line)), 0);
    }
    static void Run(const std::string& expression) {
        ASSERT_EQ(EvaluateForStatus(V(expression)), 0) << expression;
    }
    static std::string Detail() { return S(StatusDetail()); }

    TempFolder folder_;
};
