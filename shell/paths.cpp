// paths.cpp - the application folders (APPPATH_RUNPATH .. APPPATH_BACKREL), relative folder
// resolution, folder creation and the expansion of %NAME% references.
#include "shell/paths.h"

#include <string>

#include "core/files.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "platform/os/os.h"
#include "shell/cmdline.h"
#include "shell/shelltext.h"

namespace {

constexpr const char* kAppPathNames[APPPATH_COUNT] = {
    "APPPATH_RUNPATH", "APPPATH_DEFAULT", "APPPATH_DATA",    "APPPATH_DOCS",
    "APPPATH_HELP",    "APPPATH_BACKUP",  "APPPATH_BACKREL",
};

std::string Slot(u16 slot) {
    return ShellString(AreaGet(AREA_ENV, slot));
}

std::string Folder(StrValue path) {
    return ShellString(PathPart(path, PATH_DRIVE | PATH_FOLDER));
}

// The folder of the running program; the command line's program path when the host cannot
// say.
std::string RunPath() {
    std::string host = OsExecutableFolder();
    if (!host.empty()) return OsWindowsPath(host);
    TempScope scope;
    return Folder(ProgramPath());
}

// "..\data" against slot 5 when the program's drive letter is "F" or later (or lower case),
// otherwise against the documents folder.
std::string DataPath() {
    TempScope scope;
    StrValue drive = PathPart(ProgramPath(), PATH_DRIVE);
    u8 first = drive.defined() && drive.length ? drive.at(0) : 0;
    std::string base = first >= 70 ? Slot(ENV_APPFOLDER) : ShellString(AppPath(APPPATH_DOCS));
    return ShellString(ResolveRelative(ShellView(base), StrLit("..\\data")));
}

std::string DocsPath() {
    std::string docs = Slot(ENV_DOCFOLDER);
    if (!docs.empty()) return docs;
    TempScope scope;
    return ShellString(CurrentFolder());
}

std::string HelpPath() {
    std::string help = Slot(ENV_HELPFOLDER);
    if (!help.empty()) return help;
    TempScope scope;
    std::string app = Slot(ENV_APPFOLDER);
    return ShellString(ResolveRelative(ShellView(app), StrLit("Help")));
}

std::string BackupPath() {
    TempScope scope;
    std::string docs = Slot(ENV_DOCFOLDER);
    return ShellString(ResolveRelative(ShellView(docs), StrLit("Backups")));
}

// current folder \Backups \host \database; empty fields of slot 11 add nothing.
std::string BackrelPath() {
    TempScope scope;
    std::string path = ShellString(CurrentFolder()) + "\\Backups";
    std::string database = Slot(ENV_DATABASE);
    for (u16 field = 1; field <= 2; ++field) {
        StrValue part = StrNormalize(ListField(ShellView(database), ',', field));
        path = ShellString(PathJoin(ShellView(path), part));
    }
    return path;
}

std::string AppPathText(u16 n) {
    switch (n) {
        case APPPATH_RUNPATH:
            return RunPath();
        case APPPATH_DEFAULT:
            return Slot(ENV_APPFOLDER);
        case APPPATH_DATA:
            return DataPath();
        case APPPATH_DOCS:
            return DocsPath();
        case APPPATH_HELP:
            return HelpPath();
        case APPPATH_BACKUP:
            return BackupPath();
        case APPPATH_BACKREL:
            return BackrelPath();
        default:
            return {};
    }
}

// --- reference expansion ---

constexpr const char* kWindowsNames[] = {
    "ALLUSERSPROFILE", "APPDATA",     "CommonProgramFiles", "HOMEDRIVE", "HOMEPATH",
    "ProgramFiles",    "SYSTEMDRIVE", "SystemRoot",         "TEMP",      "USERPROFILE",
};
constexpr const char* kSlotNames[] = {"COMMANDLINE", "APNAME",   "APDESCRIP", "LANGMODULE",
                                      "DOCPATH",     "DATAPATH", "HELPPATH"};
constexpr const char* kDatabaseNames[] = {"DATABASE_HOST", "DATABASE_DBNAME", "DATABASE_USER",
                                          "DATABASE_PASSW"};

// A reference that keeps producing references ("%A%" whose value holds "%A%") would never
// finish; expansion stops after this many replacements.
constexpr int kMaxReplacements = 256;

bool SameIgnoringCase(const std::string& a, const char* b) {
    std::string other(b);
    if (a.size() != other.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
        if (lower(a[i]) != lower(other[i])) return false;
    }
    return true;
}

// The name between the first "%" and the next one; false when there is no such pair.
bool FirstReference(const std::string& s, std::string* name) {
    size_t open = s.find('%');
    if (open == std::string::npos) return false;
    size_t close = s.find('%', open + 1);
    if (close == std::string::npos) return false;
    *name = s.substr(open + 1, close - open - 1);
    return true;
}

// Every "%name%" replaced by value, left to right; false when the result grows too long.
bool ReplaceAll(std::string& s, const std::string& name, const std::string& value) {
    std::string ref = "%" + name + "%";
    std::string out;
    size_t from = 0, at;
    while ((at = s.find(ref, from)) != std::string::npos) {
        out.append(s, from, at - from);
        out += value;
        from = at + ref.size();
    }
    out.append(s, from, std::string::npos);
    s.swap(out);
    return s.size() <= kMaxTextLength;
}

std::string SlotReference(const std::string& name) {
    for (u16 i = 0; i < 7; ++i) {
        if (name != kSlotNames[i]) continue;
        std::string text = Slot(static_cast<u16>(i + 1));
        return i + 1 != ENV_APNAME ? text : AppPrefix();
    }
    for (u16 i = 0; i < 4; ++i) {
        if (name != kDatabaseNames[i]) continue;
        TempScope scope;
        std::string database = Slot(ENV_DATABASE);
        return ShellString(StrNormalize(ListField(ShellView(database), ',', i + 1)));
    }
    return {};
}

// A folder or a Windows variable; false when the name is neither.
bool FolderOrVariable(const std::string& name, std::string* value) {
    for (u16 i = 0; i < APPPATH_COUNT; ++i) {
        if (name != kAppPathNames[i]) continue;
        *value = AppPathText(static_cast<u16>(i + 1));
        return true;
    }
    for (const char* windowsName : kWindowsNames) {
        if (name != windowsName && !SameIgnoringCase(name, windowsName)) continue;
        TempScope scope;
        *value = ShellString(EnvValue(StrFromC(windowsName)));
        return true;
    }
    return false;
}

// Returns false when the text grows beyond a runtime text.
bool Expand(std::string& s) {
    std::string name, value;
    bool slotStage = false;
    for (int round = 0; round < kMaxReplacements && FirstReference(s, &name); ++round) {
        if (!slotStage && !FolderOrVariable(name, &value)) slotStage = true;
        if (slotStage) value = SlotReference(name);
        if (!ReplaceAll(s, name, value)) return false;
    }
    return true;
}

}  // namespace

