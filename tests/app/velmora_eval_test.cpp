// velmora_eval_test.cpp - runs the built velmora-eval tool and checks its output lines:
// values, persisting variables, statuses, expression files, languages and usage errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

// The tool: $VELMORA_EVAL, else velmora-eval in the working directory (the build folder).
std::string ToolPath() {
    const char* env = std::getenv("VELMORA_EVAL");
    return env != nullptr && *env != '\0' ? env : "./velmora-eval";
}

RunResult RunTool(const std::vector<std::string>& args) {
    std::string command = Quote(ToolPath());
    for (const std::string& a : args) command += " " + Quote(a);
    return RunCommand(command + " 2>/dev/null");
}

class VelmoraEvalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OsFileStat st = OsStat(ToolPath());
        ASSERT_TRUE(st.exists) << "velmora-eval not found at " << ToolPath()
                               << " (build the velmora-eval target or set VELMORA_EVAL)";
    }
};

TEST_F(VelmoraEvalTest, OneLinePerExpressionWithVariablesKept) {
    RunResult r = RunTool({"-e", "1+2", "-e", "'a'+'b'", "-e", "x=5", "-e", "x*2", "-e", "1/3",
                           "-e", "5*-2+1", "-e", "_PRECIS"});
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> expected = {"3", "ab", "5", "10", "0.33", "-5", "2"};
    EXPECT_EQ(r.lines, expected);
}

TEST_F(VelmoraEvalTest, FailuresPrintTheirStatus) {
    RunResult r = RunTool({"-e", "a+", "-e", "1+'a'", "-e", "7"});
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0], "status 147 SINTAXERROR");
    EXPECT_EQ(r.lines[1].rfind("status 128 ", 0), 0u) << r.lines[1];
    EXPECT_EQ(r.lines[2], "7");
}

TEST_F(VelmoraEvalTest, ExpressionFiles) {
    std::string file = "velmora_eval_test_" + OsTempName() + ".txt";
    WriteFile(file, "n=2\r\nm=n*3\n");
    RunResult r = RunTool({"--file", file, "-e", "m", "--file", "no_such_file_here.txt"});
    std::remove(file.c_str());
    EXPECT_EQ(r.exitCode, 1);  // a file that cannot be read is no success
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0], "0");
    EXPECT_EQ(r.lines[1], "6");
    EXPECT_EQ(r.lines[2].rfind("status 164 ", 0), 0u) << r.lines[2];
}

// Nothing is cut or lost silently: an overlong text is refused with 146, a missing procedure
// file ends the run with a failure, each with its reason on stderr.
TEST_F(VelmoraEvalTest, UnreadableInputsFailWithTheirReason) {
    std::string sum = "2";
    while (sum.size() < 65539) sum += "+2";
    struct Case {
        std::vector<std::string> args;
        std::string status, reason;
    } cases[] = {
        {{"-e", sum, "-e", "1"}, "status 146 STRINGTOOLONG", "more than the 65535 a text holds"},
        {{"--proc", "no_such_proc.prc"}, "status 164 File Not Found", "could not be read"},
    };
    for (const Case& c : cases) {
        std::string command = Quote(ToolPath());
        for (const std::string& a : c.args) command += " " + Quote(a);
        RunResult r = RunCommand(command + " 2>&1");
        EXPECT_EQ(r.exitCode, 1) << c.status;
        ASSERT_GE(r.lines.size(), 2u) << c.status;
        EXPECT_EQ(r.lines[0], c.status);
        EXPECT_NE(r.lines[1].find(c.reason), std::string::npos) << r.lines[1];
    }
    RunResult help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    ASSERT_FALSE(help.lines.empty());
    EXPECT_EQ(help.lines[0].rfind("usage: velmora-eval", 0), 0u);
}

TEST_F(VelmoraEvalTest, LanguagesAndUsage) {
    RunResult r = RunTool({"--lang", "es", "-e", "2.5*2"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines, std::vector<std::string>{"5"});  // stored numbers keep "."
    // The language's conventions reach the built-ins: day-first dates, its month names and its
    // decimal comma in masks; English keeps month first and the decimal point.
    struct Case {
        const char* lang;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"EN", {"12-31-2024", "Dec 2024", " 1,234.50"}},
        {"ES", {"31-12-2024", "Dic 2024", " 1.234,50"}},
        {"FR", {"31-12-2024", "D\xe9\x63 2024", " 1.234,50"}},
    };
    for (const Case& c : cases) {
        RunResult shown = RunTool({"--lang", c.lang, "-e", "FN$DATE(20241231;2)", "-e",
                                   "FN$DATE(20241231;3)", "-e", "FN$MASK('##,###.##';1234.5)"});
        EXPECT_EQ(shown.exitCode, 0) << c.lang;
        EXPECT_EQ(shown.lines, c.lines) << c.lang;
    }
    EXPECT_EQ(RunTool({"--lang", "QQ", "-e", "1"}).exitCode, 1);  // no such language file
    EXPECT_EQ(RunTool({}).exitCode, 2);
    EXPECT_EQ(RunTool({"-e"}).exitCode, 2);
    EXPECT_EQ(RunTool({"--bogus", "-e", "1"}).exitCode, 2);
}

}  // namespace
