// reset_test.cpp - RuntimeReset brings every layer linked into the program back to its start:
// hooks of every kind, the dictionary, application function names, clock and date overrides,
// the help site, and the display with its script failure handler.
#include "core/reset.h"

#include <gtest/gtest.h>

#include "core/status.h"
#include "core/strvalue.h"
#include "data/dictionary.h"
#include "expr/fieldref.h"
#include "expr/functions.h"
#include "expr/providers.h"
#include "expr/times.h"
#include "formats/calendar.h"
#include "platform/display/display.h"
#include "proc/procedure.h"
#include "shell/framework.h"
#include "shell/help.h"
#include "shell/modules.h"
#include "support/str_text.h"
#include "ui/uisystem.h"

namespace {

u16 Box(StrValue, StrValue, u16) {
    return BOX_ANSWER_OK;
}
StatusCode Statement(u16, u16, const u16*, const i16*, const StrValue*) {
    return 0;
}
StatusCode Handler(ModuleCode, StrValue) {
    return 0;
}
u16 Current() {
    return 3;
}

TEST(RuntimeResetTest, EveryLayerStartsAgain) {
    ASSERT_EQ(RuntimeReset(), 0);
    MessageBoxHook.set(&Box);
    StatementHandlers[5].set(&Statement);
    ModuleHandlerHook.set(&Handler);
    WinScreenHooks.current.set(&Current);
    FrameworkServices.closeDataFiles.set(&DictLoadApplication);
    ProcRegister();
    ASSERT_EQ(RegisterFunctionName(FN_APP_FIRST, StrLit("MYFN")), 0);
    ASSERT_EQ(DictAddFile(1, StrLit("items"), StrLit("")), 0);
    CalendarSetToday(20240315);
    TimeSetNow(1000);
    SetHelpSite(StrLit("https://elsewhere.example"));
    std::string site = S(HelpSite());
    std::string error;
    ASSERT_TRUE(DisplaySelect("HEADLESS", "", &error)) << error;
    ScriptRunner::SetFailureHandler([](const std::string&) {});

    ASSERT_EQ(RuntimeReset(), 0);
    EXPECT_FALSE(MessageBoxHook);
    EXPECT_FALSE(StatementHandlers[5]);
    EXPECT_FALSE(ModuleHandlerHook);
    EXPECT_FALSE(WinScreenHooks.current);
    EXPECT_FALSE(FrameworkServices.closeDataFiles);
    EXPECT_FALSE(ProcedureRunnerHook);
    EXPECT_EQ(S(FunctionName(FN_APP_FIRST)), "");
    EXPECT_EQ(DictFileCount(), 0);
    EXPECT_NE(CalendarToday(), 20240315);
    EXPECT_NE(TimeNow(), 1000);
    EXPECT_NE(S(HelpSite()), site);
    EXPECT_EQ(DisplayCurrent(), nullptr);
    EXPECT_EQ(WsCurrentDisplay(), nullptr);
    // No handler left: a failed script command ends the run, as in the program.
    EXPECT_EXIT(ScriptRunner::Fail("gone"), testing::ExitedWithCode(1), "script failed: gone");
}

}  // namespace
