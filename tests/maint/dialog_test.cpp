// dialog_test.cpp - the maintenance dialog's window: its screen closes together with it, newest
// first, however the window goes (Escape, Ok, its owner closing, a failed open), and an Accept
// opened over a maintenance dialog keeps its screen until it has read its values, so dialogs
// opened and closed over and over leave no screen behind; its button bar fits the dialog.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/modparams.h"
#include "core/strarea.h"
#include "maint/mant.h"
#include "maint_fixture.h"
#include "platform/winsys/constants.h"
#include "platform/winsys/msgbox.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "platform/winsys_fake_display.h"
#include "screen/accept.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "support/program_screen.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/uisystem.h"
#include "ui/window.h"

namespace {

class MaintDialogTest : public MaintTest {
  protected:
    void SetUp() override {
        MaintTest::SetUp();
        display.boxAnswer = ANSWER_YES;
        StartProgramScreen(&display);
        ScreenRegister();
        MaintRegister();
        ParamVariableHook.set(&VariableParameter);
    }
    void TearDown() override {
        MaintTest::TearDown();
        WsSetDisplay(nullptr);
    }
    static StrValue VariableParameter(StrValue name) { return StrCopy(StringVariable(name)); }

    // Opens the maintenance dialog of ITEMS with screen `screen`; its window.
    WinHandle Open(int screen, int columns = 26) {
        std::string text =
            "ITEMS," + std::to_string(screen) + "," + std::to_string(columns) + ",8,ITEMS";
        StatusCode status = MantDialogOpen(V(text), 0x52, -1);
        WinPump(0);
        return status == 0 ? WinTop() : 0;
    }
    static void Escape(WinHandle dialog) {
        WsSendMessage(dialog, MSG_CLOSE);
        WinPump(0);
    }
    static void Ok(WinHandle dialog) {
        WsSendMessage(dialog, MSG_COMMAND, MakeWParam(ID_OK_BUTTON, 0), 0);
        WinPump(0);
    }
    static void ExpectNoScreen(const char* after) {
        EXPECT_EQ(ScreenCount(), 0) << after;
        EXPECT_EQ(ScreenDefinitionCount(), 0) << after;
        EXPECT_EQ(WinCount(), 0) << after;
    }

    StepDisplay display;
};

TEST_F(MaintDialogTest, ScreensCloseWithTheirWindowsNewestFirst) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WinHandle dialog = Open(1);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(ScreenCount(), 1);
        Escape(dialog);
        ExpectNoScreen("Escape");

        dialog = Open(1);
        ASSERT_NE(dialog, 0u);
        Ok(dialog);
        EXPECT_FALSE(WsIsWindow(dialog));
        ExpectNoScreen("Ok");

        // One dialog over another: the top one's screen goes with it, the one below stays
        // current; then the lower one.
        WinHandle lower = Open(1);
        WinHandle upper = Open(3);
        ASSERT_NE(lower, 0u);
        ASSERT_NE(upper, 0u);
        EXPECT_EQ(ScreenCount(), 2);
        Escape(upper);
        EXPECT_EQ(ScreenCount(), 1);
        ASSERT_NE(ScreenCurrentInstance(), nullptr);
        EXPECT_EQ(ScreenCurrentInstance()->window, lower);
        Escape(lower);
        ExpectNoScreen("two dialogs");

        // An owner destroyed under its owned dialog: both screens, the newest first.
        lower = Open(1);
        upper = Open(3);
        WsDestroyWindow(lower);
        WinPump(0);
        EXPECT_FALSE(WsIsWindow(upper));
        ExpectNoScreen("owner destroyed");

        // An Accept over a maintenance dialog reads its values after its window is gone, then
        // closes its screen; the dialog's screen stays until the dialog closes.
        dialog = Open(1);
        display.steps = {[] { WsDeliverChar('7'); }, [] { WsDeliverKey({KEY_RETURN}); }};
        display.polls = 0;
        WsSetDisplay(&display);  // input starts again
        AcceptResult r = Accept(StrLit("Count"), StrLit("'Qty:':'N5':QTY"));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(S(r.values), "'    7'");
        EXPECT_EQ(ScreenCount(), 1);
        EXPECT_EQ(WinTop(), dialog);
        Escape(dialog);
        ExpectNoScreen("Accept over a dialog");

        // A dialog that cannot open leaves nothing behind.
        EXPECT_EQ(Open(2), 0u);
        ExpectNoScreen("failed open");
    }
}

