// expr_fixture.h - a fresh runtime with the system variables for every expression test, and
// helpers that turn an evaluation into a comparable text.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/variables.h"
#include "support/str_text.h"

class ExprTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoreReset(), 0);
        ASSERT_EQ(VariablesInit(), 0);
    }
};

// A number as its default text, a string in apostrophes, a status as "#N". Checks that the
// evaluation left exactly one entry above the mark.
inline std::string Eval(const std::string& text) {
    TempMarkT mark = TempMark();
    u16 k = Evaluate(V(text));
    EXPECT_EQ(TempMark(), mark + 1) << "stack discipline for " << text;
    std::string out;
    if (k == KIND_NUMBER)
        out = S(NumToText(NumTop()));
    else if (k == KIND_STRING)
        out = "'" + S(TempTop()) + "'";
    else
        out = "#" + std::to_string(k);
    TempRelease(mark);
    return out;
}
