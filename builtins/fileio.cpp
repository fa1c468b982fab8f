// fileio.cpp - READ$ and WRITE over plain files (by name or by an open slot) and the
// settings files of assignments that WRITE(name; -2; list) keeps.
#include <string>
#include <vector>

#include "builtins/library.h"
#include "core/files.h"
#include "core/status_codes.h"
#include "core/strhost.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/scan.h"

namespace {

constexpr u16 kPiece = 512;
constexpr char kEndOfFile = 26;

StatusCode PushEmpty() {
    return TempPush(StrValue{"", 0});
}

// Reads from an open slot, at most 512 bytes per transfer.
StatusCode ReadSlot(FileSlot slot, i32 offset, i32 count) {
    if (!FileSlotOpen(slot)) return PushEmpty();
    if (count == 0) {
        bool atEnd = FileAtEnd(slot) || FileTell(slot) >= FileSize(slot);
        return atEnd ? TempPush(StrValue{&kEndOfFile, 1}) : PushEmpty();
    }
    u32 pos = offset < 0 ? FileTell(slot) : static_cast<u32>(offset);
    u32 size = FileSize(slot);
    u32 wanted = pos >= size ? 0 : size - pos;
    if (count > 0 && static_cast<u32>(count) < wanted) wanted = static_cast<u32>(count);
    if (wanted > 0xfff0) wanted = 0xfff0;
    char* out = TempAllocPtr(static_cast<u16>(wanted), 255);
    if (out == nullptr) return OUTOFMEMORY;
    u32 done = 0;
    while (done < wanted) {
        u16 piece = static_cast<u16>(wanted - done < kPiece ? wanted - done : kPiece);
        u16 got = FileRead(slot, pos + done, piece, out + done, piece);
        if (got == kNotFound || got == 0) break;
        done += got;
        if (got < piece) break;
    }
    TempMarkT top = TempMark();
    TempReturn(static_cast<TempMarkT>(top - 1), StrValue{out, static_cast<u16>(done)});
    return 0;
}

StatusCode ReadNamed(StrValue name, i32 offset, i32 count) {
    if (offset < 0) offset = 0;
    u16 wanted = count < 0 || count >= kToEnd ? kToEnd : static_cast<u16>(count);
    StrValue text = FileLoad(name, static_cast<u32>(offset), wanted);
    return text.defined() ? 0 : PushEmpty();
}

// Writes a text into a named file; an empty text still creates or empties the file when it
// replaces the content.
StatusCode StoreText(StrValue name, u32 pos, const char* data, u16 length) {
    if (length != 0) return FileStoreStrict(name, pos, data, length);
    if (pos != kStoreReplace) return 0;
    FileDelete(name);
    u16 slot = FileOpen(name, FILE_WRITE | FILE_QUIET);
    if (slot >= FILE_SLOTS) return FILEIO;
    FileClose(slot);
    return 0;
}

// The key of a settings entry "key=value": the text before the first "=", trimmed.
StrValue EntryKey(StrValue entry) {
    u16 eq = StrFindChar(entry, '=', QuoteAware);
    return StrTrim(eq == kNotFound ? entry : StrMid(entry, 0, eq), TrimBoth);
}

bool Listed(const std::vector<std::string>& keys, StrValue key) {
    for (const std::string& k : keys)
        if (k.size() == key.length && k.compare(0, k.size(), key.text, key.length) == 0)
            return true;
    return false;
}

// A string value holding an apostrophe cannot stand between apostrophes: the file would not
// read back the same value, and the open quote would swallow the entries after it. Such a
// value is written between double quotes, or, when it holds both quote characters, as a
// concatenation of literals each enclosed in the quote it does not contain.
std::string QuotedValue(StrValue value) {
    std::string text(value.text, value.length);
    if (text.find('"') == std::string::npos) return '"' + text + '"';
    std::string out;
    for (size_t at = 0; at < text.size();) {
        bool apostrophes = text[at] == '\'';
        size_t end = apostrophes ? text.find_first_not_of('\'', at) : text.find('\'', at);
        if (end == std::string::npos) end = text.size();
        char quote = apostrophes ? '"' : '\'';
        if (!out.empty()) out += '+';
        out += quote + text.substr(at, end - at) + quote;
        at = end;
    }
    return out;
}

// One entry of the list: "key" or "key=expression", written as key=value.
StatusCode AppendListed(StrValue entry, std::vector<std::string>& keys, std::string& out) {
    TempScope scope;
    StrValue key = EntryKey(entry);
    if (key.length == 0 || Listed(keys, key)) return 0;
    u16 eq = StrFindChar(entry, '=', QuoteAware);
    StrValue expr = eq == kNotFound ? key : StrTrim(StrMid(entry, eq + 1, kNotFound), TrimBoth);
    StrValue value = EvaluateString(expr);
    if (!value.defined()) return StrStatus(value);
    StrValue assignment = BuildAssignmentText(key, value);
    if (!assignment.defined()) return StrStatus(assignment);
    keys.emplace_back(key.text, key.length);
    if (!out.empty()) out += ';';
    bool quoted = assignment.length == key.length + 3u + value.length;
    if (quoted && StrFindChar(value, '\'', Plain) != kNotFound)
        out.append(key.text, key.length).append("=").append(QuotedValue(value));
    else
        out.append(assignment.text, assignment.length);
    return 0;
}

// The file's former entries, with its line breaks read as separators: 0, or the status of a
// file that exists but cannot be read whole (it must then stay as it is).
StatusCode FormerContent(StrValue name, std::string* text) {
    TempScope scope;
    text->clear();
    if (!FileExists(name)) return 0;
    StrValue old = FileLoad(name, 0, kToEnd);
    if (!old.defined()) return StrStatus(old);
    text->assign(old.text, old.length);
    for (char& ch : *text)
        if (ch == '\r' || ch == '\n') ch = ';';
    return 0;
}

StatusCode WriteSettings(StrValue name, StrValue list) {
    std::vector<std::string> keys;
    std::string out;
    {
        TempScope scope;
        StrList entries = ListSplit(list, ',');
        if (entries.status != 0) return entries.status;
        for (u16 i = 1; i <= entries.count; ++i) {
            StatusCode s = AppendListed(ListItem(entries, i), keys, out);
            if (s != 0) return s;
        }
    }
    std::string former;
    StatusCode read = FormerContent(name, &former);
    if (read != 0) return read;
    TempScope scope;
    StrList old = ListSplit(HostView(former), ';');
    if (old.status != 0) return old.status;  // the file keeps its former entries
    for (u16 i = 1; i <= old.count; ++i) {
        StrValue entry = StrTrim(ListItem(old, i), TrimBoth);
        StrValue key = EntryKey(entry);
        if (key.length == 0 || Listed(keys, key)) continue;
        keys.emplace_back(key.text, key.length);
        if (!out.empty()) out += ';';
        out.append(entry.text, entry.length);
    }
    if (out.size() > kMaxTextLength) return STRINGTOOLONG;
    StatusCode s = StoreText(name, kStoreReplace, out.data(), static_cast<u16>(out.size()));
    if (s != 0) return s;
    return EvaluateFile(name, true);
}

StatusCode WriteNamed(StrValue name, i32 offset, StrValue text) {
    if (offset == -2) return PushResultOrStatus(WriteSettings(name, text));
    u32 pos = 0;
    if (offset == -3)
        pos = kStoreReplace;
    else if (offset == -1)
        pos = kStoreAppend;
    else if (offset >= 0)
        pos = static_cast<u32>(offset);
    else
        return SINTAXERROR;
    StatusCode s = StoreText(name, pos, text.text, text.length);
    return PushInteger(s == 0 ? 0 : FILEIO);
}

}  // namespace

