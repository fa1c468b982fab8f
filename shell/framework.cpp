// framework.cpp - FrameworkRun: the start-up steps, the run of the main menu or the RUN
// module, the exit event, shutdown and the exit code.
#include "shell/framework.h"

#include "core/files.h"
#include "core/memblock.h"
#include "core/messages.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/settings.h"
#include "shell/cmdline.h"
#include "shell/log.h"
#include "shell/menu.h"
#include "shell/modules.h"
#include "shell/paths.h"

namespace {

const StartupServices& services = FrameworkServices;

struct Run {
    void* instance;
    StrValue commandLine, code, title, menu;
    u8 mode;
    EventHandler events;
    bool helpFolderDerived = false;  // slot 7 was derived from slot 5, not chosen
};

bool IsEmpty(StrValue v) {
    return !v.defined() || v.length == 0;
}

// The event code of an initialisation event: the run's mode in its high bits.
u16 InitEvent(const Run& run, u16 kind) {
    return static_cast<u16>(run.mode * 16 + kind);
}

StatusCode SendEvent(const Run& run, u16 event) {
    return run.events != nullptr ? run.events(event) : 0;
}

// The application code part of environment slot 2 (before its first ":").
StrValue SlotCode() {
    return ListField(AreaGet(AREA_ENV, ENV_APNAME), ':', 1);
}

// The instance handle, for the windows that the run creates.
void RecordInstance(const Run& run) {
    if (services.recordInstance) services.recordInstance(run.instance);
}

// A fresh block table, temporary stack and string area, the registers and the
// system variables. Earlier runs in the same process leave nothing behind.
StatusCode CreateMemory() {
    if (RegisterReady()) RegisterFreeAll();
    StatusCode status = CoreMemoryReset(BlockTempSize());
    if (status == 0) status = RegisterCreate();
    if (status == 0 && services.createSystemVariables) status = services.createSystemVariables();
    return status;
}

// The locale texts that number and date formats read; the first catalogue look-up
// loads the language file.
StatusCode StoreLocale() {
    CatalogueReset();
    return SettingsLoad();
}

// The core runtime: memory and registers, the log hooks, the screen fields, the locale and
// the normalized command line.
StatusCode CoreInitialisation(const Run& run) {
    StatusCode status = CreateMemory();
    if (status != 0) return status;
    LogInstallHooks();
    if (services.registerScreenFields) services.registerScreenFields();
    status = StoreLocale();
    if (status != 0) return status;
    return NormalizeCommandLine(run.commandLine);
}

// The language: the default one unless the first event chose one.
void SettleLanguage() {
    if (IsEmpty(AreaGet(AREA_ENV, ENV_LANGUAGE))) SetDefaultLanguage();
}

// Tracing always keeps its lowest bit.
void SettleTrace() {
    TempScope scope;
    WordSet(SV_TRACE, static_cast<i16>(StrToInt(OptionValue(OPT_TRACE)) | kTraceAlways));
}

// The APNAME option replaces the built-in code; a second ":"-field that slot 2
// already held (set by the first event) is kept.
void SettleApplicationCode(const Run& run) {
    TempScope scope;
    StrValue option = OptionValue(OPT_APNAME);
    StrValue code = IsEmpty(option) ? run.code : option;
    StrValue former = AreaGet(AREA_ENV, ENV_APNAME);
    if (ListFieldCount(former, ':') >= 2)
        code = StrConcat(StrConcat(code, StrLit(":")), ListField(former, ':', 2));
    else
        code = StrCopy(code);
    AreaSet(AREA_ENV, ENV_APNAME, code);
}

// The application folder (the program's run path unless chosen) and the help folder
// (derived from it unless chosen).
void SettleFolders(Run& run) {
    TempScope scope;
    if (IsEmpty(AreaGet(AREA_ENV, ENV_APPFOLDER)))
        AreaSet(AREA_ENV, ENV_APPFOLDER, AppPath(APPPATH_RUNPATH));
    if (IsEmpty(AreaGet(AREA_ENV, ENV_HELPFOLDER))) {
        AreaSet(AREA_ENV, ENV_HELPFOLDER, AppPath(APPPATH_HELP));
        run.helpFolderDerived = true;
    }
}

// Trace, application code, title and folders.
void SettleIdentity(Run& run) {
    SettleTrace();
    SettleApplicationCode(run);
    if (!IsEmpty(run.title)) AreaSet(AREA_ENV, ENV_APDESCRIP, run.title);
    SettleFolders(run);
}

StatusCode LoadDictionaryFrom(StrValue prefix) {
    if (!services.loadDictionary) return 0;  // nothing to load
    return services.loadDictionary(AreaGet(AREA_ENV, ENV_APPFOLDER), prefix, StrLit(""));
}

// The second try looks in the DPATH folder, else in ..\APPS next to the current
// folder. A help folder derived from the old application folder is derived again from the
// new one (AppPath would otherwise give back the old slot 7 unchanged); a help folder the
// application chose is kept.
void SwitchToApplicationsFolder(const Run& run) {
    TempScope scope;
    StrValue folder = OptionValue(OPT_DPATH);
    if (IsEmpty(folder)) folder = ResolveRelative(CurrentFolder(), StrLit("..\\APPS"));
    AreaSet(AREA_ENV, ENV_APPFOLDER, folder);
    if (run.helpFolderDerived) AreaSet(AREA_ENV, ENV_HELPFOLDER, StrLit(""));
    AreaSet(AREA_ENV, ENV_HELPFOLDER, AppPath(APPPATH_HELP));
}

bool WantsDictionary(const Run& run) {
    if (run.mode & FRAMEWORK_LOAD_DICTIONARY) return true;
    return (run.mode & FRAMEWORK_LOAD_FOREIGN) && !StrEquals(SlotCode(), run.code);
}

// The data dictionary, when the mode asks for it: from the application folder, then from
// the applications folder; each table is then made known to the expression language.
StatusCode LoadDictionary(const Run& run) {
    if (!WantsDictionary(run)) return 0;
    TempScope scope;
    StatusDetailClear();
    ClearError();
    StrValue prefix = StrCopy(StrMid(SlotCode(), 0, 2));
    StatusCode status = prefix.length < 2 ? StatusCode{LOADSTRERROR} : LoadDictionaryFrom(prefix);
    if (status != 0 && status != LOADSTRERROR) {
        SwitchToApplicationsFolder(run);
        status = LoadDictionaryFrom(prefix);
    }
    if ((run.mode & FRAMEWORK_DICTIONARY_OPTIONAL) &&
        (status == LOADSTRERROR || status == FILENOTFOUND))
        status = 0;
    if (status == 0 && services.announceDataFiles) services.announceDataFiles();
    return status;
}

// The status the initialisation ends with. A failure of the core or of the
// first event skips the rest, the start-up probe included.
StatusCode Initialise(Run& run) {
    RecordInstance(run);
    StatusCode status = CoreInitialisation(run);
    if (status == 0) status = SendEvent(run, InitEvent(run, EVENT_BEFORE_INIT));
    if (status != 0) return status;
    SettleLanguage();
    SettleIdentity(run);
    status = LoadDictionary(run);
    if (status == 0 && services.loadFonts) status = services.loadFonts();
    if (WordTest(SV_TRACE, kTraceStartupProbe)) {
        StatusCode probe = StartupProbe();  // the run ends here, whatever happened before
        if (probe != 0) status = probe;
    }
    return status;
}

// The application's own start-up.
StatusCode AfterInitialisation(const Run& run, StatusCode status) {
    if (status == 0 || status == LOADSTRERROR)
        status = SendEvent(run, InitEvent(run, EVENT_AFTER_INIT));
    if (status == 0) {
        StatusDetailClear();
        ClearError();
    }
    return status;
}

// The main menu: the one given, else the one the APSTART option names.
StrValue MainMenuText(const Run& run) {
    if (!IsEmpty(run.menu)) return run.menu;
    return DefaultMenuName();
}

// The framework's main menu. Until the menu window exists there is nothing to show, which
// is not a failure of the run.
StatusCode StartMenu(StrValue menu) {
    return StartMenuModule(menu);
}

// The RUN value is taken as typed (OptionRaw: unquoted, case kept) rather than
// through OptionValue, whose upper-case reading would never match a module name: module
// names are matched exactly, so "/RUN:Menu,1" reaches Menu and "/RUN:menu,X" is 163.
StatusCode RunMenuOrModule(const Run& run) {
    TempScope scope;
    StrValue menu = MainMenuText(run);
    StrValue call = RunOptionText();
    if (IsEmpty(menu) && IsEmpty(call)) {
        ReportStatus(BADINPUTDATA);
        return BADINPUTDATA;
    }
    StatusCode status;
    if (IsEmpty(call)) {
        status = StartMenu(menu);
    } else {
        WordFlag(SV_SCRSTAT, kScrstatStartModule, true);
        status = DispatchModule(call, DefaultModuleHandler);
    }
    if (status != 0) ReportStatus(status);
    if (status == 0 && services.windowOpen && services.windowOpen() && services.runMainLoop)
        services.runMainLoop();
    return status;
}

// The shutdown result is the owner class of leaked memory, always below 128.
u16 Shutdown() {
    if (services.closeDataFiles) services.closeDataFiles();
    if (services.freeLanguageArrays) services.freeLanguageArrays();
    RegisterFreeAll();
    return AreaShutdown();
}

// The exit code: the run's status, else the exit event's, else the shutdown result;
// codes below 128 are success.
u16 ExitCode(StatusCode runStatus, StatusCode exitStatus, u16 shutdown) {
    u16 code = runStatus != 0 ? runStatus : exitStatus != 0 ? exitStatus : shutdown;
    return code < 128 ? 0 : code;
}

}  // namespace

