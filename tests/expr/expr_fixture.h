// expr_fixture.h - a fresh runtime with the system variables for every expression test, and
// helpers that turn an evaluation into a comparable text.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "core/reset.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/variables.h"
#include "support/eval_text.h"
#include "support/str_text.h"

class ExprTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_EQ(VariablesInit(), 0);
    }
};

inline std::string Eval(const std::string& text) {
    return EvalText(text);
}
