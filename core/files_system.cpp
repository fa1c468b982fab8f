// files_system.cpp - file-system queries: directory listing, file information, attributes
// and dates, folders, temporary names, environment, current folder and today's date.
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/status_codes.h"
#include "core/tempstack.h"
#include "platform/os/os.h"

namespace {

// Answers file-system questions by passing names to the Os layer and turning the results into
// status codes, packed numbers or texts. FileInfo is the centre: it resolves a pattern to its
// first match and reads that entry, and the attribute and date queries are built on it. Text
// results go through PushText, which copies them onto the temporary stack, so they live only as
// long as that stack keeps them. Dates and times are given in local time.
constexpr u16 kFolderLimit = 384;

std::string_view View(StrValue v) {
    return v.defined() ? std::string_view(v.text, v.length) : std::string_view();
}

// Fails with an undefined value that carries the reason: STRINGTOOLONG before anything is
// allocated, OUTOFMEMORY when the stack has no room.
StrValue PushText(const std::string& text) {
    if (text.size() > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    char* out = TempAllocPtr(static_cast<u16>(text.size()), 255);
    if (out == nullptr) return StrUndefined(OUTOFMEMORY);
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return StrValue{out, static_cast<u16>(text.size())};
}

bool HasWildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

// The name itself, or for a pattern the folder part joined to its first match; empty when a
// pattern matches nothing.
std::string FirstMatch(std::string_view name) {
    if (!HasWildcards(name)) return std::string(name);
    std::vector<std::string> names = OsDirList(name);
    if (names.empty()) return std::string();
    size_t cut = name.find_last_of("\\/");
    // A drive-relative pattern has no slash, so the colon ends its folder part: "C:*.txt" keeps
    // "C:" in front of the match.
    if (cut == std::string_view::npos && name.size() >= 2 && name[1] == ':') cut = 1;
    std::string folder =
        cut == std::string_view::npos ? std::string() : std::string(name.substr(0, cut + 1));
    return folder + names.front();
}

// Windows-style attribute bits of a host entry: folders 16, other files carry the archive
// bit as new Windows files do; read-only from the write permissions; hidden for dot names.
u32 AttributesOf(const OsFileStat& st, std::string_view name) {
    u32 bits = st.folder ? ATTR_FOLDER : ATTR_ARCHIVE;
    if (st.readOnly) bits |= ATTR_READONLY;
    size_t cut = name.find_last_of("\\/:");
    std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
    // The length test leaves out "." and the comparison leaves out "..", so neither folder entry
    // counts as hidden.
    if (last.size() > 1 && last[0] == '.' && last != "..") bits |= ATTR_HIDDEN;
    return bits;
}

bool LocalTime(i64 time, std::tm* out) {
    if (time < 0) return false;
    std::time_t t = static_cast<std::time_t>(time);
    return localtime_r(&t, out) != nullptr;
}

}  // namespace

StrValue DirList(StrValue pattern) {
    if (!pattern.defined() || pattern.length == 0) return StrUndefined(FILENOTFOUND);
    bool found = false;
    std::vector<std::string> names = OsDirList(View(pattern), &found);
    if (names.empty()) return StrUndefined(FILENOTFOUND);
    std::string list;
    for (const std::string& name : names) {
        // One byte is reserved for a separator, even before the first name. Listing stops at the
        // first name that would not fit, and the names gathered so far are returned.
        if (list.size() + name.size() + 1 > kMaxTextLength) break;
        // Names are separated by a zero byte with none at the end, so "A.TXT" and "B.TXT" give 11
        // bytes.
        if (!list.empty()) list += '\0';
        list += name;
    }
    return PushText(list);
}

// A null out only checks that the entry exists; a given record is filled only on STATUS_OK.
StatusCode FileInfo(StrValue name, FileInfoRecord* out) {
    if (!name.defined() || name.length == 0) return FILENOTFOUND;
    std::string match = FirstMatch(View(name));
    if (match.empty()) return FILENOTFOUND;
    OsFileStat st = OsStat(match);
    if (!st.exists) return FILENOTFOUND;
    if (out != nullptr) {
        out->attributes = AttributesOf(st, match);
        out->created = st.created;
        out->accessed = st.accessed;
        out->written = st.written;
        out->size = st.size;
    }
    return STATUS_OK;
}

u32 FileAttributes(StrValue name) {
    u32 bits = kNoAttributes;
    return FileAttributesStatus(name, &bits) == STATUS_OK ? bits : kNoAttributes;
}

StatusCode FileAttributesStatus(StrValue name, u32* attributes) {
    FileInfoRecord info;
    StatusCode status = FileInfo(name, &info);
    if (status == STATUS_OK && attributes != nullptr) *attributes = info.attributes;
    return status;
}

// Any which other than 0 or 1 selects the written time, and any kind other than 1 gives the time
// of day. A 0 can mean failure, but also midnight.
i32 FileDate(StrValue name, u16 which, u16 kind) {
    FileInfoRecord info;
    if (FileInfo(name, &info) != STATUS_OK) return 0;
    i64 time = which == 0 ? info.created : which == 1 ? info.accessed : info.written;
    return kind == 1 ? DateOf(time) : TimeOfDayOf(time);
}

StatusCode MakeFolder(StrValue name) {
    if (!name.defined() || name.length == 0) return STATUS_NONE;
    return OsMakeFolder(View(name)) ? STATUS_OK : STATUS_NONE;
}

StrValue TempFileName(StrValue folder) {
    if (!folder.defined()) return folder;
    std::string name(View(folder));
    // An empty folder stays empty, giving a bare name, and "C:" gets no backslash because that
    // would turn the drive's current folder into its root.
    if (!name.empty() && name.back() != '\\' && name.back() != '/' && name.back() != ':')
        name += '\\';
    name += OsTempName();
    StrValue result = PushText(name);
    // The name is turned into a text first, and only then is any file already bearing it deleted.
    if (result.defined()) FileDelete(result);
    return result;
}

StrValue EnvValue(StrValue name) {
    // An empty or undefined name gives an empty text, not an undefined value.
    if (!name.defined() || name.length == 0) return PushText(std::string());
    return PushText(OsEnv(View(name)));
}

StrValue CurrentFolder() {
    std::string folder = OsCurrentFolder();
    // A path of 384 bytes or more becomes an empty text instead of being cut short; 383 is the
    // longest returned.
    if (folder.size() >= kFolderLimit) folder.clear();
    return PushText(folder);
}

i32 Today() {
    return DateOf(static_cast<i64>(std::time(nullptr)));
}

i32 DateOf(i64 time) {
    std::tm local{};
    if (!LocalTime(time, &local)) return 0;
    // Packs the date as decimal yyyymmdd, so dates compare as numbers. For 5 March 2024, tm_year
    // is 124 and tm_mon is 2: 20240000 + 300 + 5 = 20240305.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

i32 TimeOfDayOf(i64 time) {
    std::tm local{};
    if (!LocalTime(time, &local)) return 0;
    // Seconds since local midnight: 13:05:09 gives 46800 + 300 + 9 = 47109.
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}
