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

// What a run without windows is given (velmora-eval): the identity and folders that a
// program's command line and events settle otherwise.
struct BatchStart {
    StrValue applicationCode;  // environment slot 2; its first two letters name the dictionary
    StrValue title;
    StrValue language;        // empty: the language file found first, as at start-up
    StrValue languageFolder;  // where the chosen language's file is found (the application
                              // folder during the load of the catalogue)
    StrValue appFolder;       // empty: the program's folder, and no dictionary is loaded
};
// FrameworkRun's start-up without command line, events, fonts or windows: fresh memory,
// registers and system variables, the log hooks, the locale in the language given, the
// identity, and with an application folder its dictionary (tables without a folder of their
// own are found there), each table made known to the language. 0 or the status that stopped
// it (156 for an application code shorter than two letters).
StatusCode FrameworkStartBatch(const BatchStart& start);
// The end of such a run, as at the program's shutdown: every open table closed (its index
// written) and the language's arrays freed. 0 or the status of the close that failed.
StatusCode FrameworkEndBatch();

// The RUN option as typed (unquoted, case kept): module names are matched exactly, so the
// normalized (upper-case) option value would never name a module.  T
StrValue RunOptionText();
