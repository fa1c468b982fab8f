// accept_test.cpp - Accept dialogs run on a scripted display: typing and navigation, Ok,
// Escape and Ctrl+End, refusals, dependent fields, limits labels and conditions, remembered
// answers and passwords, scripted input, option check boxes, bad specifications and the
// AcceptRun module.
#include "screen/accept.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/tempstack.h"
#include "data/dictionary.h"
#include "platform/winsys/controls.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen.h"
#include "screen/screen_fixture.h"
#include "screen/screenset.h"
#include "support/eval_text.h"
#include "ui/window.h"

namespace {

using Step = std::function<void()>;

Step Type(const std::string& text) {
    return [text] {
        for (char c : text) WsDeliverChar(static_cast<u8>(c));
    };
}
Step Key(u16 vk, bool shift = false, bool ctrl = false) {
    return [=] { WsDeliverKey(WsKeyInput{vk, shift, ctrl}); };
}

struct Outcome {
    StatusCode status = 0;
    std::string values, conditions;
    u16 lastKey = 0;
};

class AcceptTest : public ScreenTest {
  protected:
    // Runs an Accept whose user does `steps`, one per look for input.
    Outcome Run(const std::string& text, std::vector<Step> steps, const std::string& title = "") {
        display.steps = std::move(steps);
        display.polls = 0;
        WsSetDisplay(&display);  // input starts again
        TempMarkT mark = TempMark();
        AcceptResult r = Accept(V(title), V(text));
        Outcome o{r.status, S(r.values), S(r.conditions), r.lastKey};
        TempRelease(mark);
        return o;
    }
    // A step that looks at the dialog while it is open.
    static Step Look(std::function<void()> check) { return check; }
    static WinHandle Control(u16 n) { return ScreenGetField(n).control; }
    static std::string ControlText(u16 n) { return WsText(Control(n)); }
    static std::string Slot(u16 slot) { return S(AreaGet(AREA_SYSTEM, slot)); }
};

const char* kQtyName = "'Qty:':'N5':QTY,'Name:':'A10':NAME$";

TEST_F(AcceptTest, TypedValuesAreAssignedAndReturnedQuoted) {
    std::string label;
    Outcome o = Run(kQtyName,
                    {Type("12"), Key(KEY_RETURN),
                     Look([&] { label = WsText(WsChildById(WinTop(), 4000 + 2 * 24 + 0)); }),
                     Type("Bob"), Key(KEY_RETURN)},
                    "Title");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.values, "'   12','Bob'");
    EXPECT_EQ(o.conditions, "");
    EXPECT_EQ(o.lastKey, KEYCLASS_ENTER);
    EXPECT_EQ(label, "Name:");  // row 2, column 0 of the 24 columns of the dialog's layout
    EXPECT_EQ(EvalText("QTY"), "12");
    EXPECT_EQ(EvalText("NAME$"), "'Bob       '");
    EXPECT_EQ(Slot(SYS_ACCEPT_TEXT), kQtyName);
    EXPECT_EQ(Slot(SYS_ACCEPT_VALUES), "'   12','Bob'");
    EXPECT_EQ(WinCount(), 0);  // the dialog is gone, its screen closed
    EXPECT_EQ(ScreenCount(), 0);
    EXPECT_EQ(ScreenDefinitionCount(), 0);
}

TEST_F(AcceptTest, EscapeCancelsAndTheSameTextProposesThePreviousAnswers) {
    Run(kQtyName, {Type("7"), Key(KEY_TAB), Type("Ann"), Key(KEY_TAB)});
    EXPECT_EQ(EvalText("QTY"), "7");
    std::string first, second;
    Outcome o = Run(kQtyName, {Look([&] {
                                   first = ControlText(1);
                                   second = ControlText(2);
                               }),
                               Type("99"), Key(KEY_ESCAPE)});
    EXPECT_EQ(first, "    7");
    EXPECT_EQ(second, "Ann");
    EXPECT_EQ(o.status, USERCANCELED);
    EXPECT_EQ(o.values, "");
    EXPECT_EQ(EvalText("QTY"), "7");                      // nothing assigned
    EXPECT_EQ(Slot(SYS_ACCEPT_VALUES), "'    7','Ann'");  // the remembered answers stay
    EXPECT_EQ(Slot(SYS_CONDITIONS), "");
    // Closing the window with its own Escape cancels as well; another text forgets.
    Outcome closed = Run(kQtyName, {Look([] { WsSetFocus(WinTop()); }), Key(KEY_ESCAPE)});
    EXPECT_EQ(closed.status, USERCANCELED);
    Run("'Other:':'A2'", {Key(KEY_ESCAPE)});
    EXPECT_EQ(Slot(SYS_ACCEPT_VALUES), "");
}

