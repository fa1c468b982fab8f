// messages_test.cpp - the message catalogue: built-in texts, lazy loading of a language file
// (code gaps, "\n", comments, the 256-position limit, no fallback), language codes and names.
#include "core/messages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/core.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Checks which text a reference such as "0040 View Log?" resolves to: a line of a language file,
// the default carried in the reference, or the built-in table. The first lookup decides the
// source, and that choice holds until CatalogueReset, so a test that wants a file must write it
// and set ENV_LANGUAGE before its first Text call. CatalogueLoadState shows the decision: 0 before
// a lookup, 1 for the built-in texts, 2 for a loaded file. The remaining tests cover the language
// code itself and the file names derived from it.
class MessagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_TRUE(folder_.Make("velmora_msg_"));
        // Language files are searched in the current folder, so each test works inside its own
        // one; a file left elsewhere would change the expected texts.
        folder_.Enter();
    }
    void TearDown() override {
        folder_.Remove();
        // Drops whatever this test loaded, so the next one makes its own choice of source.
        CatalogueReset();
        CoreShutdown();
    }
    std::string Text(const char* ref) { return S(MessageText(StrFromC(ref))); }

    TempFolder folder_;
};

// With no file the order is: default text in the reference, then built-in text, then an empty
// text. So "0040" and "0040 View Log?" agree, while 0069 has only its default to offer.
TEST_F(MessagesTest, BuiltinTextsWhenNoFileIsFound) {
    struct Case {
        const char* ref;
        const char* expected;
    } cases[] = {
        {"0001", "Unable to initialize String area"},
        {"0011", "Yy,Nn"},
        {"0017", "Bad params for screen field %s\r\n (%s)"},
        {"0019", ".,'0123456789.-D',' NY','  ,NO,YES'"},
        {"0033",
         "Remember your Safety Copies\n\r\xBF"
         "Do you want to Close Program? (%i Screens, %i Windows)"},
        {"0039", "Continue?"},
        {"0040", "View Log?"},
        {"0049", "Choose Selection"},
        {"0089", "Relative,Secuential,Delimited,List"},
        {"0090", "Database access"},
        {"0120", "'Help','\tHelp,Help','\tAbout,Help About'"},
        {"0130", "Exit,Print,Save"},
        {"0069", ""},  // listed without a text
        {"0109", ""},  // a code with no built-in text
        {"0131", ""},
        {"0000", ""},
        {"0040 View Log?", "View Log?"},  // default texts win over the built-in ones
        {"0069 Fallback", "Fallback"},
        {"0000 Zero", ""},  // code 0 never takes its default text
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.ref), c.expected) << c.ref;
    EXPECT_EQ(CatalogueLoadState(), 1);
}

TEST_F(MessagesTest, BuiltinLookupKeepsQuotedTabs) {
    EXPECT_EQ(S(BuiltinMessage(111)),
              "'Transactions','\tExport','\t\tRelative,[$]4','\t\tSecuential,[$]20',"
              "'\t\tDelimited,[$]52','\t\tList,[$]16404','\tImport','\t\tRelative,[$]5',"
              "'\t\tSecuential,[$]21','\t\tDelimited,[$]53','\tIntern','\t\tCounter,[$]128',"
              "'\t\tSelf Update,[$]1','\t\tRelational Update,[$]3',"
              "'\t\tRelational Unupdate,[$]11','\t\tDeletion,[$]8','\tPredefinined,[$]0'");
    EXPECT_EQ(S(BuiltinMessage(112)), "Extern Program has terminated with error code %s");
    EXPECT_EQ(S(MessageCode(49)), "Choose Selection");
    // 10000 does not fit the four digits of a reference, but a numeric lookup can still ask for it
    // and gets an empty text.
    EXPECT_EQ(S(MessageCode(10000)), "");
    EXPECT_FALSE(S(BuiltinMessage(76)).empty());  // the About text has a built-in form
}

