// velmora_eval_proc_test.cpp - velmora-eval with procedures (--proc, --entry) and with an
// application folder (--app, --apname, --reorganize) whose tables are used and closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/tool_run.h"

namespace {

// The tool: $VELMORA_EVAL, else velmora-eval in the build folder the tests start in. Taken
// once, before the tests change the current folder.
std::string gTool;

std::string ToolPath() {
    const char* env = std::getenv("VELMORA_EVAL");
    return env != nullptr && *env != '\0' ? env
                                          : std::filesystem::absolute("velmora-eval").string();
}

// The output lines of one run (stderr dropped unless `errors` redirects it).
std::vector<std::string> RunTool(const std::vector<std::string>& args, int* exitCode = nullptr,
                                 const std::string& shellPrefix = "",
                                 const std::string& errors = "2>/dev/null") {
    std::string command = shellPrefix + Quote(gTool);
    for (const std::string& a : args) command += " " + Quote(a);
    RunResult result = RunCommand(command + " " + errors);
    if (exitCode != nullptr) *exitCode = result.exitCode;
    return result.lines;
}

class VelmoraEvalProcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (gTool.empty()) gTool = ToolPath();
        ASSERT_TRUE(std::filesystem::exists(gTool)) << "velmora-eval not found at " << gTool;
        ASSERT_TRUE(folder_.Make("velmora-eval-proc-"));
        folder_.Enter();
    }
    void TearDown() override { folder_.Remove(); }
    TempFolder folder_;
};

TEST_F(VelmoraEvalProcTest, ProceduresPrintTheirResultOrStatus) {
    WriteFile("P.PRC", "A=2\r\nFN$CHRS(65;A)\r\nEND\r\nDEF_FN SEC\r\nA*21\r\n");
    WriteFile("M.PRC", "MESSAGE 'hi'\r\n");
    int code = -1;
    std::vector<std::string> lines = RunTool(
        {"--proc", "P.PRC", "--proc", "P.PRC", "--entry", "SEC", "--proc", "M.PRC", "-e", "A"},
        &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"AA", "42", "status 148 FEATUREREMOVED", "2"}));
    // A failing procedure's detail, such as the load-time line of a missing label, goes to
    // stderr after its status line.
    WriteFile("G.PRC", "; remark\r\nA=1\r\nGOTO NOWHERE\r\n");
    lines = RunTool({"--proc", "G.PRC", "--proc", "G.PRC"}, &code, "", "2>&1");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "status 147 SINTAXERROR",
                         "velmora-eval: Label 'NOWHERE' in line 2 (+ remmarks) not found",
                         "status 147 SINTAXERROR",
                         "velmora-eval: Label 'NOWHERE' in line 2 (+ remmarks) not found"}));
    // An entry the file does not have: the bare name of the detail is said in full.
    lines = RunTool({"--proc", "P.PRC", "--entry", "NOPE"}, &code, "", "2>&1");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"status 147 SINTAXERROR",
                                        "velmora-eval: NOPE: P.PRC has no entry DEF_FN NOPE"}));
    const std::vector<std::string> misplaced[] = {
        {"--entry", "SEC"},  // --entry belongs to a --proc
        {"-e", "1", "--entry", "SEC"},
        {"--reorganize", "-e", "1"},  // these belong to --app
        {"--apname", "ZZ0001", "-e", "1"},
    };
    for (const std::vector<std::string>& args : misplaced) {
        RunTool(args, &code);
        EXPECT_EQ(code, 2) << args[0];
    }
}

TEST_F(VelmoraEvalProcTest, ApplicationTablesAreReorganisedUsedAndClosed) {
    std::filesystem::create_directory("app");
    WriteFile("app/ZZDICC.DAT", "01**01ITEMS\r\n01 0001  002 ACODE\r\n01 0003  004 ANAME\r\n");
    WriteFile("app/ITEMS.FD", "02bbbb01aaaa03cccc");
    int code = -1;
    std::vector<std::string> lines =
        RunTool({"--app", "app", "--apname", "ZZ0001", "--reorganize", "-e", "FN#FLEN('items')",
                 "-e", "FILESEL('items')", "-e", "FILEFIND('02')", "-e", "NAME{items}", "-e",
                 "FILEFIND('01');FILELOCATE('DEL')"},
                &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"3", "0", "0", "bbbb", "0"}));
    // The deletion's index change was written when the run ended.
    lines =
        RunTool({"--app", "app", "--apname", "ZZ0001", "-e", "FILESEL('items')", "-e",
                 "FN#FLEN('items')", "-e", "FILEFIND('01')", "-e", "FILEFIND('03');NAME{items}"});
    EXPECT_EQ(lines, (std::vector<std::string>{"0", "2", "1", "cccc"}));
    RunTool({"--app", "nowhere", "-e", "1"}, &code);
    EXPECT_EQ(code, 1);
}

// The files of the folder, each name in upper case (a host that tells cases apart could
// otherwise hold a table's file twice).
std::vector<std::string> UpperNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(VelmoraEvalProcTest, ReorganisingTwiceKeepsOneFileOfEachKind) {
    std::filesystem::create_directory("app");
    WriteFile("app/ZZDICC.DAT", "01**01ITEMS\r\n01 0001  002 ACODE\r\n01 0003  004 ANAME\r\n");
    WriteFile("app/ITEMS.FD", "02bbbb01aaaa");
    WriteFile("app/ITEMS.DIR", "stale");
    for (int run = 0; run < 2; ++run) {
        std::vector<std::string> lines = RunTool(
            {"--app", "app", "--apname", "ZZ0001", "--reorganize", "-e", "FN#FLEN('items')"});
        EXPECT_EQ(lines, (std::vector<std::string>{"2"})) << "run " << run;
        EXPECT_EQ(UpperNames("app"),
                  (std::vector<std::string>{"ITEMS.DIR", "ITEMS.FD", "ZZDICC.DAT"}));
    }
}

TEST_F(VelmoraEvalProcTest, AnIndexThatCannotBeWrittenAtTheEndFailsTheRun) {
    std::filesystem::create_directory("app");
    WriteFile("app/ZZDICC.DAT", "01**01ITEMS\r\n01 0001  002 ACODE\r\n01 0003  004 ANAME\r\n");
    std::string records;
    for (int i = 0; i < 400; ++i) records += std::to_string(10 + i % 90) + "abcd";
    WriteFile("app/ITEMS.FD", records);  // its index takes 1608 bytes
    int code = -1;
    RunTool({"--app", "app", "--apname", "ZZ0001", "--reorganize", "-e", "1"}, &code);
    ASSERT_EQ(code, 0);
    // Files may not grow past 1024 bytes: the deletion's record is written, its index is not.
    std::vector<std::string> lines =
        RunTool({"--app", "app", "--apname", "ZZ0001", "-e", "FILESEL('items')", "-e",
                 "FILEFIND('12');FILELOCATE('DEL')"},
                &code, "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(lines, (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(code, 1);  // the index change was lost: no success
}

}  // namespace
