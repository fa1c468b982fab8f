// dictionary_test.cpp - the data dictionary: adding files, fields, keys and relations, the
// reading operations, field references, and loading DICC.DAT / REL.DAT with includes.
#include "core/status.h"
#include "core/strarea.h"
#include "data_fixture.h"

namespace {

// These tests build a data dictionary in memory, by direct calls or by loading text files, and
// then read it back through the lookup functions. A table is addressed by its position in the
// order of adding, counted from 1, not by the number it was declared with. DictAddField takes no
// table argument and extends the table added last, so the order of calls decides which table a
// field joins. System words set with WordSet change how names and the current file are read, so
// later checks in a test depend on the words set before them.
class DictionaryTest : public DataTest {
  protected:
    // CODE (6), N_LINE (4), TEXT (30).
    static void DefineLines(const char* name) {
        // The declared number is 2 on each call, yet the first call makes table 1, the second
        // table 2 and so on. ASSERT_EQ here leaves only this helper, not the calling test.
        ASSERT_EQ(DictAddFile(2, V(name), V("")), 0);
        ASSERT_EQ(DictAddField(V("CODE"), 6, 'A'), 0);
        ASSERT_EQ(DictAddField(V("N_LINE"), 4, 'N'), 0);
        ASSERT_EQ(DictAddField(V("TEXT"), 30, 'A'), 0);
    }
};

TEST_F(DictionaryTest, ThirtyFilesAtMost) {
    for (int i = 1; i <= 30; ++i) {
        ASSERT_EQ(DictAddFile(static_cast<u8>(i), V("f" + std::to_string(i)), V("")), 0);
        ASSERT_EQ(DictAddField(V("X"), 2, 'A'), 0);
    }
    // The refused table must leave no trace: the count stays 30, and reading position 31 gives an
    // entry whose number is 0.
    EXPECT_EQ(DictAddFile(31, V("late"), V("")), FILEOUTBOUND);
    EXPECT_EQ(DictFileCount(), 30);
    EXPECT_EQ(DictFile(30).recordLength, 2);
    EXPECT_EQ(DictFile(31).number, 0);
}

TEST_F(DictionaryTest, FieldsKeysAndDefaultKeys) {
    // No table has been added yet, so there is nothing for the field to join.
    EXPECT_EQ(DictAddField(V("X"), 1, 'A'), FILEOUTBOUND);
    DefineLines("lines");
    // Offsets count from 0 and add up the widths before the field: 6 + 4 = 10 for TEXT, and 10 +
    // 30 = 40 for the record.
    EXPECT_EQ(DictField(1, 3).offset, 10);
    EXPECT_EQ(DictFile(1).recordLength, 40);
    EXPECT_EQ(S(DictFieldName(1, 2)), "N_LINE");
    EXPECT_EQ(DictLineField(1), 2);
    // Field names are compared with case, unlike the file names tested further down.
    EXPECT_EQ(DictFieldByName(1, V("n_line")), kNotFound);
    // The default key runs from the start of the record to the end of N_LINE: 6 + 4 = 10 bytes in
    // one segment.
    ASSERT_EQ(DictDefaultKeys(1), 0);
    KeyDef key = DictKey(1, 1);
    ASSERT_EQ(key.count, 1);
    EXPECT_EQ(key.segments[0].position, 0);
    EXPECT_EQ(key.segments[0].length, 10);

    // Position 6 is where N_LINE starts, so the key, which becomes key 2 after the default one,
    // maps back to field 2.
    KeySegment at6{6, 2};
    ASSERT_EQ(DictAddKey(1, 1, &at6), 0);
    KeyFieldList fields = DictKeyFields(1, 2);
    ASSERT_EQ(fields.count, 1);
    EXPECT_EQ(fields.fields[0], 2);
    // Position 50 is past the 40-byte record. DictAddKey still stores it as key 3, and the mapping
    // to fields is what reports the error.
    KeySegment outside{50, 2};
    ASSERT_EQ(DictAddKey(1, 1, &outside), 0);
    EXPECT_EQ(DictKeyFields(1, 3).status, INTERNALERROR);
    // Only table 1 exists here, and it has three keys so far, so table 4 and key 4 are both out of
    // range, each with its own status.
    EXPECT_EQ(DictAddKey(4, 1, &at6), BADINPUTDATA);
    EXPECT_EQ(DictCheckKey(1, 4), DATAOUTBOUND);
    EXPECT_EQ(DictKeyLength(1, 1, 0), 10);
    // The segments are deliberately not in record order. Segment numbers count from 1, so segment
    // 1 is {10, 5} with length 5, while -1 gives the whole key, 5 + 6 = 11.
    KeySegment pair[2] = {{10, 5}, {0, 6}};
    ASSERT_EQ(DictAddKey(1, 2, pair), 0);
    EXPECT_EQ(DictKeyLength(1, 4, 1), 5);
    EXPECT_EQ(DictKeyLength(1, 4, -1), 11);
    // Fields come back in segment order: position 10 is field 3 and position 0 is field 1.
    KeyFieldList both = DictKeyFields(1, 4);
    ASSERT_EQ(both.count, 2);
    EXPECT_EQ(both.fields[0], 3);
    EXPECT_EQ(both.fields[1], 1);
    // A key without segments is accepted as key 5 and is reported as covering field 1.
    ASSERT_EQ(DictAddKey(1, 0, nullptr), 0);
    KeyFieldList none = DictKeyFields(1, 5);
    ASSERT_EQ(none.count, 1);
    EXPECT_EQ(none.fields[0], 1);
    EXPECT_EQ(DictKeyFields(1, 9).count, 0);
    WordSet(2, 1);  // _CURFIL
    // A file of -1 stands for the current file, table 1. Its five keys are the default one and the
    // four added above, including the one outside the record.
    EXPECT_EQ(DictKeyCount(-1), 5);
    EXPECT_EQ(DictKeyCount(2), 0);
    FieldDef text = DictField(1, 3);
    EXPECT_EQ(text.file, 1);
    EXPECT_EQ(text.field, 3);
    EXPECT_EQ(text.width, 30);
    EXPECT_EQ(text.type, 'A');
    EXPECT_EQ(text.status, 0);
    // Table 1 has three fields, so asking for a fourth gives a definition with file 0 instead of a
    // status to check.
    EXPECT_EQ(DictField(1, 4).file, 0);

    // Without an N_LINE field the default key covers field 1.
    ASSERT_EQ(DictAddFile(7, V("plain"), V("")), 0);
    ASSERT_EQ(DictAddField(V("A"), 3, 'A'), 0);
    ASSERT_EQ(DictAddField(V("B"), 8, 'N'), 0);
    // The table is at position 2 although it was declared as 7; the keys below are asked for by
    // position.
    EXPECT_EQ(DictFile(2).declared, 7);
    ASSERT_EQ(DictDefaultKeys(2), 0);
    EXPECT_EQ(DictKey(2, 1).segments[0].length, 3);
}

TEST_F(DictionaryTest, KeysForALaterFileGiveDefaultKeysInBetween) {
    for (const char* name : {"a", "b", "c", "d", "e"}) DefineLines(name);
    KeySegment seg{0, 6};
    // Table 1 has no key yet when table 2 gets one.
    ASSERT_EQ(DictAddKey(2, 1, &seg), 0);
    EXPECT_EQ(DictLastKeyedFile(), 2);
    // Moving on to table 5 fills tables 3 and 4 with their 10-byte default keys. Table 5 gets no
    // default key, so the 6-byte key is its first.
    ASSERT_EQ(DictAddKey(5, 1, &seg), 0);
    EXPECT_EQ(DictFile(1).keyCount, 1);  // default
    EXPECT_EQ(DictFile(3).keyCount, 1);
    EXPECT_EQ(DictFile(4).keyCount, 1);
    EXPECT_EQ(DictKey(4, 1).segments[0].length, 10);
    EXPECT_EQ(DictKey(5, 1).segments[0].length, 6);
    // A key added for an earlier file still belongs to it.
    KeySegment late{6, 4};
    // Table 3 already has its default key, so this becomes its key 2, and the keys of tables 4 and
    // 5 must still be found under their old numbers.
    ASSERT_EQ(DictAddKey(3, 1, &late), 0);
    EXPECT_EQ(DictKey(3, 2).segments[0].position, 6);
    EXPECT_EQ(DictKey(4, 1).segments[0].length, 10);
    EXPECT_EQ(DictKey(5, 1).segments[0].length, 6);
}

TEST_F(DictionaryTest, FileNamesAndCase) {
    ASSERT_EQ(DictAddFile(1, V("Clients"), V("DATA")), 0);
    ASSERT_EQ(DictAddField(V("ID"), 4, 'A'), 0);
    // The name is stored in lower case, while the folder keeps the case it was given.
    EXPECT_EQ(S(DictFileName(1, DICT_NAME_STORED)), "clients");
    for (const char* name : {"clients", "CLIENTS", "Clients"})
        EXPECT_EQ(DictFileByName(V(name)), 1) << name;
    // Text that is a number selects the table at that position.
    EXPECT_EQ(DictFileByName(V("1")), 1);
    EXPECT_EQ(DictFileByName(V("other")), 0);
    EXPECT_EQ(S(DictFileName(1, DICT_NAME_DATA)), "DATA\\clients.FD");
    EXPECT_EQ(S(DictFileName(1, DICT_NAME_INDEX)), "DATA\\clients.DIR");
    EXPECT_EQ(S(DictFileName(1, DICT_NAME_REORG)), "DATA\\clients.TMP");
    WordSet(20, 2);  // _COMPAT bit 2: NDX index files
    EXPECT_EQ(S(DictFileName(1, DICT_NAME_INDEX)), "DATA\\clients.NDX");
    EXPECT_EQ(S(DictFileNames(DICT_NAME_STORED)), "clients");

    // Bit 2 is kept along with bit 8, so index names still end in NDX. The cut applies to the name
    // on disk: movements stays whole as the stored name but gives movement.FD. A table without a
    // folder gets no backslash in front, and a missing table gives an empty name.
    WordSet(20, 2 | 8);  // _COMPAT bit 8: names cut to 8 characters
    ASSERT_EQ(DictAddFile(3, V("Movements"), V("")), 0);
    struct NameCase {
        u16 file, kind;
        const char* name;
    } names[] = {
        {2, DICT_NAME_STORED, "movements"},       {2, DICT_NAME_DATA, "movement.FD"},
        {2, DICT_NAME_INDEX, "movement.NDX"},     {1, DICT_NAME_NDX, "DATA\\clients.NDX"},
        {1, DICT_NAME_TEXT, "DATA\\clients.TXT"}, {9, DICT_NAME_DATA, ""},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(S(DictFileName(c.file, c.kind)), c.name) << c.file << " kind " << c.kind;
    WordSet(20, 0);
    // The count is taken before the call because asking for the temporary name adds one entry to
    // AREA_PARAMSETS.
    u16 pushed = AreaCount(AREA_PARAMSETS);
    std::string temp = S(DictFileName(1, DICT_NAME_TEMP));
    // rfind with position 0 tests whether the text starts with the folder; TEMP must be set in the
    // environment for this line.
    EXPECT_EQ(temp.rfind(getenv("TEMP"), 0), 0u) << temp;
    EXPECT_EQ(AreaCount(AREA_PARAMSETS), pushed + 1);
    EXPECT_EQ(S(DictFolderFile(V("VL"), DICT_FILE_RELUPSQL)), "VLRELUPSQL.DAT");
    EXPECT_EQ(S(DictFolderFile(V("VL"), DICT_FILE_MENU)), "VLMENU.PPN");
    EXPECT_EQ(DictFileByName(V(" 1")), 1);  // the number the text begins with
    EXPECT_EQ(S(DictFileNames(DICT_NAME_STORED)), "clients,movements");

    WordSet(0, 8);  // _AUXSTAT bit 8: names keep their case
    ASSERT_EQ(DictAddFile(2, V("Orders"), V("")), 0);
    // The result is 3, the position, although the table was declared as 2. With the bit set the
    // lookup is exact too, so orders no longer matches.
    EXPECT_EQ(DictFileByName(V("Orders")), 3);
    EXPECT_EQ(DictFileByName(V("orders")), 0);
    WordSet(2, 2);  // _CURFIL
    // Empty text means the current file.
    EXPECT_EQ(DictFileByName(V("")), 2);
}

TEST_F(DictionaryTest, FieldReferences) {
    DefineLines("lines");
    DefineLines("more");
    DefineLines("last");
    // Table 3 becomes the current file, which is what empty braces refer to in N_LINE{}.
    WordSet(2, 3);
    struct Case {
        const char* text;
        StatusCode status;
        u16 file, field;
    } cases[] = {
        {"TEXT{2}", 0, 2, 3},
        {"TEXT{MORE}", 0, 2, 3},
        {"{2}", 0, 2, 0},
        {"2{lines}", 0, 1, 2},
        {"N_LINE{}", 0, 3, 2},
        {"TEXT{9}", FILEOUTBOUND, 0, 0},
        {"TEXT{2", SINTAXERROR, 0, 0},
        {"TEXT}2{", SINTAXERROR, 0, 0},
        {"TEXT{2}x", SINTAXERROR, 0, 0},
        {"NOPE{2}", SINTAXERROR, 0, 0},
        {"0{2}", SINTAXERROR, 0, 0},
        {"7{2}", DATAOUTBOUND, 0, 0},
        {"TEXT{ 2}", 0, 2, 3},
        {"TEXT{0}", FILEOUTBOUND, 0, 0},
        {"TEXT{Nope}", FILEOUTBOUND, 0, 0},
        {"'{'TEXT{2}", SINTAXERROR, 0, 0},
    };
    // The part before the braces is a field name or number, and nothing there means the whole
    // file, field 0. An unknown name is a syntax error, but a number past the last field, such as
    // 7 of 3, is DATAOUTBOUND. File and field are compared only when parsing succeeds.
    for (const Case& c : cases) {
        FieldDef def = ParseFieldRef(V(c.text));
        EXPECT_EQ(def.status, c.status) << c.text;
        if (c.status == 0) {
            EXPECT_EQ(def.file, c.file) << c.text;
            EXPECT_EQ(def.field, c.field) << c.text;
        }
    }
    FieldDef whole = ParseFieldRef(V("{2}"));
    // A reference to a whole file has no width and counts as numeric.
    EXPECT_EQ(whole.width, 0);
    EXPECT_EQ(whole.type, 'N');
    FieldDef text = ParseFieldRef(V("TEXT{more}"));
    EXPECT_EQ(text.offset, 10);
    EXPECT_EQ(text.width, 30);
    EXPECT_EQ(text.type, 'A');
    // A failed parse leaves the offending text in the status detail, so the detail must be read
    // before another call can replace it.
    ParseFieldRef(V("TEXT{2"));
    EXPECT_EQ(S(StatusDetail()), "Field:TEXT{2");
    EXPECT_EQ(S(FileRefText(0)), "{}");
    EXPECT_EQ(S(FieldRefText(3, 2)), "N_LINE{3}");
    EXPECT_EQ(S(FileFieldPair(3, 2)), "3;2");
    EXPECT_EQ(DictCheckField(1, 9), DATAOUTBOUND);
    EXPECT_EQ(S(StatusDetail()), "(File:1, Field:9)");
    // The whole-file value passes the check although it is not the number of a field.
    EXPECT_EQ(DictCheckField(1, DICT_WHOLE_FILE), 0);
}

TEST_F(DictionaryTest, Relations) {
    DefineLines("lines");
    EXPECT_EQ(DictAddRelation(2, V("x")), BADFILENUMBER);
    ASSERT_EQ(DictAddRelation(1, V("X=1")), 0);
    ASSERT_EQ(DictAddRelation(1, V("2R1K3=CODE{2}")), 0);
    // Relations of a table are kept as one text, joined by colons in the order of adding.
    EXPECT_EQ(S(DictRelations(1)), "X=1:2R1K3=CODE{2}");
    // In 2R1K3=CODE{2} the lookup matches table 2 and relation 1, and returns the 3 after K.
    EXPECT_EQ(RelationNumber(1, 2, 1), 3);
    EXPECT_EQ(RelationNumber(1, 2, 2), 0);
    EXPECT_EQ(S(RelationText(1, 2, 1)), "CODE{2}");
    EXPECT_EQ(S(RelationText(1, 3, 1)), "");
    ASSERT_EQ(DictAddRelation(1, V("4R2K0=NAME{4}")), 0);
    // K0 gives 0, the same as a relation that is not there, so only the text tells the two apart.
    EXPECT_EQ(RelationNumber(1, 4, 2), 0);
    EXPECT_EQ(S(RelationText(1, 4, 2)), "NAME{4}");
}

class LoaderTest : public DictionaryTest {};

TEST_F(LoaderTest, LoadsTablesFieldsKeysRelationsAndIncludes) {
    std::filesystem::create_directory("app");
    // A table line holds a number, the folder between asterisks and the name. A field line gives
    // width, type letter and name, so 004 AID is a 4-byte field ID of type A. A $ as folder makes
    // the line an include with prefix XX, and the 95 line adds nothing.
    WriteFile("app/VLDICC.DAT",
              "01*DATA*01Clients\r\n"
              "01       004 AID\r\n"
              "01       020 ANAME   \r\n"
              "02*$*02XXtables\r\n"
              "03**03Notes\r\n"
              "03       010 ANOTE\r\n"
              "31 <0005020>\r\n"
              "95 ignored\r\n");
    // This file ends its lines with a bare line feed and pads folder and name with blanks, which
    // must be trimmed.
    WriteFile("app/XXDICC.DAT",
              "01*SUB  *01Products  \n"
              "01       006 ACODE\n"
              "31 <0001006>\n");
    WriteFile("app/VLREL.DAT", "61 rel:2R1K1=ID{1}\n61 more:x\n");
    // The include's relation lines count from the tables before the include, like its keys.
    WriteFile("app/XXREL.DAT", "61 rel:sub\n");
    ASSERT_EQ(DictLoad(V("app"), V("VL"), V("HOME")), 0);
    // The include line is not a table itself; its table Products takes position 2 and pushes Notes
    // to 3.
    ASSERT_EQ(DictFileCount(), 3);
    EXPECT_EQ(S(DictFileName(1, DICT_NAME_DATA)), "DATA\\clients.FD");
    EXPECT_EQ(S(DictFileName(2, DICT_NAME_STORED)), "products");
    // Notes has no folder of its own, so it takes the third argument of DictLoad.
    EXPECT_EQ(S(DictFileFolder(3)), "HOME");
    EXPECT_EQ(DictFile(1).recordLength, 24);
    EXPECT_EQ(DictFile(1).declared, 1);
    EXPECT_EQ(DictFile(3).declared, 3);
    EXPECT_EQ(S(DictFieldName(1, 2)), "NAME");
    // The include's key line 31 is table 2's, which first gives table 1 its default key;
    // the main file's key line 31 after the include then adds table 1's second key.
    EXPECT_EQ(DictFile(1).keyCount, 2);
    EXPECT_EQ(DictKey(1, 1).segments[0].length, 4);
    // Key positions in the file count from 1, so 0005020 becomes position 4 and length 20.
    EXPECT_EQ(DictKey(1, 2).segments[0].position, 4);
    EXPECT_EQ(DictKey(1, 2).segments[0].length, 20);
    EXPECT_EQ(DictKey(2, 1).segments[0].length, 6);
    EXPECT_EQ(DictFile(3).keyCount, 1);  // default key
    EXPECT_EQ(DictKey(3, 1).segments[0].length, 10);
    // Only what follows the first colon of a relation line is kept.
    EXPECT_EQ(S(DictRelations(1)), "2R1K1=ID{1}:x");
    EXPECT_EQ(S(DictRelations(2)), "sub");
    EXPECT_EQ(S(DictFileFolder(2)), "SUB");
}

TEST_F(LoaderTest, FailuresGetAStatus) {
    std::filesystem::create_directory("app");
    EXPECT_EQ(DictLoad(V("app"), V("VL"), V("")), FILENOTFOUND);
    EXPECT_EQ(S(StatusDetail()), "VLDICC.DAT");
    // Position 3 with length 5 ends past a 4-byte record, and position 0 is refused because
    // positions start at 1. Overlong table and relation lines fail, while comment lines of any
    // tested length are skipped, even as a last line without a line end.
    struct Case {
        const char* what;
        std::string text;
        StatusCode status;
    } cases[] = {
        {"no REL.DAT is fine", "01**01t\n01       004 AID\n", 0},
        {"line too long", "01**01t\n01       004 A" + std::string(600, 'X') + "\n", STRINGTOOLONG},
        {"long relation", "01**01t\n01       004 AID\n61 :" + std::string(600, 'R') + "\n",
         STRINGTOOLONG},
        {"long comment", "99 " + std::string(1500, 'c') + "\r\n01**01t\n01       004 AID\n", 0},
        {"long comment last", "01**01t\n01       004 AID\n99" + std::string(509, 'c'), 0},
        {"key outside the record", "01**01t\n01       004 AID\n31 <0003005>\n", BADINPUTDATA},
        {"key position 0", "01**01t\n01       004 AID\n31 <0000002>\n", BADINPUTDATA},
        {"field before a table", "01       004 AID\n", FILEOUTBOUND},
        {"table without a name", "01**\n", BADINPUTDATA},
        {"include of itself", "01*$*01VLx\n", BADINPUTDATA},
        {"key for a missing table", "01**01t\n01       004 AID\n32 <0001002>\n", BADINPUTDATA},
        {"31st table",
         [] {
             std::string s;
             // All 31 tables are declared as 01, which is allowed; it is the count that makes the
             // last one fail.
             for (int i = 0; i < 31; ++i)
                 s += "01**01t" + std::to_string(i) + "\n01       001 AX\n";
             return s;
         }(),
         FILEOUTBOUND},
    };
    for (const Case& c : cases) {
        // Without the reset, tables from the previous case would stay and shift the positions and
        // the count.
        DictReset();
        WriteFile("app/VLDICC.DAT", c.text);
        EXPECT_EQ(DictLoad(V("app"), V("VL"), V("")), c.status) << c.what;
        if (c.status == 0) {
            // This shows that the table and field were really read around the long comment or the
            // absent relation file.
            EXPECT_EQ(DictFile(1).fieldCount, 1) << c.what;
        }
    }
}

TEST_F(LoaderTest, ApplicationFormUsesTheEnvironmentSlots) {
    std::filesystem::create_directory("apps");
    WriteFile("apps/VLDICC.DAT", "01**01orders\n01       004 AID\n");
    ASSERT_EQ(AreaSet(AREA_ENV, ENV_APNAME, V("VL0001,x")), 0);
    // Only apps is created, so the load succeeds just when the second folder in the list is
    // reached. The prefix VL is taken from the start of VL0001.
    ASSERT_EQ(AreaSet(AREA_ENV, ENV_APPFOLDER, V("nowhere,apps")), 0);
    ASSERT_EQ(DictLoadApplication(), 0);
    EXPECT_EQ(DictFileByName(V("ORDERS")), 1);
}

}  // namespace