TEST_F(MessagesTest, LanguageFileWithGapsLineBreaksAndComments) {
    // Entries end at CR LF, a lone LF, a lone CR or the end of the file. If the lone CR did not
    // count, 0040 would be swallowed by the "abcd" line before it. The backslash and "n" in 0013
    // are two characters in the file and become CR LF in the text.
    WriteFile("QX_LANG_ES.MSJ",
              "; Spanish\r\n"
              "\r\n"
              "0010 Diez\r\n"
              "0013 Campo %s\\n(%s)\n"
              "abcd not a code\r"
              "0040 Ver registro\r\n"
              "0049 Elija");
    // The first lookup happens before the language code is set: "*" finds the file.
    EXPECT_EQ(Text("0010"), "Diez");
    EXPECT_EQ(CatalogueLoadState(), 2);
    // 0011 and 0012 fall in the gap between codes 10 and 13. They read as empty, although 0011 has
    // the built-in text "Yy,Nn".
    EXPECT_EQ(Text("0011"), "");
    EXPECT_EQ(Text("0012"), "");
    EXPECT_EQ(Text("0013"), "Campo %s\r\n(%s)");
    EXPECT_EQ(Text("0040 View Log?"), "Ver registro");
    EXPECT_EQ(Text("0049"), "Elija");
    // No fallback to the built-in texts once a file is loaded.
    EXPECT_EQ(Text("0001"), "");
    // A loaded file also silences the default in the reference; without a file this would give
    // "Continue?".
    EXPECT_EQ(Text("0039 Continue?"), "");
    EXPECT_EQ(Text("0050"), "");
}

TEST_F(MessagesTest, AtMost256PositionsAreLoaded) {
    std::string file;
    for (int code = 100; code <= 400; ++code) {
        // Adding 10000 and dropping the first digit pads the code to four digits: 100 becomes
        // 10100, then "0100".
        std::string digits = std::to_string(10000 + code).substr(1);  // "0100"
        file += digits + " T" + std::to_string(code) + "\r\n";
    }
    WriteFile("QX_LANG_DE.MSJ", file);
    // Positions count from the first code in the file, not from zero: 100 is position 0, so 355 is
    // 255 and 356 no longer fits.
    EXPECT_EQ(Text("0100"), "T100");
    EXPECT_EQ(Text("0355"), "T355");  // position 255, the last one
    EXPECT_EQ(Text("0356"), "");
    EXPECT_EQ(Text("0400"), "");
}

// A line counts only if its code is above the last accepted one. After 10 and 12, the codes 11, 12
// and 5 are dropped, so 0012 keeps "B" and not the later "D"; 13 is accepted again.
TEST_F(MessagesTest, CodesThatDoNotAscendAreIgnored) {
    WriteFile("QX_LANG_FR.MSJ", "0010 A\r\n0012 B\r\n0011 C\r\n0012 D\r\n0005 E\r\n0013 F\r\n");
    EXPECT_EQ(Text("0010"), "A");
    EXPECT_EQ(Text("0011"), "");
    EXPECT_EQ(Text("0012"), "B");
    EXPECT_EQ(Text("0013"), "F");
    EXPECT_EQ(Text("0005"), "");
}

// A comment, code 0 and an empty line give no entry, so the file counts as not found and the state
// is 1, not 2.
TEST_F(MessagesTest, FileWithoutUsableLinesKeepsTheBuiltinCatalogue) {
    WriteFile("QX_LANG_IT.MSJ", "; nothing here\r\n0000 zero\r\n\r\n");
    EXPECT_EQ(Text("0049"), "Choose Selection");
    EXPECT_EQ(CatalogueLoadState(), 1);
}

TEST_F(MessagesTest, CurrentFolderFirstThenApplicationFolder) {
    fs::path app = folder_.path() / "app";
    WriteFile(app / "QX_LANG_FR.MSJ", "0049 Choisissez\r\n");
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("FR"));
    std::string folder = app.string();
    // Only the folder after the comma holds a language file, so the lookup has to get past
    // "nowhere".
    AreaSet(AREA_ENV, ENV_APPFOLDER, V("nowhere," + folder));
    EXPECT_EQ(Text("0049"), "Choisissez");

    CatalogueReset();
    // Now both folders have a French file, and the one in the current folder wins.
    WriteFile("QX_LANG_FR.MSJ", "0049 Ici\r\n");
    EXPECT_EQ(Text("0049"), "Ici");
}

