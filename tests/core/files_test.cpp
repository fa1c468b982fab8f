// files_test.cpp - the file table and its open rules, the line reader, positional reads and
// writes, whole-file operations, write-fault injection and the file-system queries.
#include "core/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/tempstack.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// Gives each test a reset runtime and a temporary folder of its own. The functions under test get
// Windows paths from W, while Write and Read go to the same files through host paths from H, so
// what a test prepares or checks on disk does not pass through the file table being tested.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_TRUE(folder_.Make("velmora-files-"));
    }
    void TearDown() override {
        // The file table is reset before the folder is removed, so no slot still refers to a file
        // in it. The reset also ends any write-fault injection a test left armed.
        FileTableReset();
        folder_.Remove();
    }
    // The Windows text of a name in the test folder.
    std::string W(const std::string& name) const {
        // The host path is turned round as well, so /tmp/d and A.DAT give \tmp\d\A.DAT. An empty
        // name gives the folder with a trailing backslash, which some tests use as a path to a
        // folder.
        std::string text = folder_.path().string() + "\\" + name;
        for (char& c : text) {
            if (c == '/') c = '\\';
        }
        return text;
    }
    std::string H(const std::string& name) const { return folder_.Host(name); }
    void Write(const std::string& name, const std::string& bytes) const {
        WriteFile(H(name), bytes);
    }
    std::string Read(const std::string& name) const { return ReadFile(H(name)); }
    // Collects the lines up to the first undefined value. The end of the file shows as an
    // undefined value whose length field holds DISKIO, so any other status there fails the test.
    std::vector<std::string> Lines(const std::string& name) {
        std::vector<std::string> lines;
        std::string w = W(name);
        u16 slot = FileOpen(V(w), FILE_READONLY);
        // A fatal ASSERT cannot be used here, because it needs a function that returns void.
        EXPECT_LT(slot, FILE_SLOTS);
        TempMarkT mark = TempMark();
        // The bound stops a reader that does not advance from looping for ever; the files used
        // here have far fewer lines.
        for (int guard = 0; guard < 100; ++guard) {
            StrValue line = FileReadLine(slot, kFileCurrent);
            if (!line.defined()) {
                EXPECT_EQ(line.length, DISKIO);
                break;
            }
            // The text is copied before the release below gives its temporary entry back.
            lines.push_back(S(line));
            EXPECT_EQ(TempMark(), mark + 1);  // one entry per line
            TempRelease(mark);
        }
        FileClose(slot);
        return lines;
    }
    TempFolder folder_;
};

TEST_F(FilesTest, LineReaderAcceptsEveryLineEnd) {
    // With its CR this line fills exactly 512 bytes, so the LF opens the next piece and must still
    // be taken as part of the same line end.
    std::string longLine(511, 'a');
    // This line runs over three 512-byte pieces and must come back joined.
    std::string veryLong(1500, 'b');
    // In the second case LF ends "A" and the CR after it ends an empty line: LF CR is two line
    // ends, where CR LF is one.
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"A\r\nB\nC\rD", {"A", "B", "C", "D"}},
        {"A\n\rB", {"A", "", "B"}},
        {"X\x1a", {"X"}},
        {"X\r\n\x1a", {"X"}},
        {"", {}},
        {"A\r", {"A"}},
        {"\r\n\r\n", {"", ""}},
        {"\x1a"
         "A\n",
         {"\x1a"
          "A"}},  // only a mark standing alone or at the very end counts
        {longLine + "\r\nB", {longLine, "B"}},  // CR LF split across two 512-byte pieces
        {longLine + "\rB", {longLine, "B"}},
        {veryLong + "\nZ\n", {veryLong, "Z"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "L" + std::to_string(n++) + ".TXT";
        Write(name, c.bytes);
        EXPECT_EQ(Lines(name), c.lines) << "case " << n - 1;
    }
}