TEST_F(AcceptTest, NavigationKeysAndTheRestoreKey) {
    std::vector<u16> fields;
    auto note = [&] { fields.push_back(ScreenCurrentInstance()->currentField); };
    std::string restored = "?";
    Outcome o =
        Run("'A:':'A3':A$,'B:':'A3':B$,'C:':'A3':C$",
            {Look(note), Key(KEY_TAB), Look(note), Key(KEY_DOWN), Look(note), Key(KEY_TAB, true),
             Look(note), Key(KEY_UP), Look(note), Look([] {
                 ScreenInstance* inst = ScreenCurrentInstance();
                 std::memcpy(inst->values + ScreenCurrentDefinition()->valueLength, "old", 3);
             }),
             Type("new"), Key(KEY_F1 + 1), Look([&] { restored = ControlText(1); }),
             Key(KEY_END, false, true)});
    EXPECT_EQ(fields, (std::vector<u16>{1, 2, 3, 2, 1}));
    EXPECT_EQ(restored, "old");
    EXPECT_EQ(o.status, 0);  // Ctrl+End accepts
    EXPECT_EQ(o.values, "'old','',''");
    EXPECT_EQ(o.lastKey, KEYCLASS_ENTER);  // Ok leaves the last key as Enter
}

TEST_F(AcceptTest, AlarmRefusalShowsItsMessageOnceAndKeepsTheCursor) {
    u16 field = 0;
    Outcome o =
        Run("'Qty:':'N3','Note:':'A4' /FD$=\"_Q#,_N$\":ALARM$=\"'Quantity required';_Q#>0\"",
            {Key(KEY_RETURN), Look([&] { field = ScreenCurrentInstance()->currentField; }),
             Type("3"), Key(KEY_RETURN), Key(KEY_RETURN)});
    ASSERT_EQ(display.boxes.size(), 1u);
    EXPECT_NE(display.boxes[0].find("Quantity required"), std::string::npos);
    EXPECT_EQ(field, 1);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.values, "'  3',''");
}

// A click into another field while the field being left is refused: the notice is shown once,
// as a box the user closes, and the cursor is back in the refused field. (Closing the box
// used to give the focus back to the clicked field, which checked again and opened the next
// box: the user could never get out.)
TEST_F(AcceptTest, ClickIntoAnotherFieldIsRefusedOnce) {
    class OpenBoxes : public BoxDisplay {
      public:
        std::optional<int> AnswerBox(const WsBoxRequest& box) override {
            boxes.push_back(box.caption + ": " + box.text);
            return std::nullopt;  // shown: the user answers it with a key
        }
    } open;
    auto click = [](u16 n) {
        return [n] {
            WsRect r = WsWindowRect(Control(n));
            WsPoint at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            WsDeliverMouse(WsMouseAction::Down, at);
            WsDeliverMouse(WsMouseAction::Up, at);
        };
    };
    bool focusBack = false;
    size_t boxesAfterAnswer = 0;
    open.steps = {click(2),
                  Key(KEY_RETURN),
                  Look([&] {
                      focusBack = WsFocus() == Control(1);
                      boxesAfterAnswer = open.boxes.size();
                  }),
                  Type("3"),
                  Key(KEY_RETURN),
                  Key(KEY_RETURN),
                  [] { WsPostQuit(0, 0); }};  // ends a run that would wait for more
    WsSetDisplay(&open);
    TempMarkT mark = TempMark();
    AcceptResult r =
        Accept(V(""), V("'Qty:':'N3','Note:':'A4' /FD$=\"_Q#,_N$\":ALARM$=\"'Needed';_Q#>0\""));
    EXPECT_EQ(boxesAfterAnswer, 1u);
    ASSERT_FALSE(open.boxes.empty());
    EXPECT_NE(open.boxes[0].find("Needed"), std::string::npos);
    EXPECT_TRUE(focusBack);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(S(r.values), "'  3',''");
    TempRelease(mark);
}
TEST_F(AcceptTest, DependentFieldsAreRecomputed) {
    const char* text =
        "'Kgs:':'26':,'Tot:':'26' /ASSIGN$=\"0,_SCRF1#+_SCRF2#\":_SCRF1#$=\"_SCRF2#,_SCRF1#\":"
        "NOEDIT$=\"_SCRF2#\"";
    std::string total, labelKgs;
    i32 labelRight = 0, fieldLeft = 0;
    Outcome o = Run(text, {Look([&] {
                               WinHandle w = WinTop();
                               WinHandle label = WsChildById(w, 4000 + 1 * 24 + 0);
                               labelKgs = WsText(label);
                               labelRight = WsWindowRect(label).right;
                               fieldLeft = WsWindowRect(Control(1)).left + 9 / 4;
                           }),
                           Type("5"), Key(KEY_TAB)});
    EXPECT_EQ(labelKgs, "Kgs:");
    EXPECT_EQ(labelRight, fieldLeft);  // the label ends where the field's column begins
    // Field 2 is read-only, so Tab on field 1 completes the form.
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.values, "'  0.00','  5.00'");
}