// A folder or a FIFO named like a language file is passed over, never waited on.
TEST_F(MessagesTest, OnlyRegularFilesAreLanguageFiles) {
    fs::create_directory("QX_LANG_AA.MSJ");  // the first name in the folder
    // Opening a FIFO for reading normally blocks until a writer appears, and here none ever does,
    // so an attempt to open it would hang the test.
    ASSERT_EQ(mkfifo("QX_LANG_BB.MSJ", 0600), 0);
    WriteFile("QX_LANG_ES.MSJ", "0049 Elija\r\n");
    EXPECT_EQ(Text("0049"), "Elija");  // no language chosen: the first language file found
    CatalogueReset();
    // BB names the FIFO itself. It is passed over, and the Spanish file does not step in because a
    // language is set.
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("BB"));
    EXPECT_EQ(Text("0049"), "Choose Selection");
}

TEST_F(MessagesTest, LanguageCodeSelectsTheFile) {
    WriteFile("QX_LANG_ES.MSJ", "0049 Elija\r\n");
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("DE"));
    // The Spanish file is there, but any file will do only while no language is set.
    EXPECT_EQ(Text("0049"), "Choose Selection");  // no German file

    CatalogueReset();
    // QX_LANG_ESPA.MSJ has 16 characters, one over the limit, so it is not loaded although it
    // exists; QX_LANG_ES.MSJ has 14.
    WriteFile("QX_LANG_ESPA.MSJ", "0049 Largo\r\n");
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("ESPA"));  // the name would exceed 15 characters
    EXPECT_EQ(Text("0049"), "Choose Selection");

    CatalogueReset();
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("ES"));
    EXPECT_EQ(Text("0049"), "Elija");
}

TEST_F(MessagesTest, LoadedOnceForTheRun) {
    EXPECT_EQ(CatalogueLoadState(), 0);
    EXPECT_EQ(Text("0049"), "Choose Selection");
    WriteFile("QX_LANG_ES.MSJ", "0049 Elija\r\n");
    EXPECT_EQ(Text("0049"), "Choose Selection");  // already decided
    // The reset makes the next lookup search again, and this time the file is there.
    CatalogueReset();
    EXPECT_EQ(Text("0049"), "Elija");
}

// The code must match exactly: lower case, an empty code and a longer one starting with "ES" all
// give index 0.
TEST_F(MessagesTest, LanguageIndexAndDefault) {
    struct Case {
        const char* code;
        u16 index;
    } cases[] = {{"EN", 1}, {"ES", 2}, {"FR", 3}, {"DE", 4},
                 {"IT", 5}, {"es", 0}, {"", 0},   {"ESP", 0}};
    for (const Case& c : cases) {
        AreaSet(AREA_ENV, ENV_LANGUAGE, StrFromC(c.code));
        EXPECT_EQ(LanguageIndex(), c.index) << c.code;
    }
    // "ESP" is still stored from the last row, so the default replaces an existing value and not
    // just an empty one.
    SetDefaultLanguage();
    EXPECT_EQ(S(AreaGet(AREA_ENV, ENV_LANGUAGE)), "EN");
}

// The suffix goes before the first dot after the last backslash, so the dot in "DOC.D" is ignored
// and "A.B.C" becomes "A_es.B.C". Without a dot it goes at the end. An index with no language, 0
// or 9, leaves the name unchanged.
TEST_F(MessagesTest, LanguageFileNames) {
    struct Case {
        const char* name;
        u16 index;
        const char* expected;
    } cases[] = {
        {"HELP.HLP", 2, "HELP_es.HLP"},
        {"A.B.C", 2, "A_es.B.C"},
        {"NAME", 4, "NAME_de"},
        {"C:\\DOC.D\\HELP.HLP", 3, "C:\\DOC.D\\HELP_fr.HLP"},
        {"HELP.HLP", 0, "HELP.HLP"},
        {"HELP.HLP", 9, "HELP.HLP"},
        {"", 1, "_en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(LanguageFileName(StrFromC(c.name), c.index)), c.expected) << c.name;
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("IT"));
    // 0xffff takes the index from ENV_LANGUAGE: "IT" gives "_it", while the unknown "XX" below
    // counts as index 0 and adds nothing.
    EXPECT_EQ(S(LanguageFileName(StrLit("VLHELP.HLP"), 0xffff)), "VLHELP_it.HLP");
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("XX"));
    EXPECT_EQ(S(LanguageFileName(StrLit("VLHELP.HLP"), 0xffff)), "VLHELP.HLP");
}

}  // namespace
