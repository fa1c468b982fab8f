// eval_text.h - an evaluation turned into a comparable text, for the tests of the language
// and of the layers built on it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "support/str_text.h"

// A number as its default text, a string in apostrophes, a status as "#N". Checks that the
// evaluation left exactly one entry above the mark.
inline std::string EvalText(const std::string& text) {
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