std::string AppPrefix() {
    std::string code = Slot(ENV_APNAME);
    return code.substr(0, code.find(':')).substr(0, 2);
}

StrValue AppPathName(u16 n) {
    if (n < 1 || n > APPPATH_COUNT) return StrLit("");
    return StrFromC(kAppPathNames[n - 1]);
}

StrValue AppPath(u16 n) {
    std::string path = AppPathText(n);
    return ShellTemp(path);
}

StrValue AppPathFile(StrValue name, u16 n) {
    TempScope scope;
    return scope.Return(PathJoin(AppPath(n), name));
}

StrValue ProgramPath() {
    TempScope scope;
    StrValue first = ListField(CommandLine(), ' ', 1);
    return scope.Return(StrCopy(StrUnquote(StrTrim(first, TrimBoth))));
}

// Each leading ".." of rel removes the last folder of base; "\.\" collapses to "\".
StrValue ResolveRelative(StrValue base, StrValue rel) {
    TempScope scope;
    std::string folder = ShellString(PathSlashes(base));
    std::string rest = ShellString(PathSlashes(rel));
    while (rest == ".." || rest.compare(0, 3, "..\\") == 0) {
        while (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':')
            folder.pop_back();  // "C:\APP\" names the same folder as "C:\APP"
        bool rooted = !folder.empty() && folder[0] == '\\';
        folder = Folder(ShellView(folder));
        if (folder.empty() && rooted) folder.push_back('\\');  // the root has no parent
        rest.erase(0, rest.size() > 2 ? 3 : 2);
    }
    std::string joined = ShellString(PathJoin(ShellView(folder), ShellView(rest)));
    for (size_t at; (at = joined.find("\\.\\")) != std::string::npos;) joined.erase(at, 2);
    return scope.Return(ShellTemp(joined));
}

StrValue ExpandReferences(StrValue text) {
    if (!text.defined()) return text;
    TempScope scope;
    std::string s = ShellString(text);
    if (!Expand(s)) return StrUndefined(STRINGTOOLONG);
    return scope.Return(ShellTemp(s));
}

StatusCode MakeFolders(StrValue path) {
    TempScope scope;
    std::string parent = Folder(path);
    if (parent.empty()) {
        StatusMessage(BADINPUTDATA, path, false);
        return BADINPUTDATA;
    }
    if (FileAttributes(path) != kNoAttributes) return 0;
    if (MakeFolder(path) == 0) return 0;
    if (parent == ShellString(path)) return STATUS_NONE;  // a drive or root that cannot be made
    StatusCode status = MakeFolders(ShellView(parent));
    if (status != 0) return status;
    return MakeFolder(path) == 0 ? 0 : STATUS_NONE;
}