TEST_F(AcceptTest, LimitsLabelsAndConditions) {
    ASSERT_EQ(DictAddFile(1, V("A"), V("")), 0);
    ASSERT_EQ(DictAddField(V("X"), 2, 'A'), 0);
    ASSERT_EQ(DictAddFile(2, V("B"), V("")), 0);
    ASSERT_EQ(DictAddField(V("X"), 2, 'A'), 0);
    ASSERT_EQ(DictAddFile(3, V("PRODUCTS"), V("")), 0);
    ASSERT_EQ(DictAddField(V("CODE"), 4, 'A'), 0);
    ASSERT_EQ(DictAddField(V("PRICE"), 7, '2'), 0);
    std::vector<std::string> labels;
    auto read = [&] {
        for (WinHandle c : WsChildren(WinTop()))
            if (WsClassName(c) == "STATIC") labels.push_back(WsText(c));
    };
    Outcome o =
        Run("PRICE{3}>=,PRICE{3}<=,CODE{3}==", {Look(read), Type("10"), Key(KEY_RETURN), Type("20"),
                                                Key(KEY_RETURN), Type("ab"), Key(KEY_RETURN)});
    EXPECT_EQ(labels,
              (std::vector<std::string>{"PRICE(From):", "PRICE(To)  :", "CODE(Equal to):"}));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.values, "'  10.00','  20.00','ab'");
    EXPECT_EQ(o.conditions, "PRICE{3}>=10.00&&PRICE{3}<=20.00&&CODE{3}=='ab  '");
    EXPECT_EQ(Slot(SYS_CONDITIONS), o.conditions);
    // Without operators the first two fields are the range; empty values add no condition.
    labels.clear();
    o = Run("PRICE{3},PRICE{3},CODE{3}", {Look(read), Type("5"), Key(KEY_END, false, true)});
    EXPECT_EQ(labels, (std::vector<std::string>{"PRICE(From):", "PRICE(To)  :", "CODE:"}));
    EXPECT_EQ(o.conditions, "");
    // A reference that does not resolve stops the dialog before it opens.
    o = Run("NAME{9}", {});
    EXPECT_EQ(o.status, FILEOUTBOUND);
    o = Run("NOPE{3}", {});
    EXPECT_EQ(o.status, SINTAXERROR);
    EXPECT_EQ(WinCount(), 0);
    EXPECT_EQ(ScreenCount(), 0);
}

TEST_F(AcceptTest, BadSpecificationsEndBeforeTheDialog) {
    struct Case {
        const char* text;
        StatusCode status;
    } cases[] = {
        {"NAME", SINTAXERROR},               // one part must be a field reference
        {"'X:':''", SINTAXERROR},            // no type
        {"'X:':1/'a'", TYPEMISMATCH},        // the type expression fails
        {"'X:':'N5'::1/'a'", TYPEMISMATCH},  // the initial value fails
        {"'X:':'N2'::12345", DATAOUTBOUND},  // the initial value does not fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Run(c.text, {}).status, c.status);
        EXPECT_EQ(WinCount(), 0);
        EXPECT_EQ(ScreenCount(), 0);
    }
    // More than five parts: no type, a field of width 0; semicolons read as colons.
    Outcome o = Run("'A:':'A3':::::x,'B;':'A2'", {Key(KEY_END, false, true)});
    EXPECT_EQ(o.status, 0);
}

TEST_F(AcceptTest, SemicolonsStandForColonsWhenThereIsNoColon) {
    std::vector<std::string> seen;
    auto look = [&] {
        ScreenDefinition* def = ScreenCurrentDefinition();
        std::string s;
        for (u16 n = 0; n < def->fieldCount; ++n)
            s += std::string(1, def->fields[n].type) + std::to_string(def->fields[n].storageWidth) +
                 "@" + std::to_string(def->fields[n].column) + " ";
        seen.push_back(s);
    };
    Run("'Kgs';'26';,'Total';'A3'", {Look(look), Key(KEY_ESCAPE)});
    Run("'Kgs':'26':,'Total':'A3'", {Look(look), Key(KEY_ESCAPE)});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "26@5 A3@5 ");
    EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(AcceptTest, PasswordsAreShownMaskedAndNeverRemembered) {
    std::string shown, proposed = "?";
    Outcome o = Run("'User:':'A8':USR$,'Pwd:':'P8':PW$",
                    {Type("ann"), Key(KEY_TAB), Type("secret"),
                     Look([&] { shown = WsDescribe(Control(2)).text; }), Key(KEY_TAB)});
    EXPECT_EQ(shown, "******");
    EXPECT_EQ(o.values, "'ann','secret'");
    EXPECT_EQ(EvalText("PW$"), "'secret  '");
    EXPECT_EQ(Slot(SYS_ACCEPT_VALUES), "'ann',''");
    Run("'User:':'A8':USR$,'Pwd:':'P8':PW$",
        {Look([&] { proposed = ControlText(2); }), Key(KEY_ESCAPE)});
    EXPECT_EQ(proposed, "");
}

