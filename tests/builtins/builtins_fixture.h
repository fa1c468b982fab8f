// builtins_fixture.h - a fresh runtime with the function library and the procedure runner
// registered, in a temporary current folder, and helpers that turn evaluations into texts.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "builtins/builtins.h"
#include "core/core.h"
#include "core/files.h"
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

inline StrValue Sv(const std::string& s) {
    return StrValue{s.data(), static_cast<u16>(s.size())};
}
inline std::string Str(StrValue v) {
    return v.defined() ? std::string(v.text, v.length) : "<undef>";
}

// A number as its default text, a string in apostrophes, a status as "#N". Checks that
// the evaluation left exactly one entry above the mark and an empty argument area.
inline std::string Eval(const std::string& text) {
    TempMarkT mark = TempMark();
    u16 args = ArgAreaCount();
    u16 k = Evaluate(Sv(text));
    EXPECT_EQ(TempMark(), mark + 1) << "stack discipline for " << text;
    EXPECT_EQ(ArgAreaCount(), args) << "argument area for " << text;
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

class BuiltinsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoreReset(), 0);
        DictReset();
        ASSERT_EQ(VariablesInit(), 0);
        BuiltinsRegister();
        ProcRegister();
        DataRegisterWithExpr();
        ClearStatementHandlers();
        char pattern[] = "/tmp/velmora-builtins-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        DatReset();
        ClearStatementHandlers();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    static std::string ReadFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::string dir_;
    std::filesystem::path previous_;
};

// One expression and the text Eval should give.
struct EvalCase {
    const char* expression;
    const char* expected;
};
inline void ExpectAll(std::initializer_list<EvalCase> cases) {
    for (const EvalCase& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}
