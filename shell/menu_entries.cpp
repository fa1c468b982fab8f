// menu_entries.cpp - MenuEntries: the entries of one level of a menu file, found by walking
// its lines with the PATH of the call; their calls go to string area group 5.
#include <string>
#include <vector>

#include "core/files.h"
#include "core/modparams.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "shell/menu.h"
#include "shell/shelltext.h"

namespace {

constexpr u16 kMaxDepth = 64;           // deeper PATHs name no entry
constexpr u16 kMaxCaptionLength = 255;  // no button shows more

// A PATH is a comma list of 0-based entry numbers; a field that is not a plain number names
// no entry, and neither does a PATH deeper than any menu file.
bool ParsePath(StrValue path, std::vector<u16>* out) {
    u16 fields = ListFieldCount(path, ',');
    if (fields > kMaxDepth) return false;
    for (u16 n = 1; n <= fields; ++n) {
        StrValue field = StrTrim(ListField(path, ',', n), TrimBoth);
        if (field.length == 0 || field.length > 5) return false;
        u32 value = 0;
        for (u16 i = 0; i < field.length; ++i) {
            u8 ch = field.at(i);
            if (ch < '0' || ch > '9') return false;
            value = value * 10 + (ch - '0');
        }
        if (value > 0xfffe) return false;
        out->push_back(static_cast<u16>(value));
    }
    return true;
}

u16 TabCount(StrValue line) {
    u16 count = 0;
    for (u16 i = 0; i < line.length; ++i)
        if (line.at(i) == '\t') ++count;
    return count;
}

// A quote that is never closed hides every comma after it from a quote-aware search.
bool UnclosedQuote(StrValue text) {
    u8 open = 0;
    for (u16 i = 0; i < text.length; ++i) {
        u8 ch = text.at(i);
        if (open == 0 && (ch == '\'' || ch == '"'))
            open = ch;
        else if (ch == open)
            open = 0;
    }
    return open != 0;
}

// The comma that ends the caption: the first outside quotes, or the first at all when a
// quote in the caption is never closed ("Bob's list,Report X").
u16 CaptionEnd(StrValue rest) {
    u16 comma = StrFindChar(rest, ',', QuoteAware);
    if (comma == kNotFound && UnclosedQuote(rest)) comma = StrFindChar(rest, ',', Plain);
    return comma;
}

bool IsBlank(StrValue line) {
    for (u16 i = 0; i < line.length; ++i)
        if (line.at(i) != ' ' && line.at(i) != '\t') return false;
    return true;
}

// The level being collected: where it stands in the walk, and what it found.
struct Walk {
    std::vector<u16> path;
    std::string prefix;  // the call before "(", without trailing commas
    u16 base = 0;        // group-5 slot of entry 0
    u16 k = 0;           // level reached so far
    u16 j = 0;           // sibling counter on level k while descending
    u16 entries = 0;
    bool ended = false;
    std::string captions;
};

// The call of an entry without one: the submenu one level below it.
std::string SubmenuCall(const Walk& walk, u16 entry) {
    std::string call = "Menu " + walk.prefix + ",(";
    for (u16 n : walk.path) call += std::to_string(n) + ",";
    return call + std::to_string(entry) + ")";
}

// A caption as a field of the caption list: shown unquoted, quoted when it holds a comma or
// a quote so that the list keeps its fields. An empty caption shows its call, or "..." for
// a submenu, so that no button is blank.
std::string CaptionField(StrValue caption, StrValue call) {
    TempScope scope;
    StrValue text = StrUnquote(caption);
    if (text.length == 0) text = call.length > 0 ? call : StrLit("...");
    if (text.length > kMaxCaptionLength) text = StrMid(text, 0, kMaxCaptionLength);
    if (StrFindAny(text, StrLit(",'\""), Plain) == kNotFound) return ShellString(text);
    StrValue quoted = StrQuote(text, '\'');
    if (!quoted.defined())
        quoted = StrQuote(StrReplace(text, StrLit("\""), StrLit(""), Plain), '\'');
    return ShellString(quoted);
}

// One entry of the level: its call into group 5, its caption into the list. False when the
// level is full (entry limit, string area or caption list).
bool AddEntry(Walk& walk, StrValue line) {
    TempScope scope;
    if (walk.entries >= kMenuMaxEntries) return false;
    StrValue rest = StrTrimSet(line, TrimLeading, StrLit("\t"));
    u16 comma = CaptionEnd(rest);
    StrValue caption = StrTrim(comma == kNotFound ? rest : StrMid(rest, 0, comma), TrimBoth);
    StrValue call =
        comma == kNotFound ? StrLit("") : StrTrim(StrMid(rest, comma + 1, kToEnd), TrimBoth);
    std::string field = CaptionField(caption, call);
    if (call.length == 0) call = ShellTemp(SubmenuCall(walk, walk.entries));
    if (!call.defined()) return false;
    size_t length = walk.captions.size() + (walk.entries > 0 ? 1 : 0) + field.size();
    if (length > kMaxTextLength) return false;
    if (AreaSet(AREA_MENU_CALLS, walk.base + walk.entries, call) != 0) return false;
    if (walk.entries > 0) walk.captions += ",";
    walk.captions += field;
    ++walk.entries;
    return true;
}

// One line of the menu file. Lines of level k while descending count the siblings until the
// one PATH names; a line shallower than the level reached ends the walk (the named entry has
// no more children); lines of the level named by PATH are its entries.
void WalkLine(Walk& walk, StrValue line) {
    if (IsBlank(line)) return;
    u16 level = TabCount(line);
    u16 depth = static_cast<u16>(walk.path.size());
    if (level < walk.k) {
        walk.ended = true;
        return;
    }
    if (walk.k < depth) {
        if (level != walk.k) return;  // inside a sibling that PATH does not name
        if (walk.j == walk.path[walk.k]) {
            ++walk.k;
            walk.j = 0;
        } else {
            ++walk.j;
        }
        return;
    }
    if (level == depth && !AddEntry(walk, line)) walk.ended = true;
}

// The call before "(" without the commas and blanks that end it.
std::string CallPrefix(StrValue spec) {
    return ShellString(StrTrimSet(spec, TrimBoth, StrLit(", ")));
}

u16 OpenMenuFile(StrValue file) {
    TempScope scope;
    if (file.length == 0) return kNotFound;
    StrValue found = FindKindFile(file, KIND_PMT);
    if (found.length == 0) return kNotFound;
    u16 slot = FileOpen(found, FILE_READONLY | FILE_QUIET);
    return slot < FILE_SLOTS ? slot : kNotFound;
}

}  // namespace