// The record buttons read as buttons: a cell apart, inside the dialog, clear of its fields and
// of the "Ok" button, on dialogs of several widths and in every language the café ships (their
// captions are longer); a dialog of the screen's size has no bar.
TEST_F(MaintDialogTest, TheButtonBarFitsTheDialog) {
    const int cell = CharCell().width;
    struct Case {
        const char* language;
        int columns;
        const char* deleteCaption;
    };
    const Case cases[] = {{"", 26, "Delete"},   {"", 20, "Delete"},   {"", 23, "Delete"},
                          {"ES", 26, "Borrar"}, {"FR", 26, "Suppr."}, {"DE", 26, "L\xf6schen"},
                          {"IT", 26, "Elimina"}};
    std::string languages = FixtureApp() + "/../../../../apps/velmora/languages/";
    for (const Case& c : cases) {
        int columns = c.columns;
        SCOPED_TRACE(std::string("language '") + c.language + "', columns " +
                     std::to_string(columns));
        if (*c.language) {
            std::string file = std::string("QX_LANG_") + c.language + ".MSJ";
            std::filesystem::copy_file(languages + file, file,
                                       std::filesystem::copy_options::overwrite_existing);
            AreaSet(AREA_ENV, ENV_LANGUAGE, V(c.language));
            CatalogueReset();
        }
        WinHandle dialog = Open(1, columns);
        ASSERT_NE(dialog, 0u);
        if (columns == 26) {
            EXPECT_FALSE(WsStyle(dialog) & (STYLE_VSCROLL | STYLE_HSCROLL));
        }
        std::vector<WsRect> buttons, fields;
        std::vector<std::string> captions;
        WsRect ok{};
        for (WinHandle k : WsChildren(dialog)) {
            WsRect r = WsWindowRect(k);
            u16 id = WsId(k);
            if (id == ID_OK_BUTTON) ok = r;
            if (id >= ID_BUTTON_BAR && id < ID_OK_BUTTON) buttons.push_back(r);
            if (id >= ID_BUTTON_BAR && id < ID_OK_BUTTON) captions.push_back(WsText(k));
            if (WsClassName(k) == kEditClass) fields.push_back(r);
        }
        ASSERT_EQ(buttons.size(), 8u);
        EXPECT_NE(std::find(captions.begin(), captions.end(), c.deleteCaption), captions.end());
        ASSERT_FALSE(fields.empty());
        WsRect client = WsClientRect(dialog);
        WsPoint origin = WsClientToScreen(dialog, WsPoint{0, 0});
        auto overlap = [](const WsRect& a, const WsRect& b) {
            return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        };
        for (size_t i = 0; i < buttons.size(); ++i) {
            const WsRect& b = buttons[i];
            // Inside the cells the displays show of the client area (a window snapped to the
            // screen may lack a few pixels of its last column).
            EXPECT_GE(b.left, origin.x) << i;
            int first = (b.left - origin.x + cell / 2) / cell;  // the cell it is drawn from
            EXPECT_LE(first + (b.width() + cell - 1) / cell, (client.width() + cell - 1) / cell)
                << i;
            EXPECT_LE(b.bottom, origin.y + client.height() + cell) << i;
            EXPECT_FALSE(overlap(b, ok)) << i;
            for (const WsRect& f : fields) EXPECT_FALSE(overlap(b, f)) << i;
            for (size_t j = 0; j < buttons.size(); ++j) {
                const WsRect& o = buttons[j];
                if (j == i || o.top != b.top) continue;
                EXPECT_TRUE(o.left >= b.right + cell || b.left >= o.right + cell) << i << " " << j;
            }
            if (ok.top == b.top) {
                EXPECT_GE(ok.left, b.right + cell) << i;
            }
        }
        Escape(dialog);
    }
}

// The rows a box takes for a text, as the box breaks its lines at blanks: a line of the box
// takes no more than a word less than its width.
int BoxRows(const std::string& text, WsSize room) {
    int rows = 0;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int lines = 0;
        std::string rest = line;
        while (int(rest.size()) > room.width) {
            size_t cut = rest.rfind(' ', size_t(room.width));
            rest.erase(0, cut == std::string::npos ? size_t(room.width) : cut + 1);
            ++lines;
        }
        rows += lines + 1;
    }
    return rows;
}

// F1's text of the keys fits a box on the screen, as the box breaks its lines.
TEST_F(MaintDialogTest, TheHelpOfTheKeysFitsTheScreen) {
    WinHandle dialog = Open(1);
    ASSERT_NE(dialog, 0u);
    std::string help = S(MantDialogHelp());
    EXPECT_NE(help.find("PgUp/PgDn: Prev./Next"), std::string::npos) << help;
    EXPECT_NE(help.find("F8: Delete"), std::string::npos) << help;
    EXPECT_LE(BoxRows(help, WsBoxTextRoom()), WsBoxTextRoom().height) << help;
    Escape(dialog);
}

