// modules_test.cpp - the optional back-ends are modules loaded when first used: a headless
// start maps none of their libraries, and a module that is missing or cannot be loaded is
// refused with its reason as a missing back-end is (the display choice falls back, printing
// answers 148 and says why). Looked at again after a reset, never before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "platform/display/display.h"
#include "platform/os/os.h"
#include "platform/print/print.h"
#include "platform/print/print_internal.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// The back-end libraries this process has mapped, one a line.
std::string MappedBackendLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::string line, found;
    while (std::getline(maps, line)) {
        for (const char* library : {"libSDL2", "libncurses", "libcups", "libcairo", "libpng",
                                    "velmora-display-", "velmora-print-"}) {
            if (line.find(library) != std::string::npos) found += line + "\n";
        }
    }
    return found;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ModulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Make("velmora-modules-"));
        RuntimeReset();
    }
    void TearDown() override {
        DisplayShutdown();
        OsSetModuleFolder("");
        RuntimeReset();
        unsetenv("DISPLAY");
    }
    // Modules are looked for in the test's folder, which holds none until one is put there.
    void UseFolder() {
        OsSetModuleFolder(folder.path().string());
        RuntimeReset();
    }
    // A file under a module's name that is no module.
    void PutBroken(const std::string& module) { WriteFile(folder.Host(module), "not a module\n"); }
    TempFolder folder;
};

TEST_F(ModulesTest, AHeadlessStartMapsNoBackEndLibrary) {
    std::string error;
    ASSERT_TRUE(DisplaySelect("HEADLESS", "", &error)) << error;
    EXPECT_EQ(MappedBackendLibraries(), "");
}

TEST_F(ModulesTest, DisplayModulesMissingOrBrokenAreRefusedAndTheChoiceFallsBack) {
    UseFolder();
    struct Case {
        const char* ui;
        const char* module;
    } cases[] = {{"SDL", "velmora-display-sdl.so"}, {"TERMINAL", "velmora-display-terminal.so"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DisplaySelect(c.ui, "", &error)) << c.ui;
        EXPECT_TRUE(Holds(error, c.ui)) << error;
        PutBroken(c.module);
        error.clear();
        EXPECT_FALSE(DisplaySelect(c.ui, "", &error)) << c.ui;
        // The loader's reason names the file, unless the display was not built at all.
        EXPECT_TRUE(Holds(error, c.module) || Holds(error, "not built")) << error;
    }
    // The best display present, on a desktop whose displays cannot be loaded: headless.
    // Without a script it says why nothing is shown: the run would end at once, silently.
    setenv("DISPLAY", ":99", 1);
    std::string error;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(DisplaySelect("", "", &error)) << error;
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(DisplayCurrent()->name(), "HEADLESS");
    EXPECT_TRUE(Holds(told, "runs headless")) << told;
    EXPECT_TRUE(Holds(told, "velmora-display-sdl.so") || Holds(told, "not built")) << told;
    // Headless asked for, or with a script, is what the run wanted: nothing is said.
    for (const char* ui : {"", "HEADLESS"}) {
        std::string script = ui[0] == 0 ? folder.Host("s.script") : "";
        if (!script.empty()) WriteFile(script, "quit\n");
        testing::internal::CaptureStderr();
        ASSERT_TRUE(DisplaySelect(ui, script, &error)) << error;
        told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(told, "") << ui;
    }
}

TEST_F(ModulesTest, PrintModulesMissingOrBrokenAnswerAsAMissingBackEnd) {
    UseFolder();
    std::string pdf = folder.Host("page.pdf");
    EXPECT_FALSE(PrintQueuesBuilt());
    EXPECT_FALSE(PagePrintBuilt());
    EXPECT_TRUE(PrintQueueList().empty());
    EXPECT_EQ(PrinterExists(StrLit("velmora-test")), BADINPUTDATA);
    StatusDetailClear();
    EXPECT_EQ(PagePrintOpenFile(pdf, PageOrientation::Portrait), FEATUREREMOVED);
    std::string detail = S(StatusDetail());
    EXPECT_TRUE(Holds(detail, "page printing (")) << detail;
    if (PrintCupsBuilt()) {
        StatusDetailClear();
        EXPECT_EQ(SpoolerOpen(StrLit("velmora-test"), StrLit("Velmora")), FEATUREREMOVED);
        EXPECT_EQ(S(StatusDetail()),
                  "Spooler (velmora-print-cups.so is not installed next to "
                  "the program)");
        EXPECT_EQ(PagePrintOpen(StrLit(""), PageOrientation::Portrait, StrLit("Velmora")),
                  FEATUREREMOVED);
    } else {
        EXPECT_EQ(SpoolerOpen(StrLit(""), StrLit("Velmora")), INTERNALERROR);  // no queues
    }
    // A broken module is found once the failure is forgotten, and refused with its reason.
    PutBroken("velmora-print-pages.so");
    StatusDetailClear();
    EXPECT_EQ(PagePrintOpenFile(pdf, PageOrientation::Portrait), FEATUREREMOVED);
    EXPECT_EQ(S(StatusDetail()), detail) << "tried once until a reset";
    RuntimeReset();
    StatusDetailClear();
    EXPECT_EQ(PagePrintOpenFile(pdf, PageOrientation::Portrait), FEATUREREMOVED);
    detail = S(StatusDetail());
    EXPECT_TRUE(Holds(detail, folder.Host("velmora-print-pages.so")) ||
                Holds(detail, "built without cairo"))
        << detail;
    EXPECT_FALSE(std::ifstream(pdf).good()) << "nothing is written";
}

}  // namespace
