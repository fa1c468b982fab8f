// documents_test.cpp - record commands, MantSave with related updates that keep a totals
// table in step on disk, documents of a header and lines, and bad input that leaves every
// file as it was.
#include "maint/documents.h"

#include "data/record_commands.h"
#include "maint/related.h"
#include "maint_fixture.h"

namespace {

// Fixture for saves that carry related updates: items feed the group totals (G01, G02), and sale
// lines feed a total per item code. The helpers return the status instead of asserting it, so that
// one helper serves both accepted and refused saves.
class DocumentsTest : public MaintTest {
  protected:
    // Inserts an item with its related updates.
    StatusCode AddItem(const std::string& code, const std::string& group, int stock) {
        // The new record must be filled before MantSave, which is given only the action code, the
        // table and the update text "1", and no field values.
        NewRecord(kItems, {{"CODE", code}, {"GROUP", group}, {"STOCK", std::to_string(stock)}});
        return MantSave(ActionCodeOf(CMD_INS), kItems, V("1"), V(""));
    }
    // Three items: G01 holds 5 + 3, G02 holds 4.
    void ThreeItems() {
        // The tables stay open on return, so a test that compares file bytes calls CloseAll first.
        OpenAll();
        ASSERT_EQ(AddItem("A", "01", 5), 0);
        ASSERT_EQ(AddItem("B", "01", 3), 0);
        ASSERT_EQ(AddItem("C", "02", 4), 0);
    }
    // A sale of the given lines for account "Bar".
    StatusCode WriteSale(const std::string& number,
                         const std::vector<std::pair<std::string, int>>& lines) {
        // Builds the lines in a table of two columns, CODE (4 wide) and QTY (3 wide). Rows and
        // columns count from 1, hence i + 1 below.
        LineTable table = LineTableMake(2, 10, LINE_MODE_DOCUMENT);
        LineAddColumn(table, 4, DictFieldByName(kSales, V("CODE")));
        LineAddColumn(table, 3, DictFieldByName(kSales, V("QTY")));
        for (size_t i = 0; i < lines.size(); ++i) {
            LineCellSet(table, static_cast<i32>(i + 1), 1, V(lines[i].first));
            LineCellSet(table, static_cast<i32>(i + 1), 2, V(std::to_string(lines[i].second)));
        }
        // The header fields go into the SALES record itself, not the line table, and must be there
        // before DocumentWrite, because each line starts from that record.
        NewRecord(kSales, {{"NUMBER", number}, {"ACCOUNT", "Bar"}});
        DocumentSpec spec;
        spec.table = kSales;
        spec.related = V(related_);
        related_ = S(RelatedDefaultText(kSales, V(""), 0));
        spec.related = V(related_);
        // The status is kept so that the line table is freed on success and on refusal alike.
        StatusCode status = DocumentWrite(table, spec);
        LineTableFree(table);
        return status;
    }
    // The stored records of SALES in key order, as "number/line:code*qty".
    std::string Sales() {
        // Each record adds a trailing blank, so expected texts end with one, and an empty table
        // gives an empty text. The walk stops at the first status other than RESULT_FOUND, so a
        // failed move shows up as a shortened list.
        std::string out;
        for (StatusCode r = DatMove(kSales, MOVE_TOP); r == RESULT_FOUND;
             r = DatMove(kSales, MOVE_NEXT)) {
            out += Get(kSales, "NUMBER") + "/" + Get(kSales, "N_LINE") + ":" + Get(kSales, "CODE") +
                   "*" + Get(kSales, "QTY") + " ";
        }
        return out;
    }

