// reorg_test.cpp - the reorganisation options on a data folder of two tables: unlocking,
// reorganising, the recovery after a run that left lock files, and Backup and Restore with
// their marker file, staging names, failed copies and open tables.
#include "shell/reorg.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "core/files.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Every file (not folder) of a folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}

void SetWriteTime(const std::string& file, std::time_t when) {
    struct timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(file.c_str(), times), 0);
}

class ReorgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        DictReset();
        ASSERT_TRUE(folder_.Make("velmora-reorg-"));
        folder_.Enter();
        DefineTable("items");
        DefineTable("people");
        // Three records each, the second deleted: the data file keeps it marked with ESC.
        for (u16 t = 1; t <= 2; ++t) {
            ASSERT_LE(DatOpen(t, 0), RESULT_END);
            for (const char* r : {"Aapple    ", "Bbanana   ", "Ccherry   "}) {
                ASSERT_EQ(RecordPut(t, COPY_WORK, StrFromC(r)), 0);
                ASSERT_EQ(DatInsert(t), 0);
            }
            ASSERT_EQ(DatFind(t, 1, StrLit("B"), 0), RESULT_FOUND);
            ASSERT_EQ(DatDelete(t, 0), 0);
            ASSERT_EQ(DatClose(t), 0);
        }
    }
    void TearDown() override {
        DatReset();
        folder_.Remove();
    }

    // A table of CODE (1 byte, key 1) and NAME (9 bytes).
    static void DefineTable(const char* name) {
        ASSERT_EQ(DictAddFile(static_cast<u8>(DictFileCount() + 1), StrFromC(name), StrLit("")), 0);
        ASSERT_EQ(DictAddField(StrLit("CODE"), 1, 'A'), 0);
        ASSERT_EQ(DictAddField(StrLit("NAME"), 9, 'A'), 0);
        ASSERT_EQ(DictDefaultKeys(DictFileCount()), 0);
    }
    static bool Exists(const std::string& name) { return fs::exists(name); }

    TempFolder folder_;
};

TEST_F(ReorgTest, RecoverLocksReorganisesEveryTableWhenALockIsLeft) {
    std::string items = ReadFile("items.FD");
    ASSERT_EQ(items.size(), 30u);
    EXPECT_EQ(RecoverLocks(), 0);  // no lock file: nothing to do
    EXPECT_EQ(ReadFile("items.FD"), items);

    WriteFile("people.lock", " ");
    EXPECT_EQ(RecoverLocks(), 1);
    EXPECT_FALSE(Exists("people.lock"));
    for (const char* data : {"items.FD", "people.FD"}) {
        SCOPED_TRACE(data);
        EXPECT_EQ(ReadFile(data), "Aapple    Ccherry   ");  // the deleted record is gone
    }
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    EXPECT_EQ(DatRecordCount(1), 2u);
    EXPECT_EQ(DatFind(1, 1, StrLit("C"), 0), RESULT_FOUND);
    EXPECT_EQ(DatRecordNumber(1), 1u);
    EXPECT_EQ(RecoverLocks(), 0);
}

TEST_F(ReorgTest, UnlockAloneOnlyDeletesLockFiles) {
    WriteFile("items.lock", " ");
    WriteFile("people.lock", " ");
    std::string before = ReadFile("items.FD");
    EXPECT_EQ(RunReorgOptions(REORG_UNLOCK), 0);
    EXPECT_FALSE(Exists("items.lock"));
    EXPECT_FALSE(Exists("people.lock"));
    EXPECT_EQ(ReadFile("items.FD"), before);
}

TEST_F(ReorgTest, AnInterruptedReorganisationIsRolledBackAndRedone) {
    // A run ended after renaming the data file to its copy and writing one record anew.
    fs::rename("items.FD", "items.TMP");
    WriteFile("items.FD", "Aapple    ");
    EXPECT_EQ(RecoverLocks(), 1);
    EXPECT_FALSE(Exists("items.TMP"));
    EXPECT_EQ(ReadFile("items.FD"), "Aapple    Ccherry   ");
}

