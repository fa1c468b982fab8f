// folders_test.cpp - the names a folder holds are read once and used again while the folder's
// status change time shows no change: a lookup made after a name came, went or was renamed,
// after the folder was made anew, or in a folder changed a moment before it was read, finds
// what reading the folder would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/os_internal.h"
#include "support/temp_folder.h"

namespace {

class FoldersTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.Make("velmora-folders-")); }
    std::string W(const std::string& name) const {
        return OsWindowsPath(folder_.path().string()) + "\\" + name;
    }
    // The host path a Windows name inside the folder resolves to, relative to the folder.
    std::string Found(const std::string& name) const {
        return OsHostPath(W(name)).substr(folder_.path().string().size() + 1);
    }
    void Make(const std::string& name) const { WriteFile(folder_.Host(name), "x"); }
    // Leaves the folder alone long enough for its names to be kept when it is next read.
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(80)); }
    TempFolder folder_;
};

TEST_F(FoldersTest, NamesThatComeGoOrMoveAreSeenAtOnce) {
    Make("ORDERS.FD");
    Settle();
    EXPECT_EQ(Found("orders.fd"), "ORDERS.FD");  // the folder is read and its names kept here
    EXPECT_EQ(Found("orders.dir"), "orders.dir");
    Make("Orders.Dir");
    EXPECT_EQ(Found("orders.dir"), "Orders.Dir");
    std::filesystem::rename(folder_.Host("Orders.Dir"), folder_.Host("ORDERS.NDX"));
    EXPECT_EQ(Found("orders.dir"), "orders.dir");
    EXPECT_EQ(Found("orders.ndx"), "ORDERS.NDX");
    std::filesystem::remove(folder_.Host("ORDERS.FD"));
    EXPECT_EQ(Found("orders.fd"), "orders.fd");
    EXPECT_EQ(OsDirList(W("*.*")), (std::vector<std::string>{".", "..", "ORDERS.NDX"}));
    EXPECT_FALSE(OsStat(W("orders.fd")).exists);
}

TEST_F(FoldersTest, AFolderMadeAnewIsReadAnew) {
    std::string data = folder_.Host("DATA");
    std::filesystem::create_directory(data);
    Make("DATA/A.TXT");
    Settle();
    EXPECT_EQ(Found("data\\a.txt"), "DATA/A.TXT");
    std::filesystem::remove_all(data);  // the new folder may even get the old one's number
    std::filesystem::create_directory(data);
    Make("DATA/b.txt");
    EXPECT_EQ(Found("data\\a.txt"), "DATA/a.txt");
    EXPECT_EQ(Found("data\\B.TXT"), "DATA/b.txt");
}

// A folder changed a moment before it is read is not kept: a second change could be stamped
// with the same time and would go unseen. A folder left alone is read once.
TEST_F(FoldersTest, OnlyAFolderLeftAloneIsKept) {
    Make("FIRST.TXT");
    uint64_t reads = OsFolderReads();
    EXPECT_EQ(Found("first.txt"), "FIRST.TXT");
    EXPECT_EQ(Found("second.txt"), "second.txt");
    EXPECT_EQ(OsFolderReads(), reads + 2);
    Settle();
    EXPECT_EQ(Found("first.txt"), "FIRST.TXT");
    EXPECT_EQ(Found("second.txt"), "second.txt");
    EXPECT_EQ(OsFolderReads(), reads + 3);
}

}  // namespace
