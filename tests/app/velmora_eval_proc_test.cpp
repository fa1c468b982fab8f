// velmora_eval_proc_test.cpp - velmora-eval with procedures (--proc, --entry) and with an
// application folder (--app, --apname, --reorganize) whose tables are used and closed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The tool: $VELMORA_EVAL, else velmora-eval in the build folder the tests start in. Taken
// once, before the tests change the current folder.
std::string gTool;

std::string ToolPath() {
    const char* env = std::getenv("VELMORA_EVAL");
    return env != nullptr && *env != '\0' ? env
                                          : std::filesystem::absolute("velmora-eval").string();
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The output lines of one run (stderr dropped).
std::vector<std::string> RunTool(const std::vector<std::string>& args, int* exitCode = nullptr) {
    std::string command = Quote(gTool);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " 2>/dev/null";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    int status = pclose(pipe);
    if (exitCode != nullptr) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return lines;
}

void Write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
}

class VelmoraEvalProcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (gTool.empty()) gTool = ToolPath();
        ASSERT_TRUE(std::filesystem::exists(gTool)) << "velmora-eval not found at " << gTool;
        char pattern[] = "/tmp/velmora-eval-proc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
    std::filesystem::path previous_;
};

TEST_F(VelmoraEvalProcTest, ProceduresPrintTheirResultOrStatus) {
    Write("P.PRC", "A=2\r\nFN$CHRS(65;A)\r\nEND\r\nDEF_FN SEC\r\nA*21\r\n");
    Write("M.PRC", "MESSAGE 'hi'\r\n");
    int code = -1;
    std::vector<std::string> lines = RunTool(
        {"--proc", "P.PRC", "--proc", "P.PRC", "--entry", "SEC", "--proc", "M.PRC", "-e", "A"},
        &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"AA", "42", "status 148 FEATUREREMOVED", "2"}));
    RunTool({"--entry", "SEC"}, &code);
    EXPECT_EQ(code, 2);  // --entry belongs to a --proc
}

TEST_F(VelmoraEvalProcTest, ApplicationTablesAreReorganisedUsedAndClosed) {
    std::filesystem::create_directory("app");
    Write("app/ZZDICC.DAT", "01**01ITEMS\r\n01 0001  002 ACODE\r\n01 0003  004 ANAME\r\n");
    Write("app/ITEMS.FD", "02bbbb01aaaa03cccc");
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

}  // namespace
