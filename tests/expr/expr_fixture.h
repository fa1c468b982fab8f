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

class ExprTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoreReset(), 0);
        ASSERT_EQ(VariablesInit(), 0);
    }
};

inline StrValue Sv(const std::string& s) {
    return StrValue{s.data(), static_cast<u16>(s.size())};
}
inline std::string Str(StrValue v) { return v.defined() ? std::string(v.text, v.length) : "<undef>"; }

// A number as its default text, a string in apostrophes, a status as "#N". Checks that the
// evaluation left exactly one entry above the mark.
inline std::string Eval(const std::string& text) {
    TempMarkT mark = TempMark();
    u16 k = Evaluate(Sv(text));
    EXPECT_EQ(TempMark(), mark + 1) << "stack discipline for " << text;
    std::string out;
    if (k == KIND_NUMBER)
        out = Str(NumToText(NumTop()));
    else if (k == KIND_STRING)
        out = "'" + Str(TempTop()) + "'";
    else
        out = "#" + std::to_string(k);
    TempRelease(mark);
    return out;
}