StatusCode FnRead(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 1, 3));
    i32 count = -1, offset = 0;
    AnyValue source;
    FETCH(IntegerArgument(c, 3, -1, &count));
    FETCH(IntegerArgument(c, 2, 0, &offset));
    FETCH(AnyArgument(c, 1, {"", 0}, &source));
    if (source.kind == KIND_STRING) return ReadNamed(source.text, offset, count);
    return ReadSlot(static_cast<FileSlot>(NumToInt32(source.number)), offset, count);
}

StatusCode FnWrite(BuiltinCall& c) {
    FETCH(ArgumentCount(c, 3, 3));
    StrValue text;
    i32 offset = 0;
    AnyValue target;
    FETCH(StringArgument(c, 3, {"", 0}, &text));
    FETCH(IntegerArgument(c, 2, 0, &offset));
    FETCH(AnyArgument(c, 1, {"", 0}, &target));
    if (target.kind == KIND_STRING) return WriteNamed(target.text, offset, text);
    FileSlot slot = static_cast<FileSlot>(NumToInt32(target.number));
    u32 pos = offset == -1 ? kFileEnd : static_cast<u32>(offset < 0 ? 0 : offset);
    u16 written = FileSlotOpen(slot) ? FileWrite(slot, pos, text.text, text.length) : kNotFound;
    return PushInteger(written == text.length ? 0 : -1);
}