TEST_F(AcceptTest, ScriptedInputAnswersWithoutADialog) {
    WriteFile("answers.txt", "'4','Tea'\r\n\r\n");
    u16 slot = FileOpen(StrLit("answers.txt"), FILE_READONLY);
    ASSERT_LT(slot, FILE_SLOTS);
    WordSet(SV_INHND, static_cast<i16>(slot));
    Outcome o = Run(kQtyName, {});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.values, "'4','Tea'");
    EXPECT_EQ(WinCount(), 0);
    // An empty line shows the dialog after all.
    o = Run(kQtyName, {Key(KEY_ESCAPE)});
    EXPECT_EQ(o.status, USERCANCELED);
    FileClose(slot);
}

TEST_F(AcceptTest, OptionCheckBoxesSetTheBitsOfAConditionWord) {
    WordSet(SV_AUXSTAT, AUXSTAT_CHECKBOXES);
    WordSet(SV_USER01, 5);  // A and C
    display.steps = {Key(KEY_SPACE),  Key(KEY_RETURN), Key(KEY_SPACE),
                     Key(KEY_RETURN), Key(KEY_SPACE),  Key(KEY_RETURN)};
    WsSetDisplay(&display);
    EXPECT_EQ(AcceptOptions(StrLit("Options"), StrLit("A,B,C"), SV_USER01), 0);
    EXPECT_EQ(WordGet(SV_USER01), 2);  // A off, B on, C off: the last toggle counts too
    display.steps = {Key(KEY_SPACE), Key(KEY_ESCAPE)};
    display.polls = 0;
    WsSetDisplay(&display);
    EXPECT_EQ(AcceptOptions(StrLit("Options"), StrLit("A,B,C"), SV_USER01), USERCANCELED);
    EXPECT_EQ(WordGet(SV_USER01), 2);
}

StatusCode gFinishResult = 0;
std::string gFinishSeen;
StatusCode RecordFinish(u16 kind) {
    gFinishSeen = std::to_string(kind) + " " + S(AreaGet(AREA_SYSTEM, SYS_ACCEPT_VALUES));
    return gFinishResult;
}

TEST_F(AcceptTest, AcceptRunModule) {
    WriteLines("RUN.PPN",
               {"01 ACBOUND$=\"'Qty:':'N3':Q\"", "01 WINNAME$=Quantity", "01 ACCEPT_PRC%=5",
                "02 WINNAME$=Nothing to ask", "03 ACBOUND$=\"'Qty:':'N3':Q\""});
    OrderFinishHook.set(RecordFinish);
    gFinishResult = 77;
    std::string title;
    display.steps = {[&] { title = WsText(WinTop()); }, Type("8"), Key(KEY_RETURN)};
    WsSetDisplay(&display);
    EXPECT_EQ(AcceptRun(StrLit("RUN.PPN,1"), -1), 77);
    EXPECT_EQ(title, "Quantity");
    EXPECT_EQ(gFinishSeen, "25 '  8'");
    EXPECT_EQ(AreaCount(AREA_PARAMSETS), 0);
    // The handler given by the caller wins; a cancelled run calls none and is no failure.
    display.steps = {Key(KEY_ESCAPE)};
    display.polls = 0;
    WsSetDisplay(&display);
    gFinishSeen.clear();
    EXPECT_EQ(AcceptRun(StrLit("RUN.PPN,1"), 5), 0);
    EXPECT_EQ(gFinishSeen, "");
    struct Case {
        const char* call;
        StatusCode status;
        const char* detail;
    } cases[] = {
        {"RUN.PPN,2", BADINPUTDATA, "ACBOUND$"},
        {"RUN,4", 0, ""},  // no record 4: nothing to run
        {"MISSING.PPN,1", FILENOTFOUND, "MISSING.PPN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        StatusDetailClear();
        EXPECT_EQ(AcceptRun(StrFromC(c.call), -1), c.status);
        EXPECT_EQ(S(StatusDetail()), c.detail);
    }
    // Accepted without ACCEPT_PRC%: the handler it needs is missing.
    display.steps = {Key(KEY_RETURN)};
    display.polls = 0;
    WsSetDisplay(&display);
    StatusDetailClear();
    EXPECT_EQ(MantDialogOpen(StrLit("RUN.PPN,3"), 0x52, -1), BADINPUTDATA);
    EXPECT_EQ(S(StatusDetail()), "ACCEPT_PRC%");
}

}  // namespace