// Without room on the temporary stack (bytes or marks) a line read fails with 145 and
// consumes nothing: the same line is read once room has been made.
TEST_F(FilesTest, LineReadWithoutRoomConsumesNothing) {
    // This second reset replaces the one from SetUp with a stack small enough to fill by hand.
    ASSERT_EQ(RuntimeReset(4), 0);  // 4096 bytes, 4 marks
    Write("ROOM.TXT", "one\ntwo\n");
    std::string w = W("ROOM.TXT");
    u16 slot = FileOpen(V(w), FILE_READONLY);
    ASSERT_LT(slot, FILE_SLOTS);
    TempMarkT mark = TempMark();
    // The first fill uses up the bytes with a single entry. The second takes only 12 bytes but
    // spends the marks, so the two limits are reached separately.
    struct Fill {
        u16 length, pushes;
    } fills[] = {{4092, 1}, {4, 3}};  // no free bytes left; no free mark left
    for (const Fill& fill : fills) {
        for (u16 i = 0; i < fill.pushes; ++i) ASSERT_EQ(TempAlloc(fill.length, 0), 0);
        StrValue line = FileReadLine(slot, kFileCurrent);
        EXPECT_FALSE(line.defined());
        EXPECT_EQ(line.length, OUTOFMEMORY);
        // Going back to the mark empties the stack for the next fill and, after the last one,
        // makes the room the reads below need.
        TempRelease(mark);
    }
    // Had either failed attempt moved the position, this read would give "two".
    EXPECT_EQ(S(FileReadLine(slot, kFileCurrent)), "one");
    EXPECT_EQ(S(FileReadLine(slot, kFileCurrent)), "two");
    FileClose(slot);
}

