// cmdline_test.cpp - command-line normalization and option reading by name and number.
#include "shell/cmdline.h"

#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "support/str_text.h"

namespace {

// Each case feeds a raw command line to NormalizeCommandLine, which stores the result in the
// environment area, and then reads options back from that stored text by number or by name. The
// line is thus shared state: a new call of Line replaces it for every later lookup. The runtime is
// reset before each case and shut down after it, so no line carries over from one case to the
// next.
class CmdlineTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(RuntimeReset(), 0); }
    void TearDown() override { CoreShutdown(); }
    // The assertion stops just this helper when it fails; the calling test goes on with its next
    // statement.
    void Line(const char* text) { ASSERT_EQ(NormalizeCommandLine(StrFromC(text)), 0); }
};

TEST_F(CmdlineTest, Normalization) {
    struct Case {
        const char* given;
        const char* expected;
    } cases[] = {
        {"prog.exe   -APNAME:VL0001  --RUN:Menu", "prog.exe /APNAME:VL0001 /RUN:Menu"},
        {"   prog   ", "prog"},
        {"", ""},
        {"prog 'a  b'   -X", "prog 'a  b' /X"},            // blanks inside quotes stay
        {"prog \"x -y --z\" -w", "prog \"x -y --z\" /w"},  // dashes inside quotes stay
        {"prog ---X", "prog /-X"},
        {"prog a-b /c", "prog a-b /c"},        // only a dash after a blank
        {"prog 'open  -x", "prog 'open  -x"},  // an unclosed quote hides the rest
        {"prog /A:1    /B:2", "prog /A:1 /B:2"},
    };
    // One or two dashes after a blank become a single slash, so "---X" keeps its third dash and
    // gives "/-X". Runs of blanks shrink to one outside quotes.
    for (const Case& c : cases) {
        Line(c.given);
        EXPECT_EQ(S(CommandLine()), c.expected) << c.given;
        EXPECT_EQ(S(AreaGet(AREA_ENV, ENV_COMMANDLINE)), c.expected);
    }
}

// A colon or an equals sign may separate name and value. An unquoted value comes back in upper
// case and a quoted one as typed without its quotes, so paths with blanks or small letters need
// quotes. A comma does not end a value. Numbers outside 1 to 19 give an empty text.
TEST_F(CmdlineTest, OptionValues) {
    struct Case {
        const char* line;
        u16 option;
        const char* expected;
    } cases[] = {
        {"prog /apname:vl0001", OPT_APNAME, "VL0001"},
        {"prog /APNAME:'vl0001'", OPT_APNAME, "vl0001"},
        {"prog -RUN=Menu,1", OPT_RUN, "MENU,1"},
        {"prog --RUN=Menu,1", OPT_RUN, "MENU,1"},
        {"prog /XRUN:A", OPT_RUN, ""},  // the key must follow a blank, ":", "&" or "/"
        {"prog /TRACE:256 /MODE:admin", OPT_TRACE, "256"},
        {"prog /TRACE:256 /MODE:admin", OPT_MODE, "ADMIN"},
        {"prog /run:Menu", OPT_RUN, "MENU"},  // a lower-case name is found by the retry
        {"prog /DPATH:\"C:\\My Apps\"", OPT_DPATH, "C:\\My Apps"},
        {"prog", OPT_APNAME, ""},
        {"prog /APNAME:X", 0, ""},
        {"prog /APNAME:X", 20, ""},
    };
    for (const Case& c : cases) {
        Line(c.line);
        EXPECT_EQ(S(OptionValue(c.option)), c.expected) << c.line << " option " << c.option;
    }
}

// The lookup works in both directions: "apname" finds /APNAME and "CUSTOM" finds /custom. An
// unknown or empty name gives an empty text instead of a failure.
TEST_F(CmdlineTest, OptionByNameRetriesTheOtherCase) {
    Line("prog /APNAME:x /custom:y");
    EXPECT_EQ(S(OptionByName(StrLit("apname"))), "X");
    EXPECT_EQ(S(OptionByName(StrLit("CUSTOM"))), "Y");
    EXPECT_EQ(S(OptionByName(StrLit("custom"))), "Y");
    EXPECT_EQ(S(OptionByName(StrLit("MISSING"))), "");
    EXPECT_EQ(S(OptionByName(StrLit(""))), "");
}

TEST_F(CmdlineTest, NamesChoicesAndRawValues) {
    EXPECT_EQ(S(OptionName(1)), "?;HELP");
    EXPECT_EQ(S(OptionName(OPT_RUN)), "RUN");
    EXPECT_EQ(S(OptionName(OPT_PASSW)), "PASSW");
    EXPECT_EQ(S(OptionName(0)), "");
    EXPECT_EQ(S(OptionName(20)), "");

    Line("prog /MODE:prntofile /RUN:Menu,1");
    // The answer is the position in the list counted from 1, compared with the upper-case value; 0
    // stands for an option that is not on the line.
    EXPECT_EQ(OptionChoice(OPT_MODE, StrLit("ADMIN,PRNTOFILE")), 2);
    EXPECT_EQ(OptionChoice(OPT_APNAME, StrLit("ADMIN,PRNTOFILE")), 0);
    EXPECT_EQ(S(OptionRaw(OPT_RUN)), "Menu,1");  // case kept for module names
    // OptionRaw tells an absent option apart by an undefined value, where OptionValue gives an
    // empty text.
    EXPECT_FALSE(OptionRaw(OPT_APNAME).defined());
}

TEST_F(CmdlineTest, EveryOptionByItsNumber) {
    const char* names[] = {"?;HELP", "APNAME", "APSTART",  "DPATH",  "SCRWID", "SCRHIG", "INPUT",
                           "OUTPUT", "FILE",   "INDEX",    "DEVICE", "RUN",    "MODE",   "TRACE",
                           "CONFIG", "HOST",   "DATABASE", "USER",   "PASSW"};
    const u16 numbers[] = {OPT_HELP,   OPT_APNAME,   OPT_APSTART, OPT_DPATH, OPT_SCRWID,
                           OPT_SCRHIG, OPT_INPUT,    OPT_OUTPUT,  OPT_FILE,  OPT_INDEX,
                           OPT_DEVICE, OPT_RUN,      OPT_MODE,    OPT_TRACE, OPT_CONFIG,
                           OPT_HOST,   OPT_DATABASE, OPT_USER,    OPT_PASSW};
    std::string line = "prog";
    // Starts at 2 because option 1 has two names joined by a semicolon and so cannot be written as
    // one key. The line becomes "prog /APNAME:v2 /APSTART:v3" and so on, which ties each value to
    // its number.
    for (u16 n = 2; n <= 19; ++n)
        line += std::string(" /") + names[n - 1] + ":v" + std::to_string(n);
    Line(line.c_str());
    for (u16 n = 1; n <= 19; ++n) {
        // Pins the constants to the positions in the name table; inserting an option in the middle
        // would shift all later ones and fail here.
        EXPECT_EQ(numbers[n - 1], n) << names[n - 1];
        EXPECT_EQ(S(OptionName(n)), names[n - 1]) << n;
        std::string expected = n == 1 ? "" : "V" + std::to_string(n);
        EXPECT_EQ(S(OptionValue(n)), expected) << names[n - 1];
    }
}

}  // namespace
