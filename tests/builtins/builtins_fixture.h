// builtins_fixture.h - a fresh runtime with the function library and the procedure runner
// registered, in a temporary current folder, and helpers that turn evaluations into texts.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "builtins/builtins.h"
#include "core/core.h"
#include "core/files.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/exprlink.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/variables.h"
#include "proc/arguments.h"
#include "proc/procedure.h"
#include "support/eval_text.h"
#include "support/proc_file.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

// A number as its default text, a string in apostrophes, a status as "#N". Checks that
// the evaluation left exactly one entry above the mark and an empty argument area.
inline std::string Eval(const std::string& text) {
    u16 args = ArgAreaCount();
    std::string out = EvalText(text);
    EXPECT_EQ(ArgAreaCount(), args) << "argument area for " << text;
    return out;
}

class BuiltinsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_EQ(VariablesInit(), 0);
        BuiltinsRegister();
        ProcRegister();
        DataRegisterWithExpr();
        ASSERT_TRUE(folder_.Make("velmora-builtins-"));
        folder_.Enter();
    }
    void TearDown() override {
        DatReset();
        folder_.Remove();
    }

    TempFolder folder_;
};

// One expression and the text Eval should give.
struct EvalCase {
    const char* expression;
    const char* expected;
};
inline void ExpectAll(std::initializer_list<EvalCase> cases) {
    for (const EvalCase& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}
