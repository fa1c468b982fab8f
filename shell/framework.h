// framework.h - the framework entry: start-up, the run of the main menu or the RUN module,
// the exit event, shutdown and the exit code; and the start-up services of later layers.
#pragma once
#include "core/hooks.h"
#include "core/types.h"

// Mode flags of FrameworkRun.
enum : u8 {
    FRAMEWORK_LOAD_DICTIONARY = 2,      // load the data dictionary at start
    FRAMEWORK_DICTIONARY_OPTIONAL = 4,  // a missing dictionary (156, 164) is not an error
    FRAMEWORK_LOAD_FOREIGN = 8,         // load it also when APNAME names another application
};

// Event kinds given to the application's event handler: mode * 16 + kind for kinds 1 and 2,
// the plain number 3 for the exit.
enum : u16 { EVENT_BEFORE_INIT = 1, EVENT_AFTER_INIT = 2, EVENT_EXIT = 3 };
using EventHandler = StatusCode (*)(u16 event);

// What the start-up takes from layers that set their hooks later. A missing service is
// "nothing to do": nothing to load, no window open.
struct StartupServices {
    Hook<void(void* instance)> recordInstance{"start-up: record instance"};  // for windows
    Hook<StatusCode()> createSystemVariables{"start-up: system variables"};  // the language's
    Hook<void()> registerScreenFields{"start-up: screen fields"};            // HookTable entry 0
    // Loads prefix + "DICC.DAT" and prefix + "REL.DAT" from the comma list of folders.
    Hook<StatusCode(StrValue folders, StrValue prefix, StrValue defaultFolder)> loadDictionary{
        "start-up: dictionary"};
    Hook<void()> announceDataFiles{"start-up: data files to the language"};
    Hook<StatusCode()> loadFonts{"start-up: font file"};
    Hook<bool()> windowOpen{"start-up: a window is open"};
    Hook<void()> runMainLoop{"start-up: main loop"};  // until no window remains
    // Every open table, so that its index is written.
    Hook<StatusCode()> closeDataFiles{"shutdown: data files"};
    Hook<void()> freeLanguageArrays{"shutdown: language arrays"};
};
inline StartupServices FrameworkServices;

// The framework entry. The texts are the program's identity and must outlive the run (the
// run starts with a fresh temporary stack and string area); the result is the exit code.
u16 FrameworkRun(void* instance, StrValue commandLine, StrValue applicationCode, StrValue title,
                 StrValue mainMenu, u8 mode, EventHandler eventHandler);

// The RUN option as typed (unquoted, case kept): module names are matched exactly, so the
// normalized (upper-case) option value would never name a module.  T
StrValue RunOptionText();
