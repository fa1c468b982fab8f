// files_test.cpp - plain files (READ$, WRITE, FILESEL), settings files, and the functions
// over the data-file engine on a small table.
#include "builtins_fixture.h"
#include "core/hooks.h"
#include "core/registers.h"
#include "core/strarea.h"
#include "core/strvalue.h"

TEST_F(BuiltinsTest, ReadAndWriteNamedFiles) {
    ExpectAll({
        {"WRITE('a.txt';-3;'hello')", "0"},
        {"WRITE('a.txt';-1;' world')", "0"},
        {"WRITE('a.txt';0;'J')", "0"},
        {"READ$('a.txt')", "'Jello world'"},
        {"READ$('a.txt';6;3)", "'wor'"},
        {"READ$('missing.txt')", "''"},
        {"WRITE('a.txt';-7;'x')", "#147"},
        {"WRITE('a.txt';0;5)", "#128"},
        {"WRITE('a.txt';-3;'')", "0"},
        {"FN#FLEN('a.txt')", "0"},
        {"FN#FLEN('missing.txt')", "0"},
    });
}

TEST_F(BuiltinsTest, ReadAndWriteOpenSlots) {
    WriteFile("b.txt", "0123456789");
    ExpectAll({
        {"S=FILESEL('b.txt';1);S>2", "1"},
        {"READ$(S;2;3)", "'234'"},
        {"READ$(S;-1;2)", "'56'"},  // from the current position
        {"READ$(S;0;0)", "''"},
        {"READ$(S;-1)", "'789'"},
        {"FN#SLEN(READ$(S;-1;0))", "1"},  // at the end: the byte 26
        {"WRITE(S;-1;'ab')", "0"},
        {"FILESEL(S)", "0"},
        {"READ$('b.txt')", "'0123456789ab'"},
        {"WRITE(S;0;'x')", "-1"},  // the slot is closed now
        {"FILESEL('no/such/dir/f.txt';8)", "#164"},
    });
}

TEST_F(BuiltinsTest, SettingsFilesKeepEntriesAndAssignThem) {
    WriteFile("cfg.dat", "X=1;Y$='old';Z=3");
    ExpectAll({
        {"W=7;WRITE('cfg.dat';-2;\"Y$='new',W,X=X+10\")", "0"},
        {"Y$", "'new'"},
        {"X", "10"},  // the expression saw X before the file was evaluated
        {"Z", "3"},
    });
    EXPECT_EQ(ReadFile("cfg.dat"), "Y$='new';W=7;X=10;Z=3");
    EXPECT_EQ(Eval("WRITE('fresh.dat';-2;'Q=2')"), "0");
    EXPECT_EQ(ReadFile("fresh.dat"), "Q=2");
    EXPECT_EQ(Eval("WRITE('bad.dat';-2;'Q=1/''a''')"), "#128");
}

// A settings file of thousands of entries is rewritten whole; one that cannot be read whole
// fails the write and stays as it was.
TEST_F(BuiltinsTest, LongSettingsFilesLoseNothing) {
    std::string entries;
    for (int i = 1; i <= 4096; ++i)
        entries += (i > 1 ? ";" : "") + ("V" + std::to_string(i) + "=" + std::to_string(i));
    WriteFile("many.dat", entries);
    EXPECT_EQ(Eval("WRITE('many.dat';-2;'NEW=1')"), "0");
    EXPECT_EQ(ReadFile("many.dat"), "NEW=1;" + entries);
    EXPECT_EQ(Eval("V4096"), "4096");
    std::string huge = "X='" + std::string(70000, 'x') + "'";
    WriteFile("huge.dat", huge);
    EXPECT_EQ(Eval("WRITE('huge.dat';-2;'NEW=1')"), "#146");
    EXPECT_EQ(ReadFile("huge.dat"), huge);
}

class DataFunctionsTest : public BuiltinsTest {
  protected:
    void SetUp() override {
        BuiltinsTest::SetUp();
        ASSERT_EQ(DictAddFile(1, StrLit("items"), StrLit("")), 0);
        ASSERT_EQ(DictAddField(StrLit("CODE"), 1, 'A'), 0);
        ASSERT_EQ(DictAddField(StrLit("NAME"), 9, 'A'), 0);
        ASSERT_EQ(DictDefaultKeys(1), 0);
        DataAnnounceFiles();
        ASSERT_LE(DatOpen(1, DAT_CURRENT), 2);
        for (const char* r : {"Ccherry   ", "Aapple    ", "Bbanana   "}) {
            ASSERT_EQ(RecordPut(1, COPY_WORK, StrMake(r, 10)), 0);
            ASSERT_EQ(DatInsert(1), 0);
        }
    }
};

