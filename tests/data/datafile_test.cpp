// datafile_test.cpp - the data-file engine: searches, moves and changes with their exact
// results, the bytes of data and index files, lock files, reorganisation, damaged files and
// failed writes.
#include <algorithm>
#include <map>
#include <random>

#include "data_fixture.h"

namespace {

std::string Rec(const std::string& code, const std::string& name) {
    std::string r = code + name;
    r.resize(10, ' ');
    return r;
}

class DatafileTest : public DataTest {
  protected:
    // items with "C", "A", "C": the third insertion repeats key 1.
    void ThreeItems() {
        DefineItems();
        ASSERT_EQ(DatOpen(1, 0), RESULT_END);
        EXPECT_EQ(Insert(1, Rec("C", "first")), RESULT_FOUND);
        EXPECT_EQ(Insert(1, Rec("A", "second")), RESULT_FOUND);
        EXPECT_EQ(Insert(1, Rec("C", "third")), RESULT_REPEATED);
    }
};

TEST_F(DatafileTest, EqualKeysKeepInsertionOrderAndIndexFileIsExact) {
    ThreeItems();
    EXPECT_EQ(DatRecordCount(1), 3u);
    ASSERT_EQ(DatClose(1), 0);
    // F = 0, C = 3, key 1: records 1 ("A"), 0 and 2 (both "C", in insertion order).
    EXPECT_EQ(ReadFile("items.DIR"), IndexBytes({0, 3, 1, 0, 2}));
    EXPECT_EQ(ReadFile("items.FD"), Rec("C", "first") + Rec("A", "second") + Rec("C", "third"));
}

TEST_F(DatafileTest, FindResultsPositionsAndCopies) {
    ThreeItems();
    EXPECT_EQ(DatFind(1, 1, V("C"), 0), RESULT_FOUND);
    EXPECT_EQ(DatRecordNumber(1), 0u);
    EXPECT_EQ(Work(1), Rec("C", "first"));
    EXPECT_EQ(Read(1), Rec("C", "first"));
    EXPECT_EQ(DatMove(1, MOVE_NEXT), RESULT_FOUND);
    EXPECT_EQ(DatRecordNumber(1), 2u);

    // Past every key: result 2, copies untouched; with flag 1 a new record with the key.
    EXPECT_EQ(DatFind(1, 1, V("D"), 0), RESULT_END);
    EXPECT_EQ(Work(1), Rec("C", "third"));
    EXPECT_EQ(DatLastResult(1), RESULT_END);
    EXPECT_EQ(DatFind(1, 1, V("D"), FIND_NEW), RESULT_END);
    EXPECT_EQ(Work(1), Rec("D", ""));
    EXPECT_EQ(Read(1), std::string(10, ' '));

    // Between keys: result 1; flag 2 reads the next greater record.
    EXPECT_EQ(DatFind(1, 1, V("B"), 0), RESULT_NOTFOUND);
    EXPECT_EQ(Work(1), Rec("D", ""));
    EXPECT_EQ(DatFind(1, 1, V("B"), FIND_NEAR), RESULT_NOTFOUND);
    EXPECT_EQ(Work(1), Rec("C", "first"));

    // An empty text searches for a blank, which sorts before every letter.
    EXPECT_EQ(DatFind(1, 1, V(""), FIND_NEAR), RESULT_NOTFOUND);
    EXPECT_EQ(Work(1), Rec("A", "second"));
}

TEST_F(DatafileTest, MovesAtBothEnds) {
    ThreeItems();
    struct Case {
        u16 start, code, result;
        std::string work;
    } cases[] = {
        {MOVE_TOP, MOVE_PREVIOUS, RESULT_NOTFOUND, std::string(10, ' ')},
        {MOVE_TOP, MOVE_PREVIOUS | MOVE_NEAR, RESULT_NOTFOUND, Rec("A", "second")},
        {MOVE_BOTTOM, MOVE_NEXT, RESULT_END, std::string(10, ' ')},
        {MOVE_BOTTOM, MOVE_PREVIOUS, RESULT_FOUND, Rec("C", "first")},
        {MOVE_TOP, MOVE_NEW, RESULT_NEW, std::string(10, ' ')},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(DatMove(1, c.start), RESULT_FOUND);
        EXPECT_EQ(DatMove(1, c.code), c.result) << c.code;
        EXPECT_EQ(Work(1), c.work) << c.code;
        EXPECT_EQ(DatLastResult(1), c.result);
    }
    // The position stays on the first record after a move before it.
    DatMove(1, MOVE_TOP);
    DatMove(1, MOVE_PREVIOUS);
    EXPECT_EQ(DatMove(1, MOVE_NEXT), RESULT_FOUND);
    EXPECT_EQ(Work(1), Rec("C", "first"));
}

TEST_F(DatafileTest, DeleteMarksRecordAndInsertReusesIt) {
    ThreeItems();
    ASSERT_EQ(DatFind(1, 1, V("C"), 0), RESULT_FOUND);  // record 0
    ASSERT_EQ(DatDelete(1, 0), 0);
    std::string data = ReadFile("items.FD");
    EXPECT_EQ(data[0], 27);
    EXPECT_EQ(data.substr(1, 9), Rec("C", "first").substr(1));
    EXPECT_EQ(DatRecordCount(1), 2u);
    EXPECT_EQ(DatFind(1, 1, V("C"), 0), RESULT_FOUND);
    EXPECT_EQ(DatRecordNumber(1), 2u);
    ASSERT_EQ(DatRefresh(1, 0), 0);
    EXPECT_EQ(ReadFile("items.DIR"), IndexBytes({1, 2, 0, 1, 2}));

    EXPECT_EQ(Insert(1, Rec("B", "new")), RESULT_FOUND);
    EXPECT_EQ(ReadFile("items.FD").substr(0, 10), Rec("B", "new"));
    ASSERT_EQ(DatClose(1), 0);
    EXPECT_EQ(ReadFile("items.DIR"), IndexBytes({0, 3, 1, 0, 2}));
}

TEST_F(DatafileTest, DeleteWithRepositionGoesToTheFollowingRecord) {
    ThreeItems();
    ASSERT_EQ(DatFind(1, 1, V("A"), 0), RESULT_FOUND);
    EXPECT_EQ(DatDelete(1, DELETE_REPOSITION), 0);
    EXPECT_EQ(DatLastResult(1), RESULT_NOTFOUND);
    EXPECT_EQ(Work(1), Rec("C", "first"));
}

TEST_F(DatafileTest, RewriteMovesOnlyTheKeysThatChanged) {
    DefinePeople();
    ASSERT_EQ(DatOpen(1, 0), RESULT_END);
    EXPECT_EQ(Insert(1, "0001PARIS "), 0);
    EXPECT_EQ(Insert(1, "0002LYON  "), 0);
    EXPECT_EQ(Insert(1, "0003NICE  "), 0);
    ASSERT_EQ(DatFind(1, 1, V("0002"), 0), RESULT_FOUND);
    EXPECT_EQ(DatRewrite(1), 0);  // unchanged: nothing written
    ASSERT_EQ(RecordPut(1, COPY_WORK, V("0002ROME  ")), 0);
    EXPECT_EQ(DatRewrite(1), 0);
    EXPECT_EQ(ReadFile("people.FD").substr(10, 10), "0002ROME  ");
    std::vector<std::string> byCity;
    for (StatusCode r = DatFind(1, 2, V(" "), FIND_NEAR); r <= RESULT_NOTFOUND;
         r = DatMove(1, MOVE_NEXT))
        byCity.push_back(Work(1).substr(4));
    EXPECT_EQ(byCity, (std::vector<std::string>{"NICE  ", "PARIS ", "ROME  "}));
    ASSERT_EQ(DatClose(1), 0);
    EXPECT_EQ(ReadFile("people.DIR"), IndexBytes({0, 3, 0, 1, 2, 2, 0, 1}));
}

// Many shuffled insertions with repeated keys: scanning gives the keys in order, equal keys
// in insertion order, and the index file matches a stable sort of the records.
TEST_F(DatafileTest, BulkInsertionKeepsOrderAcrossSaveAndReload) {
    DefinePeople();
    ASSERT_EQ(DatOpen(1, DAT_EXCLUSIVE), RESULT_END);
    std::mt19937 random(7);
    std::vector<std::string> records;
    const char* cities[] = {"OSLO  ", "ROME  ", "BERN  ", "LIMA  "};
    for (int i = 0; i < 3000; ++i) {
        char id[8];
        snprintf(id, sizeof id, "%04u", static_cast<unsigned>(random() % 10000));
        records.push_back(std::string(id) + cities[random() % 4]);
        StatusCode r = Insert(1, records.back());
        ASSERT_TRUE(r == RESULT_FOUND || r == RESULT_REPEATED);
    }
    ASSERT_EQ(DatClose(1), 0);
    std::vector<int32_t> expected = {0, 3000};
    for (int key = 1; key <= 2; ++key) {
        std::vector<int32_t> order(records.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
        auto text = [&](int32_t r) {
            return key == 1 ? records[r].substr(0, 4)
                            : records[r].substr(4) + records[r].substr(0, 4);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return text(a) < text(b); });
        expected.insert(expected.end(), order.begin(), order.end());
    }
    EXPECT_EQ(Ints(ReadFile("people.DIR")), expected);

    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    EXPECT_EQ(DatRecordCount(1), 3000u);
    EXPECT_EQ(DatFind(1, 2, V("ROME"), 0), RESULT_FOUND);
    u32 first = DatRecordNumber(1);
    EXPECT_EQ(static_cast<int32_t>(first),
              *std::find_if(expected.begin() + 3002, expected.end(),
                            [&](int32_t r) { return records[r].substr(4, 4) == "ROME"; }));
}

// An index that does not describe the data file is found at the open (a check of the
// counts, the numbers, the free list, the deleted marks and each key list's order) and rebuilt
// from the data file, so the table is never used with it.
TEST_F(DatafileTest, DamagedIndexesAreFoundAndRebuiltAtOpen) {
    DefineItems();
    std::string deleted = Rec("D", "gone");
    deleted[0] = 27;
    WriteFile("items.FD", Rec("B", "x") + Rec("A", "y") + deleted);
    const std::vector<int32_t> good = {1, 2, 2, 1, 0};
    struct Case {
        const char* what;
        std::string index;
        bool damaged;
        DatProblemKind problem;
    } cases[] = {
        {"good", IndexBytes(good), false, DatProblemKind::IndexCounts},
        {"empty", "", true, DatProblemKind::IndexCounts},
        {"count beyond file", IndexBytes({1, 1000000, 2, 1, 0}), true,
         DatProblemKind::IndexUnreadable},
        {"negative count", IndexBytes({-1, 2, 1, 0}), true, DatProblemKind::IndexUnreadable},
        {"counts short of the data", IndexBytes({0, 2, 1, 0}), true, DatProblemKind::IndexCounts},
        {"record beyond data", IndexBytes({1, 2, 2, 1, 7}), true, DatProblemKind::KeyOutside},
        {"record twice", IndexBytes({1, 2, 2, 1, 1}), true, DatProblemKind::KeyTwice},
        {"live record freed", IndexBytes({1, 2, 1, 1, 0}), true, DatProblemKind::FreeLive},
        {"deleted record listed", IndexBytes({0, 3, 1, 0, 2}), true, DatProblemKind::KeyDeleted},
        {"free record listed", IndexBytes({1, 2, 2, 2, 1}), true, DatProblemKind::KeyFree},
        {"out of order", IndexBytes({1, 2, 2, 0, 1}), true, DatProblemKind::KeyOrder},
        {"truncated list", IndexBytes({1, 2, 2, 1}), true, DatProblemKind::IndexUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("items.DIR", c.index);
        std::vector<DatProblem> found;
        StatusCode checked = DatCheck(
            1,
            [](const DatProblem& p, void* out) {
                static_cast<std::vector<DatProblem>*>(out)->push_back(p);
            },
            &found);
        EXPECT_EQ(checked, c.damaged ? INDEXCMDERROR : 0);
        if (c.damaged) {
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(found[0].kind, c.problem);
        }
        ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
        EXPECT_EQ(DatFind(1, 1, V("A"), 0), RESULT_FOUND);
        EXPECT_EQ(Work(1), Rec("A", "y"));
        EXPECT_EQ(DatFind(1, 1, V("B"), 0), RESULT_FOUND);
        EXPECT_EQ(DatFind(1, 1, V("D"), FIND_NOREAD), RESULT_END);
        ASSERT_EQ(DatClose(1), 0);
        std::string written = ReadFile("items.DIR").substr(0, 4 * good.size());
        EXPECT_EQ(written, IndexBytes(good));
        EXPECT_EQ(DatCheck(1, nullptr, nullptr), 0);
    }
}

TEST_F(DatafileTest, ReorganisationRebuildsIndexAndDropsDeletedRecords) {
    DefineItems();
    std::string deleted = Rec("Q", "gone");
    deleted[0] = 27;
    WriteFile("items.FD", Rec("C", "one") + deleted + Rec("A", "two"));
    WriteFile("items.DIR", IndexBytes({0, 99, 5}));  // damaged: rebuilt at the open
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    EXPECT_EQ(DatRecordCount(1), 2u);
    EXPECT_EQ(DatReorganize(1, nullptr), 0);
    EXPECT_EQ(ReadFile("items.FD"), Rec("C", "one") + Rec("A", "two"));
    EXPECT_EQ(ReadFile("items.DIR"), IndexBytes({0, 2, 1, 0}));
    EXPECT_FALSE(Exists("items.TMP"));
    EXPECT_FALSE(Exists("items.lock"));
    EXPECT_FALSE(DatIsOpen(1));
}

TEST_F(DatafileTest, DataFileWithAPartialRecord) {
    DefineItems();
    WriteFile("items.FD", Rec("C", "one") + "AB");
    EXPECT_EQ(DatOpen(1, 0), DISKREADERROR);
    EXPECT_FALSE(DatIsOpen(1));
    // A reorganisation reports the piece and leaves the table as it was.
    EXPECT_EQ(DatReorganize(1, nullptr), FILEIO);
    EXPECT_EQ(ReadFile("items.FD"), Rec("C", "one") + "AB");
    EXPECT_FALSE(Exists("items.TMP"));
    EXPECT_FALSE(Exists("items.lock"));
    EXPECT_EQ(DatCheck(1, nullptr, nullptr), DISKREADERROR);
    // The repair cuts the piece off: no change that completed wrote it.
    EXPECT_EQ(DatRecover(1), DAT_REPAIRED);
    EXPECT_EQ(ReadFile("items.FD"), Rec("C", "one"));
    EXPECT_EQ(DatOpen(1, 0), RESULT_FOUND);
}

TEST_F(DatafileTest, LockFileOfExclusiveOpen) {
    DefineItems();
    ASSERT_EQ(DatOpen(1, DAT_EXCLUSIVE), RESULT_END);
    EXPECT_EQ(ReadFile("items.lock"), " ");
    EXPECT_EQ(DatOpen(1, DAT_EXCLUSIVE), RESULT_FOUND);  // same flags: nothing to do
    ASSERT_EQ(DatClose(1), 0);
    EXPECT_FALSE(Exists("items.lock"));

    // A lock file that no running process holds was left by one that ended: it is stale,
    // and an exclusive open takes it over (the index is checked as at every open).
    WriteFile("items.lock", " ");
    EXPECT_EQ(DatLockStateOf(1), DatLockState::Stale);
    EXPECT_TRUE(DatRecoveryNeeded(1));
    EXPECT_EQ(DatOpen(1, 0), RESULT_END);  // a shared open does not look at it
    EXPECT_TRUE(Exists("items.lock"));
    EXPECT_EQ(DatOpen(1, DAT_EXCLUSIVE), RESULT_END);
    EXPECT_EQ(DatLockStateOf(1), DatLockState::Held);
    DatClose(1);
    EXPECT_FALSE(Exists("items.lock"));
    WriteFile("items.lock", " ");
    EXPECT_EQ(DatUnlockStale(1), 0);
    EXPECT_FALSE(Exists("items.lock"));
    EXPECT_EQ(DatOpen(1, DAT_EXCLUSIVE), RESULT_END);

    WordSet(13, 1 | 2);  // _UPSTAT bit 2: temporary tables, no lock files
    DatClose(1);
    WriteFile("items.lock", " ");
    EXPECT_EQ(DatOpen(1, DAT_EXCLUSIVE), RESULT_END);
    DatClose(1);
}

TEST_F(DatafileTest, FailedWritesLoseNothing) {
    ThreeItems();
    std::string dataBefore = ReadFile("items.FD");

    ASSERT_EQ(RecordPut(1, COPY_WORK, V(Rec("Z", "typed"))), 0);
    FileFailWritesAfter(1);
    EXPECT_EQ(DatInsert(1), DISKWRITERROR);
    EXPECT_EQ(Work(1), Rec("Z", "typed"));
    EXPECT_EQ(DatRecordCount(1), 3u);
    EXPECT_EQ(ReadFile("items.FD"), dataBefore);
    EXPECT_EQ(DatFind(1, 1, V("Z"), FIND_NOREAD), RESULT_END);

    ASSERT_EQ(DatFind(1, 1, V("A"), 0), RESULT_FOUND);
    ASSERT_EQ(RecordPut(1, COPY_WORK, V(Rec("Y", "edited"))), 0);
    FileFailWritesAfter(1);
    EXPECT_EQ(DatRewrite(1), DISKWRITERROR);
    EXPECT_EQ(Work(1), Rec("Y", "edited"));
    EXPECT_EQ(DatFind(1, 1, V("A"), FIND_NOREAD), RESULT_FOUND);

    ASSERT_EQ(DatFind(1, 1, V("A"), 0), RESULT_FOUND);
    FileFailWritesAfter(1);
    EXPECT_EQ(DatDelete(1, 0), DISKWRITERROR);
    EXPECT_EQ(Work(1), Rec("A", "second"));
    EXPECT_EQ(DatRecordCount(1), 3u);
    EXPECT_EQ(ReadFile("items.FD"), dataBefore);

    // Reopening in another mode closes first: an index that cannot be written is reported,
    // not replaced by the older one on disk.
    ASSERT_EQ(Insert(1, Rec("D", "kept")), RESULT_FOUND);
    FileFailWritesAfter(1);
    EXPECT_EQ(DatOpen(1, DAT_CURRENT), DISKIO);
    FileFailWritesAfter(0);
    EXPECT_EQ(DatReorganize(1, nullptr), 0);
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    EXPECT_EQ(DatFind(1, 1, V("D"), 0), RESULT_FOUND);

    // The index cannot be written: the status says so, and the lock of an exclusive open
    // stays so that the next start repairs the table from its data file.
    ASSERT_EQ(DatOpen(1, DAT_EXCLUSIVE), RESULT_FOUND);
    ASSERT_EQ(Insert(1, Rec("E", "late")), RESULT_FOUND);
    FileFailWritesAfter(1);
    EXPECT_EQ(DatClose(1), DISKIO);
    EXPECT_TRUE(Exists("items.lock"));
    FileFailWritesAfter(0);
    DatUnlock(1);
    EXPECT_EQ(DatReorganize(1, nullptr), 0);
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    EXPECT_EQ(DatRecordCount(1), 5u);
    EXPECT_EQ(DatFind(1, 1, V("E"), 0), RESULT_FOUND);
}

TEST_F(DatafileTest, IndexThatLostRecordsDoesNotOverwriteThem) {
    DefineItems();
    WriteFile("items.FD", Rec("A", "kept"));
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);  // no index file: rebuilt from the data file
    EXPECT_EQ(Insert(1, Rec("B", "new")), RESULT_FOUND);
    EXPECT_EQ(ReadFile("items.FD"), Rec("A", "kept") + Rec("B", "new"));
    EXPECT_EQ(DatFind(1, 1, V("A"), 0), RESULT_FOUND);
}

// Another process sharing the table writes its data file directly: a shared open reads the
// record as it is on disk now.
TEST_F(DatafileTest, SharedOpenSeesAnotherProcessWrites) {
    ThreeItems();
    ASSERT_EQ(DatFind(1, 1, V("A"), 0), RESULT_FOUND);  // record 1
    std::string data = ReadFile("items.FD");
    data.replace(10, 10, Rec("A", "changed"));
    WriteFile("items.FD", data);
    EXPECT_EQ(DatFind(1, 1, V("A"), 0), RESULT_FOUND);
    EXPECT_EQ(Work(1), Rec("A", "changed"));
    EXPECT_EQ(DatMove(1, MOVE_TOP), RESULT_FOUND);
    EXPECT_EQ(Read(1), Rec("A", "changed"));
}

// The save-then-move of a maintenance screen refreshes the table between the two: the move
// must continue from the record it was on.
TEST_F(DatafileTest, RefreshKeepsThePosition) {
    ThreeItems();
    ASSERT_EQ(DatFind(1, 1, V("C"), 0), RESULT_FOUND);  // position 1 of 1, 0, 2
    ASSERT_EQ(DatRefresh(1, 0), 0);
    EXPECT_EQ(DatPosition(1), 1u);
    EXPECT_EQ(DatMove(1, MOVE_NEXT), RESULT_FOUND);
    EXPECT_EQ(Work(1), Rec("C", "third"));
    EXPECT_EQ(DatRefresh(1, INDEXCMDERROR), INDEXCMDERROR);
    EXPECT_EQ(DatPosition(1), 2u);
}

// Past the end the bound stops everything, also an empty one, so a scan of the whole table
// (empty text) visits every record once and ends.
TEST_F(DatafileTest, ScanWithAnEmptyTextEnds) {
    ThreeItems();
    EXPECT_EQ(DatMove(1, MOVE_BOTTOM), RESULT_FOUND);
    EXPECT_EQ(DatBound(1, 0, V("")), RESULT_FOUND);
    EXPECT_EQ(DatMove(1, MOVE_NEXT), RESULT_END);
    EXPECT_EQ(DatBound(1, 0, V("")), RESULT_END);
    struct Seen {
        int calls = 0;
    } seen;
    auto handler = [](u16, void* argument) -> StrValue {
        // a runaway scan is stopped here rather than hanging the test
        if (++static_cast<Seen*>(argument)->calls > 10) return StrUndefined(INTERNALERROR);
        return StrLit("");
    };
    EXPECT_EQ(DatScan(1, 1, V(""), 0, &seen, handler), 0);
    EXPECT_EQ(seen.calls, 3);
}

TEST_F(DatafileTest, ScanVisitsTheKeyRangeAndRestoresTheTable) {
    DefinePeople();
    ASSERT_EQ(DatOpen(1, 0), RESULT_END);
    for (const char* r : {"0001ROME  ", "0002OSLO  ", "0003ROME  ", "0004BERN  "}) Insert(1, r);
    ASSERT_EQ(DatFind(1, 1, V("0004"), 0), RESULT_FOUND);
    std::vector<std::string> seen;
    auto handler = [](u16 table, void* argument) -> StrValue {
        static_cast<std::vector<std::string>*>(argument)->push_back(
            S(RecordCopy(table, COPY_WORK)));
        RecordPut(table, COPY_WORK, V(S(RecordCopy(table, COPY_WORK)).substr(0, 4) + "ROMA  "));
        return StrLit("");
    };
    EXPECT_EQ(DatScan(1, 2, V("ROME"), 0, &seen, handler), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"0001ROME  ", "0003ROME  "}));
    EXPECT_EQ(ReadFile("people.FD").substr(0, 10), "0001ROMA  ");
    EXPECT_EQ(Work(1), "0004BERN  ");
    EXPECT_EQ(DatCurrentKey(1, -1), 1);

    DatFind(1, 2, V("ROMA"), 0);
    EXPECT_EQ(DatBound(1, 0, V("ROMA")), RESULT_FOUND);
    EXPECT_EQ(DatBound(1, 0, V("ROM")), RESULT_FOUND);
    EXPECT_EQ(DatBound(1, 0, V("RO0")), RESULT_END);
    EXPECT_EQ(DatBound(1, BOUND_BACKWARD, V("ROMZ")), RESULT_END);
    EXPECT_EQ(DatBound(1, 0, V("")), RESULT_FOUND);
}

