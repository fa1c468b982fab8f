// help_test.cpp - the About text, help files with language variants, the help page and
// help topics, all shown through the message-box hook.
#include "shell/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "core/core.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "platform/os/os.h"
#include "platform/winsys/msgbox.h"
#include "platform/winsys/queue.h"
#include "shell/cmdline.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Only the newest box is kept, since each new one overwrites text, caption and kind. Those fields
// can't show that no box came up, so a test that expects none must look at count.
struct Box {
    std::string text, caption;
    u16 kind = 0xffff;
    int count = 0;
} box;
// Returns 0 without opening a window, so a test never waits for somebody to press a button.
u16 RecordBox(StrValue text, StrValue caption, u16 kind) {
    box.text = S(text);
    box.caption = S(caption);
    box.kind = kind;
    ++box.count;
    return 0;
}

class HelpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_TRUE(folder_.Make("velmora_help_"));
        // Relative names used from here on, such as "OWN.HLP", land in the temporary folder, which
        // also serves as the data folder.
        folder_.Enter();
        const fs::path& dir = folder_.path();
        fs::create_directories(dir / "app");
        fs::create_directories(dir / "help");
        // Kept in Windows form, with backslashes, because the tests build the expected file names
        // from it.
        app_ = OsWindowsPath((dir / "app").string());
        // The first two letters matter: "VL" begins the names VLHELP.HLP and VLindex.html that the
        // tests create.
        AreaSet(AREA_ENV, ENV_APNAME, StrLit("VL0001"));
        AreaSet(AREA_ENV, ENV_APPFOLDER, V(app_));
        AreaSet(AREA_ENV, ENV_HELPFOLDER, V(OsWindowsPath((dir / "help").string())));
        // Picks the language variants, both QX_LANG_ES.MSJ and VLHELP_es.HLP.
        AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("ES"));
        // box is a global, so without this a test would start with what the one before it
        // recorded.
        box = Box{};
        MessageBoxHook.set(&RecordBox);
    }
    void TearDown() override {
        folder_.Remove();
        CatalogueReset();
        CoreShutdown();
    }
    TempFolder folder_;
    std::string app_;
};

// Every path shows in the host's own absolute form, also a program started by a relative name;
// the data folder is the one the tables are in (here the current folder).
TEST_F(HelpTest, AboutTextHoldsVersionAndFolders) {
    // The program's name is relative to the current folder: from /tmp/x it must show as
    // /tmp/bin/velmora. No such file is created, so the path has to come out without one.
    NormalizeCommandLine(StrLit("..\\bin\\velmora /RUN:Menu"));
    AreaSet(AREA_ENV, ENV_APDESCRIP, StrLit("Velmora"));
    WordSet(SV_PRECIS, 2);
    std::string about = S(AboutText());
    std::string program = (folder_.path().parent_path() / "bin" / "velmora").string();
    std::string app = (folder_.path() / "app").string();
    std::string data = folder_.path().string();
    // Each part is looked for on its own, so the order and layout of the text stay free.
    for (const std::string& part :
         {std::string("2017"), std::string("Velmora"), std::string("2.20"), std::string("ES"),
          std::string("2 decimals"), std::string("1700"), "Program: " + program,
          "Application: " + app, "Data: " + data})
        EXPECT_NE(about.find(part), std::string::npos) << part << " in " << about;
    // The folders were stored with backslashes, so one left over would be a path not turned back
    // into the host's form.
    EXPECT_EQ(about.find('\\'), std::string::npos) << about;
    EXPECT_EQ(about.find("%s"), std::string::npos);

    // A parameter that is not empty brings the About box; the empty one in HelpPageOrItsAbsence
    // leads to the help page instead.
    EXPECT_EQ(HelpModule(StrLit("x")), 0);
    EXPECT_EQ(box.caption, "About Box");
    EXPECT_EQ(box.kind, BOX_INFO);
    EXPECT_EQ(box.text, about);
}