TEST_F(DataFunctionsTest, FindLocateAndKeys) {
    ExpectAll({
        {"FN#FLEN('items')", "3"},
        {"FILEFIND('B';1)", "0"},
        {"FN$FLDS(NAME{items})", "'banana   '"},
        {"KEY$()", "'B'"},
        {"KEY$(0)", "''"},
        {"FILELOCATE('NXT';1)", "0"},
        {"KEY$(1)", "'C'"},
        {"FILELOCATE('next')", "2"},
        {"IER()", "2"},
        {"FILELOCATE('TOP')", "0"},
        {"KEY$()", "'A'"},
        {"FILELOCATE('BOTTOM';items)", "0"},
        {"KEY$()", "'C'"},
        {"FILELOCATE('RLD')", "0"},
        {"FILELOCATE('SVE')", "0"},  // a save part only: no move
        {"KEY$()", "'C'"},
        {"FILELOCATE('JUMP')", "#147"},
        {"FILELOCATE()", "#147"},
        {"FILEFIND('BZ')", "0"},  // the text is cut to the key's length
        {"FILEFIND('0')", "1"},
        {"FILEFIND('Z')", "2"},
        {"FILEFIND('';1;0;8)", "0"},  // top, then next: the second record
        {"KEY$()", "'B'"},
        {"FILEFIND('D';1;1;4)", "0"},
        {"FN$FLDS(CODE{items})", "'D'"},
        {"IER(1)", "2"},
        {"FILEREL(1;2;3)", "#148"},
    });
}

TEST_F(DataFunctionsTest, DeleteThroughLocate) {
    ExpectAll({
        {"FILEFIND('A')", "0"},
        {"FILELOCATE('DEL')", "0"},
        {"FN#FLEN('items')", "2"},
        {"FILEFIND('A')", "1"},
    });
    ASSERT_EQ(DatClose(1), 0);
    // Closed: counted from the index, not from the data file that still holds the deleted one.
    EXPECT_EQ(Eval("FN#FLEN('items')"), "2");
}

TEST_F(DataFunctionsTest, OpenSetsAreSelectedAndRestored) {
    ExpectAll({
        {"FILESEL('items;1')", "0"},
        {"FILESEL('RESTORE')", "0"},
        {"FILESEL('nosuch')", "#166"},
    });
    EXPECT_EQ(Eval("FILESEL('RESTORE')"), "#141");
}

TEST_F(BuiltinsTest, SettingsValuesWithQuotesReadBackWhole) {
    WriteFile("q.dat", "N=4");
    ExpectAll({
        {"A$=\"it's\";B$='say \"hi\"';WRITE('q.dat';-2;'A$,B$')", "0"},
        {"C$=\"'a\"+'\"'+\"b''\";WRITE('q.dat';-2;'C$')", "0"},
        {"A$='';B$='';C$='';N=0", "0"},
        {"WRITE('q.dat';-2;'')", "0"},  // reads the file back without changing it
        {"A$", "'it's'"},
        {"B$", "'say \"hi\"'"},
        {"C$", "''a\"b'''"},
        {"N", "4"},  // the entry after the quoted values survives
    });
}

TEST_F(BuiltinsTest, FailedPlainOpenIsReportedUnlessQuiet) {
    // A reported open failure puts the file name in front of the status detail.
    for (const char* mode : {"8", "136"}) {
        ClearError();
        StatusDetailClear();
        EXPECT_EQ(Eval(std::string("FILESEL('no/such/dir/f.txt';") + mode + ")"), "#164");
        EXPECT_EQ(LastError().code, 164);
        bool named = S(StatusDetail()).rfind("no/such/dir/f.txt\r\n", 0) == 0;
        EXPECT_EQ(named, std::string(mode) == "8") << mode;
    }
}

namespace {
struct RelatedCall {
    u16 file = 0, flags = 0;
    i32 p1 = 0, p2 = 0;
    std::string rest;
};
RelatedCall gRelatedCall;
StatusCode RecordRelated(u16 file, i32 p1, i32 p2, u16 flags, StrValue rest, i32* result) {
    gRelatedCall = RelatedCall{file, flags, p1, p2, S(rest)};
    *result = p1 + p2;
    return 0;
}
StatusCode ProviderRelated(u16, i32, i32, u16, StrValue, i32* result) {
    *result = -1;
    return 0;
}
}  // namespace

TEST_F(DataFunctionsTest, RelatedRecordsGetTheirFlagsAndTheRawRest) {
    RelatedRecordsOperationHook.set(&RecordRelated);
    struct Case {
        i16 lastKey;
        const char* call;
        const char* value;
        u16 flags;
        const char* rest;
    };
    for (const Case& k :
         {Case{0, "FILEREL(1;2;3;2;A=1;B)", "5", 1, "A=1;B"},
          Case{29, "FILEREL(1;2;3;2)", "5", 3, ""}, Case{23, "FILEREL(1;2;3;6)", "5", 7, ""},
          Case{0, "FILEREL(1;2;3;18;X)", "5", 19, "X"}}) {
        WordSet(SV_LASTKEY, k.lastKey);
        EXPECT_EQ(Eval(k.call), k.value) << k.call;
        EXPECT_EQ(gRelatedCall.flags, k.flags) << k.call;
        EXPECT_EQ(gRelatedCall.rest, k.rest) << k.call;
        EXPECT_EQ(gRelatedCall.file, 1) << k.call;
    }
    EXPECT_EQ(Eval("A"), "0");  // the rest is passed, not evaluated
    RelatedRecordsHook.set(&ProviderRelated);
    EXPECT_EQ(Eval("FILEREL(1;2;3;4)"), "5");  // the provider only with bit 4 of _UPSTAT
    WordSet(SV_UPSTAT, 4);
    EXPECT_EQ(Eval("FILEREL(1;2;3;4)"), "-1");
    EXPECT_EQ(Eval("FILEREL(1;2;3;2)"), "5");
    RelatedRecordsOperationHook.set(nullptr);
}