TEST_F(DatafileTest, OpenSetsAndRestore) {
    DefineItems();
    DefinePeople();
    EXPECT_EQ(DatOpenSet(V("items,people;2")), 0);
    EXPECT_EQ(DatOpenFlags(1), DAT_READONLY);
    EXPECT_EQ(DatOpenFlags(2), DAT_EXCLUSIVE | DAT_CURRENT);
    EXPECT_EQ(DatCurrent(), 2);
    EXPECT_EQ(DatOpenSet(V("people")), 0);
    EXPECT_FALSE(DatIsOpen(1));
    EXPECT_EQ(DatOpenFlags(2), DAT_CURRENT);
    EXPECT_EQ(DatOpenSet(V("nosuch")), FILEOPENING);
    EXPECT_EQ(DatOpenSet(V("RESTORE")), 0);
    EXPECT_EQ(DatOpenFlags(1), DAT_READONLY);
    EXPECT_EQ(DatOpenSet(V("RESTORE")), 0);
    EXPECT_FALSE(DatIsOpen(1));
    EXPECT_FALSE(DatIsOpen(2));
    EXPECT_EQ(DatOpenSet(V("RESTORE")), INTERNALERROR);
}

TEST_F(DatafileTest, CloseAllWritesEveryIndex) {
    DefineItems();
    DefinePeople();
    ASSERT_EQ(DatOpen(1, 0), RESULT_END);
    ASSERT_EQ(DatOpen(2, DAT_EXCLUSIVE), RESULT_END);
    Insert(1, Rec("A", ""));
    Insert(2, "0001ROME  ");
    EXPECT_EQ(DatCloseAll(), 0);
    EXPECT_EQ(ReadFile("items.DIR"), IndexBytes({0, 1, 0}));
    EXPECT_EQ(ReadFile("people.DIR"), IndexBytes({0, 1, 0, 0}));
    EXPECT_FALSE(Exists("people.lock"));
}

