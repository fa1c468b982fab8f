// proc_fixture.h - a fresh runtime with the procedure runner in a temporary current folder,
// and helpers to write procedure files and read variables after a run.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/core.h"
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

inline StrValue Sv(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}
inline std::string Str(StrValue v) {
    return v.defined() ? std::string(v.text, v.length) : "<undef>";
}

class ProcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoreReset(), 0);
        DictReset();
        ASSERT_EQ(VariablesInit(), 0);
        ProcRegister();
        ClearStatementHandlers();
        char pattern[] = "/tmp/velmora-proc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        ClearStatementHandlers();
        DatReset();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    static void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Writes the lines (joined with CR LF) as a procedure file.
    static void WriteProc(const std::string& name, std::initializer_list<const char*> lines) {
        std::string text;
        for (const char* line : lines) text += std::string(line) + "\r\n";
        WriteFile(name, text);
    }
    // Runs a whole procedure file; the procedure stack is left as it was found.
    static StatusCode Run(const std::string& file, const std::string& entry = "", u16 flags = 0) {
        u16 before = LoadedProcedureCount();
        StatusCode s = RunProcedure(Sv(entry), Sv(file), flags);
        EXPECT_EQ(LoadedProcedureCount(), before);
        return s;
    }
    // The value of an expression as text.
    static std::string Value(const std::string& expression) {
        TempScope scope;
        return Str(EvaluateString(Sv(expression)));
    }
    static std::string Detail() { return Str(StatusDetail()); }

    std::string dir_;
    std::filesystem::path previous_;
};
