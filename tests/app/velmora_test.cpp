// velmora_test.cpp - whole-program runs of the velmora binary built next to the tests: the
// exit codes of the start-up probe, of an unknown RUN module and of a plain start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The program is built in the build folder, one level above the test programs.
fs::path VelmoraBinary() {
    fs::path self = fs::read_symlink("/proc/self/exe");
    for (fs::path folder = self.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::exists(folder / "velmora") && !fs::is_directory(folder / "velmora"))
            return folder / "velmora";
        if (folder == folder.root_path()) break;
    }
    return {};
}

class VelmoraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        binary_ = VelmoraBinary();
        if (binary_.empty()) GTEST_SKIP() << "velmora is not built";
        ASSERT_TRUE(folder_.Make("velmora_test_"));
    }
    void TearDown() override { folder_.Remove(); }
    // Runs velmora in the temporary folder; the exit code, or -1 when it did not exit. Headless,
    // so that a run from a desktop or a terminal never opens a window that waits for someone.
    int Run(const std::string& arguments) {
        std::string command = "cd '" + folder_.path().string() + "' && '" + binary_.string() +
                              "' /UI:HEADLESS " + arguments + " >out.txt 2>err.txt </dev/null";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const std::string& name) { return ReadFile(folder_.path() / name); }
    fs::path binary_;
    TempFolder folder_;
};

TEST_F(VelmoraTest, StartupProbeExitsWith121) {
    WriteFile(folder_.path() / "log.txt", "previous run\r\n");
    EXPECT_EQ(Run("/TRACE:256"), 121);
    EXPECT_EQ(Read("log.txt"), "0,EN\r\n");
}

TEST_F(VelmoraTest, UnknownRunModuleExitsWith163) {
    EXPECT_EQ(Run("/RUN:menu,X"), 163);
}

TEST_F(VelmoraTest, RunModuleIsMatchedAsTyped) {
    EXPECT_NE(Run("/RUN:Menu,1"), 163);  // reaches the Menu module
}

// One language file placed in the folder the program starts from switches the catalogue.
TEST_F(VelmoraTest, LanguageFileInTheCurrentFolderIsUsed) {
    fs::path shipped = fs::path(__FILE__).parent_path().parent_path().parent_path() / "apps" /
                       "velmora" / "languages" / "QX_LANG_ES.MSJ";
    fs::copy_file(shipped, folder_.path() / "QX_LANG_ES.MSJ");
    EXPECT_EQ(Run("/RUN:menu,X"), 163);
    std::string shown = Read("out.txt") + Read("err.txt");
    EXPECT_NE(shown.find("Proceso no definido"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Process not defined"), std::string::npos) << shown;
}

// A command line longer than a text can hold is refused with 146, not cut.
TEST_F(VelmoraTest, OverlongCommandLineEndsWith146) {
    EXPECT_EQ(Run("/APSTART:" + std::string(70000, 'x') + " /TRACE:256"), 146);
    EXPECT_NE(Read("err.txt").find("STRINGTOOLONG"), std::string::npos);
}

TEST_F(VelmoraTest, PlainStartEndsWithoutFailure) {
    EXPECT_EQ(Run(""), 0);
}

}  // namespace