// A second process holds a table: it opens it (exclusively, so with its lock file, when
// asked) and keeps it open for `holdMs`, or until killed.
class OtherRun {
  public:
    OtherRun(u16 table, u16 flags, int holdMs) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            char ok = DatOpen(table, flags) <= RESULT_END ? 1 : 0;
            if (write(ready[1], &ok, 1) != 1) _exit(2);
            usleep(static_cast<useconds_t>(holdMs) * 1000);
            _exit(0);
        }
        char ok = 0;
        if (read(ready[0], &ok, 1) != 1) ok = 0;
        opened_ = ok == 1;
        close(ready[0]);
        close(ready[1]);
    }
    ~OtherRun() { End(); }
    void End() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    bool opened() const { return opened_; }

  private:
    pid_t pid_ = 0;
    bool opened_ = false;
};

TEST_F(ReorgTest, ALockThatARunningProcessHoldsIsNoTraceOfACrash) {
    OtherRun other(1, DAT_EXCLUSIVE, 10000);
    ASSERT_TRUE(other.opened());
    ASSERT_TRUE(Exists("items.lock"));
    std::string items = ReadFile("items.FD");
    EXPECT_EQ(RecoverLocks(), 0);
    EXPECT_TRUE(Exists("items.lock"));
    SetTableWaitLimit(200);
    StatusDetailClear();
    EXPECT_EQ(RunReorgOptions(REORG_UNLOCK | REORG_REORGANIZE), PERMISSIONDENIED);
    EXPECT_EQ(S(StatusDetail()), "items.lock");
    EXPECT_TRUE(Exists("items.lock"));
    EXPECT_EQ(ReadFile("items.FD"), items);
    other.End();  // killed: its lock file is left, and now stale
    EXPECT_EQ(RecoverLocks(), 1);
    EXPECT_FALSE(Exists("items.lock"));
}

TEST_F(ReorgTest, TheOptionsWaitForATableAnotherRunHasOpen) {
    OtherRun other(2, 0, 400);
    ASSERT_TRUE(other.opened());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunReorgOptions(REORG_REORGANIZE), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(ReadFile("people.FD"), "Aapple    Ccherry   ");
}

TEST_F(ReorgTest, BackupThenRestoreGivesTheFoldersBackByteForByte) {
    WriteFile("VLMENU.PMT", "Close day,Reorg\r\n");
    fs::create_directory("sub");
    WriteFile("sub/inside.txt", "not copied");
    auto data = Files(".");
    EXPECT_EQ(RunReorgOptions(REORG_BACKUP), 0);
    EXPECT_EQ(Files("Backups"), data);
    EXPECT_FALSE(Exists("Backups/sub"));

    WriteFile("items.FD", "changed");
    WriteFile("NEW.TXT", "made after the backup");
    EXPECT_EQ(RunReorgOptions(REORG_RESTORE), 0);
    auto restored = Files(".");
    EXPECT_EQ(restored["NEW.TXT"], "made after the backup");  // files are not deleted
    restored.erase("NEW.TXT");
    EXPECT_EQ(restored, data);
    EXPECT_FALSE(Exists(kCopyMarker));
}

TEST_F(ReorgTest, ARestoreWithNoBackupMadeIsFileNotFoundAndTouchesNothing) {
    auto data = Files(".");
    StatusDetailClear();
    EXPECT_EQ(RunReorgOptions(REORG_RESTORE), FILENOTFOUND);  // no backup folder
    EXPECT_TRUE(BackupDue());                                 // the dialog makes it, empty
    StatusDetailClear();
    EXPECT_EQ(RunReorgOptions(REORG_RESTORE), FILENOTFOUND);
    EXPECT_NE(S(StatusDetail()).find("Backups"), std::string::npos);
    EXPECT_EQ(Files("."), data);
    EXPECT_FALSE(Exists(kCopyMarker));
}