TEST_F(FilesTest, FileReadByCountAndIntoSmallBuffers) {
    // The file has 14 bytes: the digits at 0 to 9, the line end at 10 and "abc" at 11 to 13. A
    // read of 10 at offset 12 therefore finds two bytes, and offset 14 is the end.
    Write("R.DAT", "0123456789\nabc");
    std::string w = W("R.DAT");
    u16 slot = FileOpen(V(w), FILE_READONLY);
    ASSERT_LT(slot, FILE_SLOTS);
    char buffer[32];
    EXPECT_EQ(FileRead(slot, 2, 5, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "23456");
    // Reading 5 bytes from offset 2 leaves the slot at 7, where the next read with kFileCurrent
    // goes on.
    EXPECT_EQ(FileTell(slot), 7u);
    EXPECT_EQ(FileRead(slot, kFileCurrent, 3, buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(FileRead(slot, 12, 10, buffer, sizeof buffer), 2);         // short: what is left
    EXPECT_EQ(FileRead(slot, 14, 1, buffer, sizeof buffer), kNotFound);  // at the end
    EXPECT_EQ(FileRead(slot, 0, kReadLine, buffer, 4), 4);  // buffer filled, no line end
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(FileRead(slot, 0, 20, buffer, 6), 6);  // count larger than the buffer
    // Asking for nothing succeeds with 0, which keeps it apart from kNotFound for the end of the
    // file or a bad argument.
    EXPECT_EQ(FileRead(slot, 0, 0, buffer, 6), 0);
    EXPECT_EQ(FileRead(slot, 0, 1, nullptr, 6), kNotFound);
    EXPECT_EQ(FileRead(39, 0, 1, buffer, 6), kNotFound);  // empty slot
    FileClose(slot);
}

// Positional reads see every write at once; neither they nor positional writes move the slot.
TEST_F(FilesTest, PositionalReadsAndWritesKeepThePosition) {
    std::string name = W("RECORDS.DAT");
    u16 slot = FileOpen(V(name), FILE_WRITE);
    ASSERT_LT(slot, FILE_SLOTS);
    ASSERT_EQ(FileWrite(slot, 0, "AAAABBBBCC", 10), 10);
    char buffer[8] = {};
    EXPECT_EQ(FileReadAt(slot, 4, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "BBBB");
    // FileWrite does move the slot, to 4 + 4 = 8. The positional calls around it must leave that 8
    // alone.
    ASSERT_EQ(FileWrite(slot, 4, "XXXX", 4), 4);
    EXPECT_EQ(FileReadAt(slot, 4, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "XXXX");
    EXPECT_EQ(FileTell(slot), 8u);  // still where the last write left it
    ASSERT_EQ(FileWriteAt(slot, 0, "yy", 2), 2);
    EXPECT_EQ(FileTell(slot), 8u);
    EXPECT_EQ(FileReadAt(slot, 0, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "yy");
    // Arms the injection so that the next host write fails.
    FileFailWritesAfter(1);
    EXPECT_EQ(FileWriteAt(slot, 0, "zz", 2), kNotFound);
    EXPECT_EQ(FileReadAt(slot, 0, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "yy");  // the failed write changed nothing
    FileFailWritesAfter(0);
    EXPECT_EQ(FileReadAt(slot, 8, buffer, 8), 2);  // short at the end of the file
    // Past the end a positional read gives 0, where FileRead gives kNotFound; kNotFound is left
    // here for slots that cannot be read by position.
    EXPECT_EQ(FileReadAt(slot, 20, buffer, 8), 0);
    EXPECT_EQ(FileReadAt(0, 0, buffer, 1), kNotFound);  // no positions on a standard stream
    FileClose(slot);
    EXPECT_EQ(FileReadAt(slot, 0, buffer, 1), kNotFound);
}

TEST_F(FilesTest, OpenFlagsModesAndCreation) {
    std::string missing = W("NEW.DAT");
    // With FILE_QUIET the status itself is the result. Without it the result is kNotFound and the
    // status goes to LastError.
    EXPECT_EQ(FileOpen(V(missing), FILE_READONLY | FILE_QUIET), FILENOTFOUND);
    EXPECT_FALSE(FileExists(V(missing)));
    u16 slot = FileOpen(V(missing), FILE_READWRITE);  // created, then opened
    // Slots 0 to 2 belong to the standard streams, so the first file opened gets 3.
    ASSERT_EQ(slot, 3);
    EXPECT_TRUE(FileExists(V(missing)));
    EXPECT_EQ(FileWrite(slot, 0, "hello", 5), 5);
    FileClose(slot);

    slot = FileOpen(V(missing), FILE_APPEND);
    // The offset 0 is passed on purpose: it has no effect in append mode, and the "!" lands after
    // "hello".
    EXPECT_EQ(FileWrite(slot, 0, "!", 1), 1);  // append mode writes at the end
    FileClose(slot);
    EXPECT_EQ(Read("NEW.DAT"), "hello!");

    slot = FileOpen(V(missing), FILE_READONLY);
    EXPECT_EQ(FileWrite(slot, 0, "x", 1), kNotFound);  // no update access
    FileClose(slot);

    slot = FileOpen(V(missing), FILE_WRITE);  // truncates
    EXPECT_EQ(FileSize(slot), 0u);
    FileClose(slot);
    EXPECT_EQ(Read("NEW.DAT"), "");
}

TEST_F(FilesTest, OpenFailuresAreReportedUnlessQuiet) {
    std::string missing = W("GONE.DAT");
    EXPECT_EQ(FileOpen(V(missing), FILE_READONLY), kNotFound);
    EXPECT_EQ(LastError().code, FILENOTFOUND);
    EXPECT_EQ(LastError().errorClass, EC_STREAMS);
    EXPECT_EQ(S(StatusDetail()), missing);

    // Both records are cleared so that the checks for 0 and an empty detail further down prove the
    // quiet failures left no trace.
    ClearError();
    StatusDetailClear();
    std::string folder = W("");  // a folder is not a file
    EXPECT_EQ(FileOpen(V(folder), FILE_READONLY | FILE_QUIET), FILENOTFOUND);
    std::string inFile = W("GONE.DAT\\X");
    EXPECT_EQ(FileOpen(V(inFile), FILE_READWRITE | FILE_QUIET), FILENOTFOUND);
    EXPECT_EQ(FileOpen(StrLit(""), FILE_QUIET), BADINPUTDATA);
    EXPECT_EQ(FileOpen(StrUndefined(163), FILE_QUIET), BADINPUTDATA);
    // A name of 384 characters is one too many and is refused as bad input before the host is
    // asked; 383 is the longest that passes that check.
    std::string tooLong(384, 'a');
    EXPECT_EQ(FileOpen(V(tooLong), FILE_QUIET), BADINPUTDATA);
    std::string longest(383, 'a');  // long enough to be refused by the host, not by the check
    EXPECT_NE(FileOpen(V(longest), FILE_READONLY | FILE_QUIET), BADINPUTDATA);
    EXPECT_EQ(LastError().code, 0);
    EXPECT_EQ(S(StatusDetail()), "");

    // The same empty name without FILE_QUIET gives kNotFound, and BADINPUTDATA moves to LastError.
    EXPECT_EQ(FileOpen(StrLit(""), 0), kNotFound);
    EXPECT_EQ(LastError().code, BADINPUTDATA);
}

// What is read is a regular file: a FIFO, a device or a folder is refused at once (never
// waited on or read as empty), with the reason in the detail. A device may still be written.
TEST_F(FilesTest, NonRegularFilesAreRefusedForReading) {
    // Opening a FIFO for reading normally waits for a writer. None exists here, so an open that
    // did not check the file type first could hang the test.
    ASSERT_EQ(mkfifo(H("PIPE.PPN").c_str(), 0600), 0);
    std::string pipe = W("PIPE.PPN");
    struct Case {
        std::string name;
        u16 flags;
    } refused[] = {
        {pipe, FILE_READONLY}, {pipe, FILE_READWRITE}, {pipe, FILE_WRITE},
        {pipe, FILE_APPEND},   {W(""), FILE_READONLY}, {"/dev/null", FILE_READONLY},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.flags));
        // Each case starts without an earlier error, so the code checked below comes from its own
        // open.
        ClearError();
        EXPECT_EQ(FileOpen(V(c.name), c.flags), kNotFound);
        EXPECT_EQ(LastError().code, FILENOTFOUND);
        EXPECT_EQ(S(StatusDetail()), c.name + " (not a regular file)");
        StatusDetailClear();
    }
    // FileLoad has to refuse the pipe too, and hands the status back inside the undefined value it
    // returns.
    EXPECT_EQ(StrStatus(FileLoad(V(pipe), 0, kToEnd)), FILENOTFOUND);
    // The device that was refused with FILE_READONLY is accepted with FILE_READWRITE.
    u16 device = FileOpen(StrLit("/dev/null"), FILE_READWRITE | FILE_QUIET);
    EXPECT_LT(device, FILE_SLOTS);
    FileClose(device);
}

// Writing alone, quiet or not, gives slot 1. The other flag sets tried, even FILE_READWRITE joined
// with FILE_WRITE, give slot 0.
TEST_F(FilesTest, ConsoleName) {
    struct Case {
        const char* name;
        u16 flags;
        u16 slot;
    } cases[] = {{"CON", FILE_WRITE, 1},
                 {"CON", FILE_WRITE | FILE_QUIET, 1},
                 {"CON", FILE_READONLY, 0},
                 {"CON", FILE_READWRITE | FILE_WRITE, 0},
                 {"CON", FILE_APPEND, 0}};
    for (const Case& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(FileOpen(V(name), c.flags), c.slot) << c.flags;
    }
    // A standard stream has no real size or position, so fixed answers are expected: 0xffff for
    // the size and 0 for the position.
    EXPECT_EQ(FileSize(1), 0xffffu);
    EXPECT_EQ(FileTell(0), 0u);
    FileClose(1);  // the standard streams stay open
    EXPECT_TRUE(FileSlotOpen(1));
    std::string lower = W("con");  // only the exact upper-case name is the console
    EXPECT_GE(FileOpen(V(lower), FILE_READWRITE), 3);
}

TEST_F(FilesTest, TableFullGives168AndSlotsAreReused) {
    std::vector<u16> slots;
    // Three slots are taken by the standard streams, so this many opens fill the table exactly, in
    // rising slot order.
    for (int i = 0; i < FILE_SLOTS - 3; ++i) {
        std::string name = W("F" + std::to_string(i));
        u16 slot = FileOpen(V(name), FILE_READWRITE);
        ASSERT_EQ(slot, 3 + i);
        slots.push_back(slot);
    }
    std::string extra = W("EXTRA");
    EXPECT_EQ(FileOpen(V(extra), FILE_READWRITE | FILE_QUIET), DATAOUTBOUND);
    EXPECT_EQ(FileOpen(V(extra), FILE_READWRITE), kNotFound);
    EXPECT_EQ(LastError().code, DATAOUTBOUND);
    // Slot 10 lies in the middle of the table and is now the only free one, so the next open must
    // find it there and not look only past the last slot used.
    FileClose(10);
    EXPECT_FALSE(FileSlotOpen(10));
    EXPECT_EQ(FileOpen(V(extra), FILE_READWRITE), 10);
}

TEST_F(FilesTest, PositionsSizesAndLargeWrites) {
    std::string name = W("BIG.DAT");
    u16 slot = FileOpen(V(name), FILE_WRITE);
    std::string data(2000, 'x');
    // The letters repeat every 26 bytes, which does not divide 512, so a piece written at the
    // wrong place would show in the final comparison.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(FileWrite(slot, 0, data.data(), 2000), 2000);
    EXPECT_EQ(FileSize(slot), 2000u);
    EXPECT_EQ(FileWrite(slot, kFileEnd, "END", 3), 3);
    EXPECT_EQ(FileWrite(slot, 0, nullptr, 3), kNotFound);
    EXPECT_EQ(FileWriteValue(slot, 1, StrLit("BC")), 2);
    // An undefined value writes nothing, and the status it carries, 147, comes back in place of a
    // byte count.
    EXPECT_EQ(FileWriteValue(slot, 1, StrUndefined(147)), 147);
    EXPECT_EQ(FileSeek(slot, 1998), 0);
    // At 1998 five bytes are left, because "END" brought the size to 2003. Seeking to 2003 is
    // allowed and counts as the end.
    EXPECT_FALSE(FileAtEnd(slot));
    EXPECT_EQ(FileSeek(slot, 2003), 0);
    EXPECT_TRUE(FileAtEnd(slot));
    EXPECT_EQ(FileSeek(38, 0), DISKIO);
    FileClose(slot);
    std::string expect = data + "END";
    // "BC" went to offsets 1 and 2, over the lower-case "bc" of the pattern; the rest must be
    // unchanged.
    expect[1] = 'B';
    expect[2] = 'C';
    EXPECT_EQ(Read("BIG.DAT"), expect);
    EXPECT_EQ(FileSizeOf(V(name)), 2003u);
    std::string missing = W("NONE");
    EXPECT_EQ(FileSizeOf(V(missing)), 0u);
}

TEST_F(FilesTest, FailedWritesAreReported) {
    std::string name = W("FAULT.DAT");
    ASSERT_EQ(FileStoreStrict(V(name), 0, "good", 4), 0);
    FileFailWritesAfter(1);
    EXPECT_EQ(FileStoreStrict(V(name), kStoreAppend, "lost", 4), FILEIO);
    EXPECT_EQ(FileStoreStrict(V(name), kStoreAppend, "kept", 4), 0);  // only one write failed
    // The failed append left no part of "lost" behind, and "kept" follows "good" directly.
    EXPECT_EQ(Read("FAULT.DAT"), "goodkept");

    // A 1200-byte write is three host writes; failing the second leaves a short file.
    u16 slot = FileOpen(V(name), FILE_WRITE);
    std::string data(1200, 'z');
    // Lets one host write through and fails the one after it, so the fault falls inside the 1200
    // bytes.
    FileFailWritesLater(1, 1);
    // The call reports failure as a whole, even though its first piece was already written.
    EXPECT_EQ(FileWrite(slot, 0, data.data(), 1200), kNotFound);
    EXPECT_EQ(FileWrite(slot, 0, data.data(), 1200), 1200);
    FileClose(slot);
    // This fault is armed but not used. If the reset did not clear it, the store below would fail.
    FileFailWritesAfter(1);
    FileTableReset();  // a reset also switches injection off
    EXPECT_EQ(FileStore(V(name), kStoreReplace, "ok", 2), 2);
}

TEST_F(FilesTest, LoadRangesAndFailures) {
    Write("LOAD.DAT", "abcdefghij");
    std::string name = W("LOAD.DAT");
    // A count of 0xffff means up to the end of the file, so it does not fail when fewer bytes are
    // there.
    EXPECT_EQ(S(FileLoad(V(name), 0, 0xffff)), "abcdefghij");
    EXPECT_EQ(S(FileLoad(V(name), 3, 4)), "defg");
    EXPECT_EQ(S(FileLoad(V(name), 7, 0xffff)), "hij");
    EXPECT_EQ(S(FileLoad(V(name), 10, 0xffff)), "");  // an empty range
    // An exact count has to be met in full: only 2 of the 5 bytes exist from offset 8, so the
    // result is undefined and not a shorter text.
    StrValue shortRead = FileLoad(V(name), 8, 5);
    EXPECT_FALSE(shortRead.defined());
    EXPECT_EQ(shortRead.length, STATUS_NONE);
    std::string missing = W("NOPE.DAT");
    StrValue none = FileLoad(V(missing), 0, 0xffff);
    EXPECT_FALSE(none.defined());
    EXPECT_EQ(none.length, FILENOTFOUND);
    EXPECT_EQ(LastError().code, 0);  // loading does not report

    char buffer[16] = {};
    EXPECT_EQ(FileLoadInto(V(name), 2, 3, buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "cde");
    // No buffer size is passed, so the caller must provide enough room; 16 bytes hold the whole
    // ten-byte file.
    EXPECT_EQ(FileLoadInto(V(name), 0, 0xffff, buffer), 10);
    EXPECT_EQ(FileLoadInto(V(missing), 0, 3, buffer), kNotFound);
    // Only one byte is left at offset 9, so the exact count of 3 fails here as it does in
    // FileLoad.
    EXPECT_EQ(FileLoadInto(V(name), 9, 3, buffer), kNotFound);

    // There are as many loads as the table has slots, so a load that kept its slot would fill the
    // table before the open below.
    for (int n = 0; n < FILE_SLOTS; ++n) FileLoad(V(name), 0, 1);
    EXPECT_EQ(FileOpen(V(name), FILE_READONLY), 3);  // loads close their slots
}

TEST_F(FilesTest, LoadNeedsTemporarySpace) {
    ASSERT_EQ(RuntimeReset(4), 0);  // 4 KiB of temporary text
    Write("HUGE.DAT", std::string(5000, 'h'));
    std::string name = W("HUGE.DAT");
    StrValue v = FileLoad(V(name), 0, 0xffff);
    EXPECT_FALSE(v.defined());
    EXPECT_EQ(v.length, OUTOFMEMORY);
    // The 5000 bytes did not fit into 4096, but that failure must leave the temporary space usable
    // for a smaller load.
    EXPECT_EQ(S(FileLoad(V(name), 0, 100)), std::string(100, 'h'));
}

TEST_F(FilesTest, LoadListJoinsLines) {
    Write("LIST.TXT", "A\r\nB\nC\rD\r\n");
    std::string name = W("LIST.TXT");
    // Here CR LF and LF end a line but a lone CR stays in the text, unlike in FileReadLine. The
    // last line end also becomes a separator, hence the final comma.
    EXPECT_EQ(S(FileLoadList(V(name), ',')), "A,B,C\rD,");
    TempMarkT mark = TempMark();
    FileLoadList(V(name), ';');
    // However many lines are joined, the result takes one temporary entry.
    EXPECT_EQ(TempMark(), mark + 1);
}

TEST_F(FilesTest, StoreAppendsPositionsAndReplaces) {
    std::string name = W("STORE.DAT");
    EXPECT_EQ(FileStore(V(name), kStoreAppend, "12345", 5), 5);  // created
    EXPECT_EQ(FileStore(V(name), kStoreAppend, "67", 2), 2);
    // A plain offset overwrites in place and cuts nothing off: "1234567" becomes "1xy4567".
    EXPECT_EQ(FileStore(V(name), 1, "xy", 2), 2);
    EXPECT_EQ(Read("STORE.DAT"), "1xy4567");
    EXPECT_EQ(FileStore(V(name), kStoreReplace, "new", 3), 3);
    EXPECT_EQ(Read("STORE.DAT"), "new");
    // Storing no bytes counts as a failure in both forms; the strict one names it FILEIO.
    EXPECT_EQ(FileStore(V(name), 0, "", 0), kNotFound);
    EXPECT_EQ(FileStoreStrict(V(name), 0, "", 0), FILEIO);
    std::string bad = W("STORE.DAT\\IN");  // the parent is a file
    EXPECT_EQ(FileStore(V(bad), 0, "a", 1), kNotFound);
    EXPECT_EQ(LastError().code, 0);
}

TEST_F(FilesTest, DeleteRenameCopy) {
    Write("A.DAT", "alpha");
    Write("B.DAT", "beta");
    std::string a = W("A.DAT"), b = W("B.DAT"), c = W("C.DAT"), missing = W("MISSING.DAT");
    EXPECT_EQ(FileRename(V(a), V(b)), -1);  // never replaces a file
    EXPECT_EQ(FileRename(V(a), V(c)), 0);
    EXPECT_EQ(Read("C.DAT"), "alpha");
    EXPECT_EQ(FileRename(V(missing), V(a)), -1);

    EXPECT_EQ(FileCopy(V(c), V(b)), 0);  // overwrites the target
    EXPECT_EQ(Read("B.DAT"), "alpha");

    EXPECT_EQ(FileCopy(V(missing), V(a)), FILENOTFOUND);
    EXPECT_EQ(S(StatusDetail()), missing);
    EXPECT_EQ(LastError().code, 0);  // the detail is set, nothing is latched
    ASSERT_EQ(mkdir(H("SUB").c_str(), 0777), 0);
    std::string sub = W("SUB");  // a folder cannot be written over: refused even for root
    EXPECT_EQ(FileCopy(V(c), V(sub)), PERMISSIONDENIED);
    // The detail names the source of the copy, although it is the target that was refused.
    EXPECT_EQ(S(StatusDetail()), c);
    std::string under = W("C.DAT\\X");  // the target's folder is a file
    EXPECT_EQ(FileCopy(V(c), V(under)), STATUS_NONE);

    EXPECT_EQ(FileDelete(V(c)), 0);
    EXPECT_EQ(FileDelete(V(c)), -1);
    EXPECT_FALSE(FileExists(V(c)));
}

TEST_F(FilesTest, DirListAndFileInfo) {
    Write("ONE.DAT", "1");
    Write("TWO.DAT", "22");
    Write("three.txt", "333");
    ASSERT_EQ(mkdir(H("SUB").c_str(), 0777), 0);
    std::string all = W("*");
    StrValue list = DirList(V(all));
    // Names are separated by NUL with none at the end, so the length 34 must be given or the
    // literal would stop at its first NUL. The order ignores case, which puts three.txt before
    // TWO.DAT.
    EXPECT_EQ(S(list), std::string(".\0..\0ONE.DAT\0SUB\0three.txt\0TWO.DAT", 34));
    std::string dat = W("*.dat");
    EXPECT_EQ(S(DirList(V(dat))), std::string("ONE.DAT\0TWO.DAT", 15));
    std::string none = W("*.xyz");
    StrValue empty = DirList(V(none));
    EXPECT_FALSE(empty.defined());
    EXPECT_EQ(empty.length, FILENOTFOUND);

    FileInfoRecord info;
    std::string two = W("two.dat");  // found under another case
    ASSERT_EQ(FileInfo(V(two), &info), 0);
    EXPECT_EQ(info.size, 2u);
    EXPECT_EQ(info.attributes & ATTR_FOLDER, 0u);
    // A pattern is accepted too, and the size 3 shows that it found three.txt in spite of the
    // case.
    std::string firstTxt = W("*.TXT");
    ASSERT_EQ(FileInfo(V(firstTxt), &info), 0);
    EXPECT_EQ(info.size, 3u);
    std::string sub = W("SUB");
    EXPECT_EQ(FileAttributes(V(sub)) & ATTR_FOLDER, ATTR_FOLDER);
    std::string missing = W("NO.DAT");
    EXPECT_EQ(FileInfo(V(missing), &info), FILENOTFOUND);
    EXPECT_EQ(FileAttributes(V(missing)), kNoAttributes);
    u32 bits = 0;
    EXPECT_EQ(FileAttributesStatus(V(missing), &bits), FILENOTFOUND);
    std::string one = W("ONE.DAT");
    // Taking away the write permission on the host must show as the read-only attribute.
    chmod(H("ONE.DAT").c_str(), 0444);
    EXPECT_EQ(FileAttributes(V(one)) & ATTR_READONLY, ATTR_READONLY);
    EXPECT_EQ(FileDate(V(one), 2, 1), Today());
    // A file that cannot be found has the date 0, not an error status.
    EXPECT_EQ(FileDate(V(missing), 2, 1), 0);
}

TEST_F(FilesTest, FoldersTempNamesEnvironmentAndDates) {
    std::string folder = W("NEWDIR");
    EXPECT_EQ(MakeFolder(V(folder)), 0);
    EXPECT_EQ(MakeFolder(V(folder)), STATUS_NONE);  // exists already
    EXPECT_EQ(FileAttributes(V(folder)), static_cast<u32>(ATTR_FOLDER));

    std::string base = W("");
    // W("") ends in a backslash, which is dropped here because the checks below add their own.
    base.pop_back();
    StrValue t1 = TempFileName(V(base));
    StrValue t2 = TempFileName(V(base));
    ASSERT_TRUE(t1.defined());
    // The first name was not turned into a file, so the two must differ without relying on what is
    // in the folder.
    EXPECT_NE(S(t1), S(t2));
    EXPECT_EQ(S(t1).rfind(base + "\\", 0), 0u);
    std::string part = S(t1).substr(base.size() + 1);
    EXPECT_EQ(part.find('.'), std::string::npos);
    EXPECT_FALSE(FileExists(t1));

    setenv("VELMORA_TEST_VAR", "value", 1);
    EXPECT_EQ(S(EnvValue(StrLit("VELMORA_TEST_VAR"))), "value");
    // A variable that is not set reads as an empty text, the same as an empty name.
    EXPECT_EQ(S(EnvValue(StrLit("VELMORA_NOT_SET_ANYWHERE"))), "");
    EXPECT_EQ(S(EnvValue(StrLit(""))), "");
    unsetenv("VELMORA_TEST_VAR");

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string expect = cwd;
    for (char& c : expect) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(S(CurrentFolder()), expect);

    EXPECT_EQ(DateOf(-1), 0);
    // The dates depend on the local time zone, so it is fixed to UTC: 951782400 is midnight on 29
    // February 2000, a leap day, and 3723 is 1 hour, 2 minutes and 3 seconds.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(DateOf(0), 19700101);
    EXPECT_EQ(DateOf(951782400), 20000229);
    EXPECT_EQ(TimeOfDayOf(3723), 3723);
    // Without this the UTC setting would stay in force for the rest of the process.
    unsetenv("TZ");
    tzset();
    i32 today = Today();
    // The real clock is read here, so only a plausible range can be checked.
    EXPECT_GT(today, 20200101);
    EXPECT_LT(today, 21000101);
}

}  // namespace