TEST_F(DatafileTest, RecordCopiesAndKeyTexts) {
    DefinePeople();
    EXPECT_EQ(StrStatus(RecordCopy(1, COPY_WORK)), FILENOTINIT);
    ASSERT_EQ(DatOpen(1, 0), RESULT_END);
    EXPECT_EQ(S(RecordCopy(1, COPY_BOTH)), std::string(20, ' '));
    RecordPut(1, COPY_WORK, V("0007PARIS "));
    EXPECT_TRUE(RecordChanged(1));
    EXPECT_EQ(S(KeyText(1, 2, RecordCopy(1, COPY_WORK))), "PARIS 0007");
    EXPECT_EQ(S(FieldGet(1, 2, COPY_WORK)), "PARIS ");
    EXPECT_EQ(S(FieldGet(1, 2, COPY_READ)), "      ");
    EXPECT_EQ(RecordSync(1, 1), 0);
    EXPECT_FALSE(RecordChanged(1));
    EXPECT_EQ(S(RecordClear(1, 2)).substr(0, 2), std::string("\x1b ", 2));
    EXPECT_EQ(StrStatus(FieldGet(1, 3, COPY_WORK)), DATAOUTBOUND);
    EXPECT_EQ(DatOpen(5, 0), DATAOUTBOUND);
}

}  // namespace

