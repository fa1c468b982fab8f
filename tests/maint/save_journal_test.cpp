// save_journal_test.cpp - no half documents: a document save (delete the stored document, write
// header and lines, keep the totals in step) that fails at any write, or whose run is killed at
// any write, leaves data and index files exactly as they were before the save, or exactly as
// a complete save leaves them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "data/record_commands.h"
#include "maint/documents.h"
#include "maint/related.h"
#include "maint_fixture.h"

namespace {

// The data and index files of a folder (lock files and the journal are left out).
FolderBytes TableFiles(const FolderBytes& all) {
    FolderBytes out;
    for (const auto& [name, bytes] : all) {
        std::string ext = name.substr(name.find_last_of('.') + 1);
        if (ext == "FD" || ext == "DIR") out[name] = bytes;
    }
    return out;
}

class SaveJournalTest : public MaintTest {
  protected:
    void SetUp() override {
        MaintTest::SetUp();
        // Stored: three items and sale 7 of three lines, with their totals.
        OpenAll();
        for (auto [code, group, stock] :
             {std::tuple{"A", "01", "5"}, {"B", "01", "3"}, {"C", "02", "4"}}) {
            NewRecord(kItems, {{"CODE", code}, {"GROUP", group}, {"STOCK", stock}});
            ASSERT_EQ(MantSave(ActionCodeOf(CMD_INS), kItems, V("1"), V("")), 0);
        }
        ASSERT_EQ(SaveSale({{"A", 2}, {"B", 3}, {"C", 1}}), 0);
        CloseAll();
        before_ = TableFiles(Files());
        // The save under test: sale 7 again, now two lines; what a complete one leaves.
        OpenAll();
        ASSERT_EQ(SaveSale({{"B", 5}, {"A", 1}}), 0);
        CloseAll();
        after_ = TableFiles(Files());
        ASSERT_NE(before_, after_);
        PutBack();
    }

    StatusCode SaveSale(const std::vector<std::pair<std::string, int>>& lines) {
        LineTable table = LineTableMake(2, 10, LINE_MODE_DOCUMENT);
        LineAddColumn(table, 4, DictFieldByName(kSales, V("CODE")));
        LineAddColumn(table, 3, DictFieldByName(kSales, V("QTY")));
        for (size_t i = 0; i < lines.size(); ++i) {
            LineCellSet(table, static_cast<i32>(i + 1), 1, V(lines[i].first));
            LineCellSet(table, static_cast<i32>(i + 1), 2, V(std::to_string(lines[i].second)));
        }
        NewRecord(kSales, {{"NUMBER", "7"}, {"ACCOUNT", "Bar"}});
        related_ = S(RelatedDefaultText(kSales, V(""), 0));
        DocumentSpec spec;
        spec.table = kSales;
        spec.related = V(related_);
        StatusCode status = DocumentWrite(table, spec);
        LineTableFree(table);
        return status;
    }
    StatusCode TheSave() { return SaveSale({{"B", 5}, {"A", 1}}); }

    // The folder as it was before the save, without lock files or journal.
    void PutBack() {
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            std::string ext = entry.path().extension().string();
            if (ext == ".lock" || ext == ".JNL" || ext == ".RBK")
                std::filesystem::remove(entry.path());
        }
        for (const auto& [name, bytes] : before_) WriteFile(name, bytes);
    }

    void RemoveLockFiles() {
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            if (entry.path().extension() == ".lock") std::filesystem::remove(entry.path());
    }

    bool JournalLeft() { return std::filesystem::exists(kSaveJournalName); }

    FolderBytes before_, after_;
    std::string related_;
};