StrValue RunOptionText() {
    TempScope scope;
    StrValue raw = OptionRaw(OPT_RUN);
    if (!raw.defined()) return scope.Return(StrLit(""));
    return scope.Return(StrTrim(raw, TrimBoth));
}

StatusCode FrameworkStartBatch(const BatchStart& start) {
    StatusCode status = CreateMemory();
    if (status != 0) return status;
    LogInstallHooks();
    if (!IsEmpty(start.language)) {
        AreaSet(AREA_ENV, ENV_LANGUAGE, start.language);
        AreaSet(AREA_ENV, ENV_APPFOLDER, start.languageFolder);
    }
    status = StoreLocale();
    if (status != 0) return status;
    SettleLanguage();
    TempScope scope;
    AreaSet(AREA_ENV, ENV_APNAME, start.applicationCode);
    AreaSet(AREA_ENV, ENV_APDESCRIP, start.title);
    bool application = !IsEmpty(start.appFolder);
    AreaSet(AREA_ENV, ENV_APPFOLDER, application ? start.appFolder : AppPath(APPPATH_RUNPATH));
    if (!application || !services.loadDictionary) return 0;
    StrValue prefix = StrCopy(StrMid(start.applicationCode, 0, 2));
    if (prefix.length < 2) return LOADSTRERROR;
    status = services.loadDictionary(start.appFolder, prefix, start.appFolder);
    if (status == 0 && services.announceDataFiles) services.announceDataFiles();
    return status;
}

StatusCode FrameworkEndBatch() {
    StatusCode status = services.closeDataFiles ? services.closeDataFiles() : StatusCode{0};
    if (services.freeLanguageArrays) services.freeLanguageArrays();
    return status;
}

u16 FrameworkRun(void* instance, StrValue commandLine, StrValue applicationCode, StrValue title,
                 StrValue mainMenu, u8 mode, EventHandler eventHandler) {
    Run run{instance, commandLine, applicationCode, title, mainMenu, mode, eventHandler};
    StatusCode status = AfterInitialisation(run, Initialise(run));
    if (status > UNDEFINED) ReportStatus(status);
    if (status != 0) return status;  // before any window: no exit event, no shutdown
    StatusCode runStatus = RunMenuOrModule(run);
    StatusCode exitStatus = SendEvent(run, EVENT_EXIT);
    u16 shutdown = Shutdown();
    return ExitCode(runStatus, exitStatus, shutdown);
}