// The help is in the run's language as a whole: its sentences are catalogue messages, so a
// shipped catalogue leaves no English in it, on a screen without F2 (1) and with it (4, which
// has SET$); in every language it still fits the box on the screen.
TEST_F(MaintDialogTest, TheHelpIsInTheRunsLanguageAndFitsTheScreen) {
    struct Case {
        const char* language;
        const char* okAndEsc;  // a piece of message 0102
        const char* f2;        // message 0103 after "F2: "
    };
    const Case cases[] = {
        {"", "Ok saves and closes; Esc closes", "F2: restore a field"},
        {"ES", "Ok guarda y cierra; Esc cierra", "F2: restaurar un campo"},
        {"FR", "Ok enregistre et ferme\xa0; Esc ferme", "F2: r\xe9tablir un champ"},
        {"DE", "Ok speichert und schlie\xdft; Esc schlie\xdft", "F2: Feld wiederherstellen"},
        {"IT", "Ok salva e chiude; Esc chiude", "F2: ripristina un campo"},
    };
    std::string languages = FixtureApp() + "/../../../../apps/velmora/languages/";
    WsSize room = WsBoxTextRoom();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("language '") + c.language + "'");
        std::string file = std::string("QX_LANG_") + c.language + ".MSJ";
        if (*c.language) {
            std::filesystem::copy_file(languages + file, file,
                                       std::filesystem::copy_options::overwrite_existing);
            AreaSet(AREA_ENV, ENV_LANGUAGE, V(c.language));
            CatalogueReset();
        }
        for (int screen : {1, 4}) {
            SCOPED_TRACE("screen " + std::to_string(screen));
            WinHandle dialog = Open(screen);
            ASSERT_NE(dialog, 0u);
            std::string help = S(MantDialogHelp());
            EXPECT_NE(help.find(c.okAndEsc), std::string::npos) << help;
            EXPECT_EQ(help.find(c.f2) != std::string::npos, screen == 4) << help;
            if (*c.language) {
                for (const char* english : {"saves", "closes", "asking", "restore"})
                    EXPECT_EQ(help.find(english), std::string::npos) << english << ": " << help;
            }
            EXPECT_LE(BoxRows(help, room), room.height) << help;
            Escape(dialog);
            if (WinTop() != 0 && WinTop() != dialog) WsSendMessage(WinTop(), MSG_CLOSE);
            WinPump(0);
        }
        if (*c.language) std::filesystem::remove(file);
    }
}

// F2 gives a field its previous value: on a screen whose SET$ restores the values saved at an
// earlier confirmation (SCRBACK), the saved one, whatever record is shown; on a screen without,
// a blank, and its help does not offer F2.
TEST_F(MaintDialogTest, F2GivesTheValueSetRestoredOrABlank) {
    // The values buffer of screen 4: code (4), group (2), name (10), stock (4).
    ASSERT_EQ(EvaluateForStatus(StrLit("LAST$='Z9  GGSaved     0007'")), 0);
    ASSERT_EQ(S(StringVariable(StrLit("LAST$"))), "Z9  GGSaved     0007");
    struct Case {
        int screen;
        const char* name;  // field 3 after F2
    };
    const Case cases[] = {{4, "Saved     "}, {1, "          "}};
    for (const Case& c : cases) {
        SCOPED_TRACE("screen " + std::to_string(c.screen));
        WinHandle dialog = Open(c.screen);
        ASSERT_NE(dialog, 0u) << S(StatusDetail());
        ASSERT_EQ(ScreenGoField(3), 0);
        ASSERT_EQ(ScreenPutValue(VALUE_UPDATE, 3, StrLit("Typed")), 0);
        EXPECT_EQ(S(ScreenRawValue(3, BUFFER_CURRENT)), "Typed     ");
        ScreenDispatch(EVENT_RESTORE);
        EXPECT_EQ(S(ScreenRawValue(3, BUFFER_CURRENT)), c.name);
        // The help offers F2 only where it has a value to give back.
        std::string help = S(MantDialogHelp());
        EXPECT_EQ(help.find("F2: restore a field") != std::string::npos, c.screen == 4) << help;
        Escape(dialog);
        if (WinTop() != 0 && WinTop() != dialog) WsSendMessage(WinTop(), MSG_CLOSE);  // a question
        WinPump(0);
    }
}

// F9 inserts the record shown as a new one (a key already there is refused); the "New" button
// clears the fields instead, so the help names F9 by the catalogue's word for inserting.
TEST_F(MaintDialogTest, TheHelpNamesF9ByInsertingNotByTheNewButton) {
    struct Case {
        const char* language;
        const char* f9;
        const char* newButton;
    };
    const Case cases[] = {{"", "F9: Insert.", "F9: New"},
                          {"ES", "F9: Insertar.", "F9: Nuevo"},
                          {"DE", "F9: Einf\xfcgen.", "F9: Neu"}};
    std::string languages = FixtureApp() + "/../../../../apps/velmora/languages/";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("language '") + c.language + "'");
        if (*c.language) {
            std::string file = std::string("QX_LANG_") + c.language + ".MSJ";
            std::filesystem::copy_file(languages + file, file,
                                       std::filesystem::copy_options::overwrite_existing);
            AreaSet(AREA_ENV, ENV_LANGUAGE, V(c.language));
            CatalogueReset();
        }
        WinHandle dialog = Open(1);
        ASSERT_NE(dialog, 0u);
        std::string help = S(MantDialogHelp());
        EXPECT_NE(help.find(c.f9), std::string::npos) << help;
        EXPECT_EQ(help.find(c.newButton), std::string::npos) << help;
        Escape(dialog);
        if (*c.language) std::filesystem::remove(std::string("QX_LANG_") + c.language + ".MSJ");
    }
}

}  // namespace