// On the program's small screen area the box fits: a path too long for its line keeps its end
// after "…", and the home folder is "~".
TEST_F(HelpTest, AboutTextFitsTheScreenArea) {
    // The home folder is the parent of the test's folder, so the program, application and data
    // paths all lie below it and can be shortened with "~".
    setenv("HOME", folder_.path().parent_path().c_str(), 1);
    NormalizeCommandLine(StrLit("..\\bin\\velmora /RUN:Menu"));
    AreaSet(AREA_ENV, ENV_APDESCRIP, StrLit("Velmora"));
    AreaSet(AREA_ENV, ENV_APPFOLDER,
            V(OsWindowsPath((folder_.path() / "app" / "a folder of a long name").string())));
    WsSize cell = WsScreenCell();
    WsSetScreenCell(9, 26);
    WsSetScreenArea(240, 294);
    std::string about = S(AboutText());
    // The room has to be measured while the small screen is still set. The settings are then put
    // back before the first assertion, so that a failing ASSERT, which leaves the test at once,
    // can't pass them on to other tests.
    WsSize room = WsBoxTextRoom();
    WsSetScreenArea(0, 0);
    WsSetScreenCell(cell.width, cell.height);
    unsetenv("HOME");
    std::vector<std::string> lines;
    std::stringstream in(about);
    int rows = 0;  // as the box shows them, a long line broken in two
    for (std::string line; std::getline(in, line);) {
        // getline cuts at the line feed only; the carriage return left behind would count as one
        // more character of width.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Division rounded up: with a width of 20, a line of 20 characters gives (20 + 19) / 20 =
        // 1 row and one of 21 gives 2.
        rows += (int(line.size()) + room.width - 1) / room.width;
        lines.push_back(line);
    }
    EXPECT_EQ(room.height, 7);  // the box and its button fit the 294 pixels
    EXPECT_LE(rows, room.height) << about;
    ASSERT_EQ(lines.size(), 6u) << about;
    std::string mine = "~/" + folder_.path().filename().string();
    struct Case {
        std::string label, path;
        // True where the path must be short enough to stand unchanged, false where its start must
        // have been cut off.
        bool whole;
    };
    const Case cases[] = {{"Program: ", "~/bin/velmora", true},
                          {"Application: ", mine + "/app/a folder of a long name", false},
                          {"Data: ", mine, false}};
    for (size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        // The three paths are the last of the six lines, in the order of the cases.
        const std::string& line = lines[3 + i];
        EXPECT_LE(int(line.size()), room.width) << line;
        // rfind with position 0 can match at the very start only, so this asks whether the line
        // begins with the label.
        ASSERT_EQ(line.rfind(c.label, 0), 0u) << line;
        std::string shown = line.substr(c.label.size());
        if (c.whole) {
            EXPECT_EQ(shown, c.path);
            continue;
        }
        // The ellipsis is a single byte in the Windows code page, so substr(1) takes off all of
        // it.
        ASSERT_EQ(shown[0], '\x85') << line;  // "…" and the end of the path
        std::string tail = shown.substr(1);
        // Keeps a cut that leaves next to nothing of the path from passing.
        EXPECT_GE(tail.size(), 8u) << line;
        EXPECT_EQ(c.path.substr(c.path.size() - tail.size()), tail) << line;
    }
}

TEST_F(HelpTest, AboutTextFromALanguageFileIsNotAFormat) {
    // A printf would take %n as an order to write through an argument. Here "%n%x" must stay as
    // plain text, the first %s becomes 2017, and %i is filled with 2.20 although it is not a %s.
    WriteFile("QX_LANG_ES.MSJ",
              "0075 Acerca de\r\n0076 %n%x %s %d%% %i %s %s %s %s %s %s %s %s %s\r\n");
    std::string about = S(AboutText());
    EXPECT_EQ(about.rfind("%n%x 2017 ", 0), 0u) << about;
    EXPECT_NE(about.find("% 2.20"), std::string::npos) << about;
}

