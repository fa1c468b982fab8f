// help.cpp - the About box, the help page, help files with their language variants and
// help topics.
#include "shell/help.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/lines.h"
#include "core/messages.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/dictionary.h"
#include "expr/child.h"
#include "platform/os/os.h"
#include "platform/winsys/msgbox.h"
#include "shell/paths.h"
#include "shell/shelltext.h"

namespace {

constexpr size_t kAboutMax = 1024;
constexpr u16 kChildOpen = 2;  // ProcessChild mode: open a document or address

constexpr const char kDefaultHelpSite[] = "https://velmora.example/help";

std::string& HelpSiteText() {
    static std::string site = kDefaultHelpSite;
    return site;
}

void ForgetHelpSite() {
    HelpSiteText() = kDefaultHelpSite;
}
const bool kHelpSiteReset = ResetEnrol("help site", ResetLayer::Shell, &ForgetHelpSite);

std::string Slot(u16 slot) {
    return ShellString(AreaGet(AREA_ENV, slot));
}

// Fills the %s (and %i, %d) conversions of a catalogue text with `values` in order; "%%"
// gives "%", anything else is copied. The texts come from language files, so they are
// never used as printf formats.
std::string FillPlaceholders(const std::string& format, const std::vector<std::string>& values,
                             size_t limit) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size() && out.size() < limit; ++i) {
        char ch = format[i];
        char conv = i + 1 < format.size() ? format[i + 1] : '\0';
        if (ch == '%' && (conv == 's' || conv == 'i' || conv == 'd')) {
            if (next < values.size()) out += values[next];
            ++next;
            ++i;
        } else if (ch == '%' && conv == '%') {
            out += '%';
            ++i;
        } else {
            out += ch;
        }
    }
    return out.substr(0, limit);
}

std::string FindHelp(const std::string& folders, const std::string& name) {
    TempScope scope;
    StrValue found = FindInFolders(ShellView(folders), ShellView(name));
    if (!found.defined() || found.length == 0) {
        StrValue variant = LanguageFileName(ShellView(name), kCurrentLanguage);
        found = FindInFolders(ShellView(folders), variant);
    }
    if (!found.defined() || found.length == 0) return {};
    if (PathPart(found, PATH_DRIVE | PATH_FOLDER).length == 0)
        found = PathJoin(CurrentFolder(), found);
    return ShellString(found);
}

// A web address is joined with "/": a path join would turn its slashes into backslashes.
std::string SiteAddress(const std::string& base, const std::string& page) {
    if (base.empty() || page.empty()) return base + page;
    bool slash = base.back() == '/' || page.front() == '/';
    return base + (slash ? "" : "/") + page;
}

constexpr char kEllipsis = '\x85';  // "…" in Windows-1252

// A file or folder as the About box shows it: the host's own absolute path, the one a user
// finds in a shell or a file manager, with "~" for the home folder. The slots keep the
// runtime's Windows texts.
std::string ShownPath(StrValue path) {
    std::string text = ShellString(path);
    if (text.empty()) return text;
    std::filesystem::path host = OsHostPath(text);
    if (host.is_relative()) host = std::filesystem::path(OsHostPath(OsCurrentFolder())) / host;
    std::string shown = host.lexically_normal().string();
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    std::string home = OsEnv("HOME");
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (home.size() > 1 && shown.compare(0, home.size(), home) == 0 &&
        (shown.size() == home.size() || shown[home.size()] == '/'))
        shown = "~" + shown.substr(home.size());
    return OsAnsiFromUtf8(shown);
}

// The folder the tables are kept in: that of the first table's data file, else the current
// folder, where a table without a folder of its own is.
StrValue DataFolder() {
    TempScope scope;
    if (DictFileCount() > 0) {
        StrValue folder = PathPart(DictFileName(1, DICT_NAME_DATA), PATH_DRIVE | PATH_FOLDER);
        if (folder.defined() && folder.length > 0) return scope.Return(StrCopy(folder));
    }
    return scope.Return(CurrentFolder());
}