TEST_F(ReorgTest, AFailedCopyLeavesAMarkerThatTheNextCopyClears) {
    ASSERT_EQ(CopyFolderFiles(false), 0);
    WriteFile("items.FD", "new items");
    WriteFile("people.FD", "new people");
    // The staging name of people.FD is taken by a folder: its copy fails.
    fs::create_directory("Backups/people.FD.PARTIAL");
    StatusDetailClear();
    StatusCode status = CopyFolderFiles(false);
    EXPECT_NE(status, 0);
    EXPECT_EQ(S(StatusDetail()), "people.FD");
    EXPECT_TRUE(Exists(std::string("Backups/") + kCopyMarker));
    EXPECT_EQ(ReadFile("Backups/items.FD"), "new items");
    EXPECT_EQ(ReadFile("Backups/people.FD"),
              "Aapple    \x1b"
              "banana   Ccherry   ");  // whole
    EXPECT_TRUE(BackupDue());

    // A half-made backup is never restored.
    StatusDetailClear();
    EXPECT_EQ(CopyFolderFiles(true), FILEIO);
    EXPECT_NE(S(StatusDetail()).find(kCopyMarker), std::string::npos);
    EXPECT_EQ(ReadFile("items.FD"), "new items");

    fs::remove("Backups/people.FD.PARTIAL");
    WriteFile("Backups/items.FD.PARTIAL", "left by a crash");
    EXPECT_EQ(CopyFolderFiles(false), 0);
    EXPECT_EQ(Files("Backups"), Files("."));
    EXPECT_FALSE(Exists(std::string("Backups/") + kCopyMarker));
}

TEST_F(ReorgTest, AFolderHalfRestoredIsNeverBackedUp) {
    ASSERT_EQ(CopyFolderFiles(false), 0);
    WriteFile(kCopyMarker, "restore not finished");
    auto backup = Files("Backups");
    EXPECT_EQ(CopyFolderFiles(false), FILEIO);
    EXPECT_EQ(Files("Backups"), backup);
    EXPECT_EQ(CopyFolderFiles(true), 0);  // the next restore repairs the data folder
    EXPECT_FALSE(Exists(kCopyMarker));
}

TEST_F(ReorgTest, OpenTablesAreNeitherOverwrittenNorBackedUp) {
    ASSERT_EQ(CopyFolderFiles(false), 0);
    WriteFile("Backups/people.FD", "Bbackup   ");
    std::string people = ReadFile("people.FD");
    ASSERT_LE(DatOpen(2, 0), RESULT_END);
    StatusDetailClear();
    EXPECT_EQ(CopyFolderFiles(true), PERMISSIONDENIED);
    EXPECT_EQ(S(StatusDetail()), "people.DIR");
    EXPECT_EQ(ReadFile("people.FD"), people);
    EXPECT_FALSE(Exists(kCopyMarker));  // refused before anything was copied
    EXPECT_EQ(CopyFolderFiles(false), PERMISSIONDENIED);
    EXPECT_EQ(ReadFile("Backups/people.FD"), "Bbackup   ");
    EXPECT_EQ(DatClose(2), 0);
    EXPECT_EQ(CopyFolderFiles(true), 0);
    EXPECT_EQ(ReadFile("people.FD"), "Bbackup   ");
}

TEST_F(ReorgTest, BackupIsDueUnlessADataFileWasBackedUpToday) {
    EXPECT_TRUE(BackupDue());  // no folder: made now
    EXPECT_TRUE(fs::is_directory("Backups"));
    EXPECT_TRUE(BackupDue());  // empty
    WriteFile("Backups/NOTES.TXT", "x");
    EXPECT_TRUE(BackupDue());  // no data file
    WriteFile("Backups/items.FD", "x");
    EXPECT_FALSE(BackupDue());
    SetWriteTime("Backups/items.FD", std::time(nullptr) - 2 * 86400);
    EXPECT_TRUE(BackupDue());
    WriteFile("Backups/people.fd", "x");
    EXPECT_FALSE(BackupDue());
}

}  // namespace