TEST_F(HelpTest, HelpFileNameAndLanguageVariant) {
    EXPECT_EQ(S(HelpFile(StrLit(""))), "");
    WriteFile(folder_.path() / "help" / "VLHELP_es.HLP", "01 Title\r\n");
    // Dropping the three letters of "app" leaves the parent folder with its closing backslash, to
    // which the help folder's name is added.
    EXPECT_EQ(S(HelpFile(StrLit(""))), app_.substr(0, app_.size() - 3) + "help\\VLHELP_es.HLP");
    WriteFile(folder_.path() / "app" / "VLHELP.HLP", "01 Title\r\n");
    // The plain file in the application folder goes before the language variant, which is still
    // there in the help folder.
    EXPECT_EQ(S(HelpFile(StrLit(""))), app_ + "\\VLHELP.HLP");
    WriteFile("OWN.HLP", "01 Own\r\n");  // found here: completed with the current folder
    EXPECT_EQ(S(HelpFile(StrLit("OWN.HLP"))), S(CurrentFolder()) + "\\OWN.HLP");
}

TEST_F(HelpTest, HelpPageOrItsAbsence) {
    EXPECT_EQ(S(HelpTarget()), "");
    EXPECT_EQ(HelpModule(StrLit("")), 0);
    EXPECT_EQ(box.caption, "Help Pages");
    EXPECT_EQ(box.text, "Help Page not defined\r\n");

    WriteFile(folder_.path() / "app" / "index.html", "<html></html>");
    EXPECT_EQ(S(HelpTarget()), "\"" + app_ + "\\index.html\"");
    WriteFile(folder_.path() / "app" / "VLindex.html", "<html></html>");
    // index.html still exists, so this shows that the name with the application's prefix is
    // preferred.
    EXPECT_EQ(S(HelpTarget()), "\"" + app_ + "\\VLindex.html\"");
    // The caption and text of the earlier box remain, so the count is what can prove that no new
    // box appears.
    box.count = 0;
    EXPECT_EQ(HelpModule(StrLit("")), 0);  // handed to the child-process service, no box
    EXPECT_EQ(box.count, 0);

    // With a site set, the part after the colon becomes the last piece of the address, and the
    // local VLindex.html is passed over.
    AreaSet(AREA_ENV, ENV_APNAME, StrLit("VL0001:orders"));
    SetHelpSite(StrLit("https://help.example/velmora"));
    EXPECT_EQ(S(HelpTarget()), "\"https://help.example/velmora/orders\"");
}

TEST_F(HelpTest, HelpTopics) {
    WriteFile(folder_.path() / "app" / "VLHELP.HLP",
              "07 Orders\r\n07 Press + to add a line.\r\n07 OK saves it.\r\n08 Other\r\n"
              "0250 Backups\r\n0250 Made every night.\r\n");
    // Topics match by value, not by their digits: "7" finds the lines marked 07 and "250" those
    // marked 0250. A topic's first line gives the caption and the others the text, joined by line
    // ends with none after the last.
    EXPECT_EQ(HelpTopic(StrLit(""), StrLit("7")), 0);
    EXPECT_EQ(box.caption, "Orders");
    EXPECT_EQ(box.text, "Press + to add a line.\r\nOK saves it.");
    EXPECT_EQ(HelpTopic(StrLit("VLHELP.HLP"), StrLit("250")), 0);
    EXPECT_EQ(box.caption, "Backups");
    EXPECT_EQ(box.text, "Made every night.");
    EXPECT_EQ(HelpTopic(StrLit(""), StrLit("9")), 164);
    // The same status as for an unknown topic: a named file that is missing is not replaced by
    // VLHELP.HLP, which does hold topic 7.
    EXPECT_EQ(HelpTopic(StrLit("NOHELP.HLP"), StrLit("7")), 164);
}

}  // namespace