// A line that shows a path and is longer than a box's line keeps the path's end, after "…",
// so that every path takes one line and the box fits on the screen.
std::string FitPathLines(const std::string& text, const std::vector<std::string>& paths,
                         size_t width) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        for (const std::string& path : paths) {
            size_t at = path.empty() ? std::string::npos : line.find(path);
            if (at == std::string::npos || line.size() <= width) continue;
            size_t others = line.size() - path.size();
            if (others + 8 > width) continue;  // too little room left to say anything
            std::string tail = path.substr(path.size() - (width - others - 1));
            size_t slash = tail.find('/');
            if (slash != std::string::npos && slash < tail.size() / 2) tail.erase(0, slash);
            line.replace(at, path.size(), kEllipsis + tail);
        }
        out += line + (cr ? "\r" : "");
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

StrValue AboutText() {
    TempScope scope;
    std::vector<std::string> paths = {ShownPath(ProgramPath()), ShownPath(AppPath(APPPATH_DEFAULT)),
                                      ShownPath(DataFolder())};
    std::vector<std::string> values = {
        "2017",
        Slot(ENV_APDESCRIP),
        "2.20",
        "0",
        Slot(ENV_LANGUAGE),
        std::to_string(WordGet(SV_PRECIS)),
        "1700",
        paths[0],
        paths[1],
        paths[2],
    };
    std::string about = FillPlaceholders(ShellString(MessageCode(76)), values, kAboutMax);
    about = FitPathLines(about, paths, static_cast<size_t>(WsBoxTextRoom().width));
    return scope.Return(ShellTemp(about));
}

void ShowAbout() {
    TempScope scope;
    ShowMessageBox(AboutText(), MessageCode(75), BOX_INFO);
}

StrValue HelpFile(StrValue name) {
    TempScope scope;
    std::string file = ShellString(name);
    if (file.empty()) file = AppPrefix() + "HELP.HLP";
    std::string folders = Slot(ENV_APPFOLDER);
    std::string help = Slot(ENV_HELPFOLDER);
    if (!help.empty()) folders += (folders.empty() ? "" : ",") + help;
    return scope.Return(ShellTemp(FindHelp(folders, file)));
}

// An application code "XX0001:topic" has a help site page; otherwise the local help page.
StrValue HelpTarget() {
    TempScope scope;
    StrValue code = AreaGet(AREA_ENV, ENV_APNAME);
    if (ListFieldCount(code, ':') >= 2) {
        std::string page = ShellString(ListField(code, ':', 2));
        std::string address = SiteAddress(HelpSiteText(), page);
        return scope.Return(StrEnclose(ShellView(address), '"'));
    }
    std::string found = ShellString(HelpFile(ShellView(AppPrefix() + "index.html")));
    if (found.empty()) found = ShellString(HelpFile(StrLit("index.html")));
    return scope.Return(found.empty() ? StrLit("") : StrEnclose(ShellView(found), '"'));
}

// Programs are not started in this system: ProcessChild's failure is expected and not shown.
void ShowHelp() {
    TempScope scope;
    StrValue target = HelpTarget();
    if (target.defined() && target.length) {
        ProcessChild(kChildOpen, target);
        return;
    }
    std::string text = ShellString(MessageCode(72)) + "\r\n";
    ShowMessageBox(ShellView(text), MessageCode(71), BOX_INFO);
}

StatusCode HelpModule(StrValue parameters) {
    if (parameters.defined() && parameters.length) {
        ShowAbout();
    } else {
        ShowHelp();
    }
    return 0;
}

// Topics up to 100 are keyed in columns 0-1 (line kind 1), larger ones in columns 0-3 (kind 3).
StatusCode HelpTopic(StrValue file, StrValue topic) {
    TempScope scope;
    StrValue name = HelpFile(file);
    if (!name.defined() || name.length == 0) {
        StatusMessage(FILENOTFOUND, file, false);
        return FILENOTFOUND;
    }
    i16 number = StrToInt(StrTrim(topic, TrimBoth));
    u16 kind = number <= 100 ? 1 : 3;
    u16 count = LoadLines(name, kind, StrFromInt(number), AREA_LINEQUEUE);
    if (count == kNotFound || count == 0) {
        StatusMessage(FILENOTFOUND, name, false);
        return FILENOTFOUND;
    }
    std::string title = ShellString(AreaTake(AREA_LINEQUEUE));
    std::string text = ShellString(JoinLines(static_cast<u16>(count - 1), StrLit("\r\n")));
    ShowMessageBox(ShellView(text), ShellView(title), BOX_INFO);
    return 0;
}

StrValue HelpSite() {
    return ShellView(HelpSiteText());
}

void SetHelpSite(StrValue address) {
    HelpSiteText() = ShellString(address);
}