    // Text of the related updates for SALES. WriteSale replaces it on each call, while
    // HeaderAndLineExpressions sets it once and uses it for both of its documents.
    std::string related_;
};

TEST_F(DocumentsTest, RecordCommandsAndTheirActionCodes) {
    // Case and surrounding blanks do not matter, and some commands have a long form with the same
    // code (PRV and Previous). Only listed words count: "SAVE" is not a longer form of SVE and
    // gives kNotFound, as do empty and undefined text.
    struct Case {
        const char* command;
        u16 code;
    } cases[] = {{"NEW", 0xF01},    {"top", 0xF24},      {"PRV", 0xF16},   {"Previous", 0xF16},
                 {"RLD", 0},        {"NXT", 0xF12},      {"next", 0xF12},  {"BOT", 0xF20},
                 {"BOTTOM", 0xF20}, {"FND", 0x40},       {" SVE ", 0xF00}, {"INS", 0xD00},
                 {"DEL", 0x642},    {"LST", 0x42},       {"BLS", 0x46},    {"NLS", 255},
                 {"TSL", 255},      {"SAVE", kNotFound}, {"", kNotFound}};
    for (const Case& c : cases) EXPECT_EQ(CommandCode(V(c.command)), c.code) << c.command;
    EXPECT_EQ(CommandCode(StrUndefined(163)), kNotFound);
    // 0xF12 is the code of NXT and 0xD00 that of INS: moving on saves only a changed record, while
    // an insert does not depend on a change.
    EXPECT_TRUE(SavesOnlyWhenChanged(0xF12));
    EXPECT_FALSE(SavesOnlyWhenChanged(0xD00));
}

TEST_F(DocumentsTest, InsertRewriteDeleteKeepTheTotalsOnDisk) {
    ThreeItems();
    EXPECT_EQ(Total("G01"), "8");
    EXPECT_EQ(Total("G02"), "4");

    // A rewrite subtracts the record as read and adds the new one.
    ASSERT_EQ(Find(kItems, "B"), RESULT_FOUND);
    // B moves from group 01 with stock 3 to group 02 with stock 10, so G01 goes 8 - 3 = 5 and G02
    // goes 4 + 10 = 14. Both the old and the new group must be updated.
    Put(kItems, {{"STOCK", "10"}, {"GROUP", "02"}});
    ASSERT_EQ(MantSave(ActionCodeOf(CMD_SVE), kItems, V("1"), V("")), 0);
    EXPECT_EQ(Total("G01"), "5");
    EXPECT_EQ(Total("G02"), "14");

    // A deletion subtracts the deleted record.
    ASSERT_EQ(Find(kItems, "C"), RESULT_FOUND);
    // C held 4 in group 02, so G02 goes from 14 to 10.
    ASSERT_EQ(MantSave(ActionCodeOf(CMD_DEL), kItems, V("1"), V("")), 0);
    EXPECT_EQ(Find(kItems, "C"), RESULT_END);
    EXPECT_EQ(Total("G02"), "10");

    // The totals reach the file: a new run reads them back.
    CloseAll();
    // Two records of ten bytes lie side by side without a separator, the total right-aligned in
    // each. The save journal must be gone too once the tables are closed.
    EXPECT_EQ(ReadFile("totals.FD"), "G01      5G02     10");
    EXPECT_FALSE(std::filesystem::exists(kSaveJournalName));
    StartRun();
    OpenAll();
    EXPECT_EQ(Total("G02"), "10");
}

TEST_F(DocumentsTest, RefusedSavesLeaveEveryFileAsItWas) {
    ThreeItems();
    CloseAll();
    // Both snapshots are taken with the tables closed, so that they compare what reached the disk.
    FolderBytes before = Files();
    OpenAll();
    // With 64 added to UPSTAT the repeated key is still refused, but with status 6 instead of 5.
    // The blank key returns 0 although nothing is stored, so only the record count below shows
    // that it was skipped.
    struct Case {
        const char* what;
        std::string code;
        u16 upstat;
        StatusCode status;
    } cases[] = {
        {"existing key", "A", 1, 5},
        {"existing key, no check: repeated", "A", 1 | 64, 6},
        {"blank key: not saved at all", " ", 1, 0},
    };
    for (const Case& c : cases) {
        WordSet(SV_UPSTAT, static_cast<i16>(c.upstat));
        NewRecord(kItems, {{"CODE", c.code}, {"GROUP", "01"}, {"STOCK", "7"}});
        EXPECT_EQ(MantSave(ActionCodeOf(CMD_INS), kItems, V("1"), V("")), c.status) << c.what;
        EXPECT_EQ(Get(kItems, "STOCK"), "7") << c.what << ": the record stays on screen";
        EXPECT_EQ(DatRecordCount(kItems), 3u) << c.what;
    }
    WordSet(SV_UPSTAT, 1);
    CloseAll();
    EXPECT_EQ(Files(), before);
}

TEST_F(DocumentsTest, RelatedUpdatesOffByUpstatOrNone) {
    ThreeItems();
    // "none" in either case switches the updates off, a given text is trimmed, and an empty one
    // yields the table's default. For SALES that default depends on whether N_LINE is above 0, so
    // headers and lines can use different updates.
    EXPECT_EQ(S(RelatedDefaultText(kItems, V("none"), 0)), "");
    EXPECT_EQ(S(RelatedDefaultText(kItems, V(" 1 "), 0)), "1");
    EXPECT_EQ(S(RelatedDefaultText(kSales, V(""), 0)), "1+(N_LINE{}>0)");
    EXPECT_EQ(AddItem("D", "02", 1), 0);
    EXPECT_EQ(Total("G02"), "5");
    // With UPSTAT at 0 the item is still stored, but its related update does not run.
    WordSet(SV_UPSTAT, 0);
    EXPECT_EQ(AddItem("E", "02", 1), 0);
    WordSet(SV_UPSTAT, 1);
    NewRecord(kItems, {{"CODE", "F"}, {"GROUP", "02"}, {"STOCK", "1"}});
    EXPECT_EQ(
        MantSave(ActionCodeOf(CMD_INS), kItems, RelatedDefaultText(kItems, V("NONE"), 0), V("")),
        0);
    // D, E and F were all stored, 3 + 3 = 6 records, yet only D reached the total: 4 + 1 = 5.
    EXPECT_EQ(DatRecordCount(kItems), 6u);
    EXPECT_EQ(Total("G02"), "5");
}

TEST_F(DocumentsTest, BadRelatedUpdatesRefuseTheSave) {
    ThreeItems();
    CloseAll();
    // Each update line starts with two digits for the table and two for the update, so 0901 asks
    // for table 9. A status of 0 in a row does not mean success: it stands for any status from
    // USERCANCELED up.
    struct Case {
        const char* what;
        const char* relup;
        StatusCode status;
        const char* detail;
    } cases[] = {
        {"unknown table", "0901QTY{TOTALS}=1\r\n", BADINPUTDATA, "names no table"},
        {"malformed line", "x101QTY{TOTALS}=1\r\n", BADINPUTDATA, "is malformed"},
        {"unknown field", "0101FILEFIND('G'+GROUP{ITEMS};totals;1;1);NOPE{TOTALS}=1\r\n", 0,
         "related update 01 of items"},
        {"failing expression", "0101FILEFIND('G'+GROUP{ITEMS};totals;1;1);QTY{TOTALS}=(1\r\n", 0,
         "related update 01 of items"},
    };
    for (const Case& c : cases) {
        StartRun();
        WriteFile("VLRELUP.DAT", c.relup);
        // Taken after the update file is written, so that file is not itself a difference in the
        // final comparison.
        FolderBytes before = Files();
        OpenAll();
        StatusCode status = AddItem("D", "01", 2);
        if (c.status != 0) {
            EXPECT_EQ(status, c.status) << c.what;
        } else {
            EXPECT_GE(status, USERCANCELED) << c.what;
        }
        EXPECT_NE(S(StatusDetail()).find(c.detail), std::string::npos)
            << c.what << ": " << S(StatusDetail());
        EXPECT_EQ(DatRecordCount(kItems), 3u) << c.what;
        CloseAll();
        EXPECT_EQ(Files(), before) << c.what;
    }
}

TEST_F(DocumentsTest, DocumentOfAHeaderAndLinesIsReplacedAndDeletedWhole) {
    ThreeItems();
    ASSERT_EQ(WriteSale("7", {{"A", 2}, {"B", 3}, {"A", 1}}), 0);
    EXPECT_EQ(Sales(), "7/0:* 7/1:A*2 7/2:B*3 7/3:A*1 ");
    EXPECT_EQ(Total("A"), "3");
    EXPECT_EQ(Total("B"), "3");
    // The key is NUMBER right-aligned in four places followed by N_LINE in three.
    ASSERT_EQ(Find(kSales, "   7  3"), RESULT_FOUND);
    EXPECT_EQ(Get(kSales, "ACCOUNT"), "Bar");  // lines start from the header record

    // Saving again replaces every record of the key: the third line disappears.
    ASSERT_EQ(WriteSale("7", {{"B", 5}}), 0);
    EXPECT_EQ(Sales(), "7/0:* 7/1:B*5 ");
    EXPECT_EQ(Total("A"), "0");
    EXPECT_EQ(Total("B"), "5");

    ASSERT_EQ(WriteSale("8", {{"A", 4}}), 0);
    NewRecord(kSales, {{"NUMBER", "7"}});
    // DocumentKey takes no table and reads the current record, so NewRecord must come first. With
    // -1 it gives the part shared by the whole document; with a line number it adds that in the
    // width of N_LINE.
    StrValue key = DocumentKey(-1);
    EXPECT_EQ(S(key), "   7");
    EXPECT_EQ(S(DocumentKey(12)), "   7 12");
    // Deleting by the shared part removes header and lines together and subtracts the lines, so B
    // goes 5 - 5 = 0 while sale 8 keeps its 4 of A.
    ASSERT_EQ(DocumentDelete(kSales, 1, key, RelatedDefaultText(kSales, V(""), 0)), 0);
    EXPECT_EQ(Sales(), "8/0:* 8/1:A*4 ");
    EXPECT_EQ(Total("B"), "0");
    EXPECT_EQ(Total("A"), "4");
}

TEST_F(DocumentsTest, HeaderAndLineExpressions) {
    ThreeItems();
    LineTable table = LineTableMake(2, 10, LINE_MODE_DOCUMENT);
    LineAddColumn(table, 4, DictFieldByName(kSales, V("CODE")));
    LineAddColumn(table, 3, DictFieldByName(kSales, V("QTY")));
    LineCellSet(table, 1, 1, V("A"));
    LineCellSet(table, 1, 2, V("2"));
    LineCellSet(table, 2, 1, V("B"));
    LineCellSet(table, 2, 2, V("1"));
    LineCellSet(table, 4, 1, V(""));  // trailing blank rows are not lines
    NewRecord(kSales, {{"NUMBER", "9"}, {"ACCOUNT", "Bar"}});
    related_ = S(RelatedDefaultText(kSales, V(""), 0));
    DocumentSpec spec;
    spec.table = kSales;
    spec.related = V(related_);
    // Two headers, each told its number; each line's quantity counted ten times.
    spec.headerCount = StrLit("2");
    spec.headerExpression = StrLit("ACCOUNT{SALES}='H'+FN$MASK('#';_HNUM)");
    // _LNUM counts lines from 1: the first becomes 2 * 10 + 1 = 21 and the second 1 * 10 + 2 = 12.
    // The total of A is 21 as well, so the related update sees the quantity after this expression.
    spec.lineExpression = StrLit("QTY{SALES}=QTY{SALES}*10+_LNUM");
    spec.saved = StrLit("SAVEDRUN=1");
    ASSERT_EQ(DocumentWrite(table, spec), 0);
    LineTableFree(table);
    EXPECT_EQ(Sales(), "9/0:* 9/0:* 9/1:A*21 9/2:B*12 ");
    // Both headers have line number 0 and therefore the same key: Find lands on the first, and the
    // next record in key order is the second.
    ASSERT_EQ(Find(kSales, "   9  0"), RESULT_FOUND);
    EXPECT_EQ(Get(kSales, "ACCOUNT"), "H1");
    ASSERT_EQ(DatMove(kSales, MOVE_NEXT), RESULT_FOUND);
    EXPECT_EQ(Get(kSales, "ACCOUNT"), "H2");
    EXPECT_EQ(Total("A"), "21");
    EXPECT_EQ(EvaluateInteger(V("SAVEDRUN")), 1);

    // The same from the module parameters, the header text "start,condition,each,record".
    ASSERT_EQ(AreaPush(AREA_PARAMSETS,
                       StrLit("NUMCAB$=3:WRITECABS$=\"X=0,_HNUM<3,X=X+1,\":WRITELINS$=\"\"")),
              0);
    DocumentSpec fromSet = DocumentSpecFromParameters(kSales, V(related_), StrLit(""));
    EXPECT_EQ(S(fromSet.headerCount), "3");
    EXPECT_EQ(S(fromSet.headerSpec), "X=0,_HNUM<3,X=X+1,");
    EXPECT_EQ(S(fromSet.lineExpression), "");
    // No cell is set, so the document consists of headers alone.
    LineTable none = LineTableMake(1, 10, LINE_MODE_DOCUMENT);
    LineAddColumn(none, 4, DictFieldByName(kSales, V("CODE")));
    NewRecord(kSales, {{"NUMBER", "10"}});
    // X starts at 0 and grows by one after each header. Headers 1 and 2 pass the condition and 3
    // fails it, leaving X at 2, so the condition ends the run before the count of 3 from NUMCAB$
    // is reached.
    ASSERT_EQ(DocumentWrite(none, fromSet), 0);  // headers while _HNUM<3: two
    LineTableFree(none);
    AreaPop(AREA_PARAMSETS);
    EXPECT_EQ(EvaluateInteger(V("X")), 2);
    EXPECT_EQ(Sales(), "9/0:* 9/0:* 9/1:A*21 9/2:B*12 10/0:* 10/0:* ");
}

// A document table without a key line has the default key: one segment, the record up to
// the end of N_LINE. Its key still ends with N_LINE, so its documents are written and deleted.
TEST_F(DocumentsTest, DocumentsOfATableWithTheDefaultKey) {
    const u16 notes = 4;
    ASSERT_EQ(DictAddFile(4, V("notes"), V("")), 0);
    ASSERT_EQ(DictAddField(V("DOC"), 4, 'A'), 0);
    ASSERT_EQ(DictAddField(V("N_LINE"), 2, 'N'), 0);
    ASSERT_EQ(DictAddField(V("TEXT"), 6, 'A'), 0);
    ASSERT_EQ(DictDefaultKeys(notes), 0);
    // The single segment covers DOC and N_LINE, 4 + 2 = 6 bytes. The document's part must
    // therefore be cut out of the middle of a segment, not at a segment's edge.
    ASSERT_EQ(DictKey(notes, 1).count, 1);
    ASSERT_LT(DatOpen(notes, 8), USERCANCELED);
    NewRecord(notes, {{"DOC", "D1"}});
    EXPECT_EQ(S(DocumentKey(-1)), "D1  ");
    EXPECT_EQ(S(DocumentKey(3)), "D1   3");

    LineTable table = LineTableMake(1, 10, LINE_MODE_DOCUMENT);
    LineAddColumn(table, 6, DictFieldByName(notes, V("TEXT")));
    LineCellSet(table, 1, 1, V("first"));
    LineCellSet(table, 2, 1, V("second"));
    DocumentSpec spec;
    spec.table = notes;
    ASSERT_EQ(DocumentWrite(table, spec), 0);
    LineTableFree(table);
    std::string stored;
    for (StatusCode r = DatMove(notes, MOVE_TOP); r == RESULT_FOUND; r = DatMove(notes, MOVE_NEXT))
        stored += S(RecordCopy(notes, COPY_WORK)) + "|";
    // Each record is DOC (4), N_LINE (2) and TEXT (6). The header has line number 0 and blank
    // text.
    EXPECT_EQ(stored, "D1   0      |D1   1first |D1   2second|");
    // D1 is the only document, so the table is empty afterwards and moving to the top gives
    // RESULT_END.
    ASSERT_EQ(DocumentDelete(notes, 1, V("D1  "), V("")), 0);
    EXPECT_EQ(DatMove(notes, MOVE_TOP), RESULT_END);
}

TEST_F(DocumentsTest, DocumentRefusals) {
    ThreeItems();
    ASSERT_EQ(WriteSale("7", {{"A", 2}}), 0);
    CloseAll();
    FolderBytes before = Files();
    OpenAll();
    // Refused with 5, the status an insert gives for an existing key.
    EXPECT_EQ(WriteSale(" ", {{"A", 2}}), 5);  // a blank document key
    // Not a document table: its key does not end in N_LINE.
    DatSelect(kItems);
    // DocumentKey works on the selected table, hence the DatSelect. It reports the refusal inside
    // the returned value, which StrStatus reads out.
    EXPECT_EQ(StrStatus(DocumentKey(-1)), BADINPUTDATA);
    CloseAll();
    EXPECT_EQ(Files(), before);
}

}  // namespace