MenuCallParts MenuCallSplit(StrValue call) {
    TempScope scope;
    MenuCallParts parts;
    StrValue text = call.defined() ? StrTrim(call, TrimBoth) : StrLit("");
    u16 open = StrFindChar(text, '(', QuoteAware);
    parts.spec = open == kNotFound ? text : StrMid(text, 0, open);
    if (open != kNotFound) {
        parts.hasPath = true;
        u16 end = text.length;
        if (text.at(end - 1) == ')') --end;
        parts.path =
            StrMid(text, open + 1, end > open + 1 ? static_cast<u16>(end - open - 1) : u16{0});
    }
    StrValue file = StrUnquote(StrTrim(ListField(parts.spec, ',', 1), TrimBoth));
    parts.file = scope.Return(StrCopy(file));
    return parts;
}

StrValue MenuEntries(StrValue call) {
    TempScope scope;
    MenuCallParts parts = MenuCallSplit(call);
    Walk walk;
    walk.base = AreaCount(AREA_MENU_CALLS);
    walk.prefix = CallPrefix(parts.spec);
    if (!ParsePath(parts.path, &walk.path)) return scope.Return(StrLit(""));
    u16 slot = OpenMenuFile(parts.file);
    if (slot == kNotFound) return scope.Return(StrLit(""));
    while (!walk.ended) {
        TempScope lineScope;
        StrValue line = FileReadLine(slot, kFileCurrent);
        if (!line.defined()) break;
        WalkLine(walk, line);
    }
    FileClose(slot);
    return scope.Return(ShellTemp(walk.captions));
}