TEST_F(SaveJournalTest, AFailedWriteAnywhereInTheSaveLosesNothing) {
    int failed = 0;
    for (int n = 0;; ++n) {
        StartRun();
        OpenAll();
        FileFailWritesLater(n, 1);
        StatusCode status = TheSave();
        FileFailWritesAfter(0);
        CloseAll();
        if (status == 0) {
            EXPECT_EQ(TableFiles(Files()), after_) << "write " << n;
            break;
        }
        ++failed;
        EXPECT_EQ(TableFiles(Files()), before_) << "write " << n << " failed, status " << status;
        EXPECT_FALSE(JournalLeft()) << "write " << n;
        PutBack();
        ASSERT_LT(n, 500);
    }
    EXPECT_GT(failed, 20);  // the save makes many writes, and each one was failed in turn
}

TEST_F(SaveJournalTest, ARunKilledAtAnyWriteIsRepairedAtTheNextStart) {
    for (int n = 0;; ++n) {
        StartRun();
        OpenAll();
        FileFailWritesLater(n, 1000000);  // from write n on nothing reaches the disk
        StatusCode status = TheSave();
        KillRun();
        StartRun();
        EXPECT_EQ(SaveRecover(), 0) << "write " << n;
        EXPECT_FALSE(JournalLeft()) << "write " << n;
        FolderBytes now = TableFiles(Files());
        if (status == 0) {
            EXPECT_EQ(now, after_) << "write " << n;
            break;
        }
        EXPECT_EQ(now, before_) << "killed at write " << n;
        // The next run goes on as if nothing had happened, once the start-up has removed the
        // lock files that the killed run left.
        RemoveLockFiles();
        OpenAll();
        ASSERT_EQ(TheSave(), 0) << "write " << n;
        CloseAll();
        EXPECT_EQ(TableFiles(Files()), after_) << "write " << n;
        PutBack();
        ASSERT_LT(n, 500);
    }
}

// A real SIGKILL of a process in the middle of the save, before and after the journal entry
// of every record it writes.
TEST_F(SaveJournalTest, AProcessKilledAtAnyRecordWriteIsRepairedAtTheNextStart) {
    for (int point = 1;; ++point) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            static int countdown = (point + 1) / 2;
            static bool afterEntry = point % 2 == 0;
            static auto journal = RecordWriteHook.get();
            RecordWriteHook.set([](u16 table, u32 record, StrValue image) -> StatusCode {
                bool last = --countdown == 0;
                if (last && !afterEntry) raise(SIGKILL);
                StatusCode status = journal(table, record, image);
                if (last) raise(SIGKILL);
                return status;
            });
            OpenAll();
            StatusCode status = TheSave();
            _exit(status == 0 ? 0 : 1);
        }
        int how = 0;
        ASSERT_EQ(waitpid(child, &how, 0), child);
        StartRun();
        EXPECT_EQ(SaveRecover(), 0) << "point " << point;
        FolderBytes now = TableFiles(Files());
        if (WIFEXITED(how)) {
            EXPECT_EQ(WEXITSTATUS(how), 0);
            EXPECT_EQ(now, after_);
            EXPECT_GT(point, 20);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(how) && WTERMSIG(how) == SIGKILL) << "point " << point;
        EXPECT_TRUE(JournalLeft() || now == before_) << "point " << point;
        EXPECT_EQ(now, before_) << "killed at point " << point;
        PutBack();
        ASSERT_LT(point, 200);
    }
}

TEST_F(SaveJournalTest, AJournalThatNoLongerMatchesTheFilesIsKeptAndNothingIsTouched) {
    StartRun();
    OpenAll();
    FileFailWritesLater(12, 1000000);
    ASSERT_NE(TheSave(), 0);
    KillRun();
    ASSERT_TRUE(JournalLeft());
    // Something else rewrote the sales in the meantime.
    WriteFile("sales.FD", std::string(ReadFile("sales.FD").size(), 'x'));
    FolderBytes damaged = TableFiles(Files());
    StartRun();
    EXPECT_EQ(SaveRecover(), INTERNALERROR);
    EXPECT_NE(S(StatusDetail()).find("MANTSAVE.BAD"), std::string::npos);
    EXPECT_FALSE(JournalLeft());
    EXPECT_TRUE(std::filesystem::exists("MANTSAVE.BAD"));
    EXPECT_EQ(TableFiles(Files()), damaged);
}

}  // namespace
