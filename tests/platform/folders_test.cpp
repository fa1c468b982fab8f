// folders_test.cpp - the names a folder holds are read once and then kept up to date from the
// kernel's reports: a lookup made after a name came, went or was renamed, after the folder was
// made anew, or after a forked child worked in the folder, finds what reading the folder would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/os/os.h"
#include "support/temp_folder.h"

namespace {

class FoldersTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.Make("velmora-folders-")); }
    // The host path a Windows name inside the folder resolves to, relative to the folder.
    std::string Found(const std::string& name) const {
        std::string host = OsHostPath(OsWindowsPath(folder_.path().string()) + "\\" + name);
        return host.substr(folder_.path().string().size() + 1);
    }
    void Make(const std::string& name) const { WriteFile(folder_.Host(name), "x"); }
    TempFolder folder_;
};

TEST_F(FoldersTest, NamesThatComeGoOrMoveAreSeenAtOnce) {
    Make("ORDERS.FD");
    EXPECT_EQ(Found("orders.fd"), "ORDERS.FD");  // the folder is read here
    EXPECT_EQ(Found("orders.dir"), "orders.dir");
    Make("Orders.Dir");
    EXPECT_EQ(Found("orders.dir"), "Orders.Dir");
    std::filesystem::rename(folder_.Host("Orders.Dir"), folder_.Host("ORDERS.NDX"));
    EXPECT_EQ(Found("orders.dir"), "orders.dir");
    EXPECT_EQ(Found("orders.ndx"), "ORDERS.NDX");
    std::filesystem::remove(folder_.Host("ORDERS.FD"));
    EXPECT_EQ(Found("orders.fd"), "orders.fd");
    bool found = false;
    EXPECT_TRUE(OsDirList(OsWindowsPath(folder_.path().string()) + "\\*.*", &found) ==
                (std::vector<std::string>{".", "..", "ORDERS.NDX"}));
    EXPECT_TRUE(found);
    EXPECT_FALSE(OsStat(OsWindowsPath(folder_.path().string()) + "\\orders.fd").exists);
}

TEST_F(FoldersTest, AFolderMadeAnewIsReadAnew) {
    std::filesystem::create_directory(folder_.Host("DATA"));
    Make("DATA/A.TXT");
    EXPECT_EQ(Found("data\\a.txt"), "DATA/A.TXT");
    std::filesystem::remove_all(folder_.Host("DATA"));
    std::filesystem::create_directory(folder_.Host("DATA"));
    Make("DATA/b.txt");
    EXPECT_EQ(Found("data\\a.txt"), "DATA/a.txt");
    EXPECT_EQ(Found("data\\B.TXT"), "DATA/b.txt");
}

// A child shares its parent's open files: were it to read the parent's change reports, the
// parent would miss them.
TEST_F(FoldersTest, AForkedChildLeavesTheParentsReportsAlone) {
    EXPECT_EQ(Found("late.txt"), "late.txt");  // the folder is read and watched
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteFile(folder_.Host("LATE.TXT"), "x");
        bool seen = Found("late.txt") == "LATE.TXT";
        _exit(seen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Found("late.txt"), "LATE.TXT");
}

}  // namespace