namespace {

// A key number the table does not have is refused (168) and changes nothing; a read-only
// table takes no new record; a full file table is 168 with a detail that names the limit,
// and the failed open leaves no trace.
TEST_F(DatafileTest, RefusedKeyNumbersAndFullFileTables) {
    ThreeItems();
    ASSERT_EQ(DatFind(1, 1, V("A"), 0), RESULT_FOUND);
    EXPECT_EQ(DatFind(1, 5, V("A"), 0), DATAOUTBOUND);
    EXPECT_EQ(DatCurrentKey(1, -1), 1);
    EXPECT_EQ(DatFind(1, -1, V("C"), 0), RESULT_FOUND);
    EXPECT_EQ(DatMove(1, MOVE_TOP), RESULT_FOUND);
    ASSERT_EQ(DatClose(1), 0);

    // A table opened read only takes no new record.
    ASSERT_EQ(DatOpen(1, DAT_READONLY), RESULT_FOUND);
    std::string before = ReadFile("items.FD");
    EXPECT_EQ(Insert(1, Rec("R", "refused")), DISKWRITERROR);
    EXPECT_EQ(ReadFile("items.FD"), before);
    ASSERT_EQ(DatClose(1), 0);

    std::vector<u16> taken;
    for (u16 slot; (slot = FileOpen(V("filler"), FILE_READWRITE | FILE_QUIET)) < FILE_SLOTS;)
        taken.push_back(slot);
    EXPECT_EQ(DatOpen(1, DAT_EXCLUSIVE), DATAOUTBOUND);
    EXPECT_NE(S(StatusDetail()).find("18 tables"), std::string::npos) << S(StatusDetail());
    EXPECT_FALSE(Exists("items.lock"));
    for (u16 slot : taken) FileClose(slot);
    EXPECT_EQ(DatTablesAtOnce(), 18);
    EXPECT_EQ(DatOpen(1, 0), RESULT_FOUND);
}

}  // namespace
