// dictload.cpp - the dictionary loader: reads prefix + "DICC.DAT" and prefix + "REL.DAT" line
// by line (tables, fields, keys, relations, includes) into the dictionary.
#include <cstring>

#include "core/files.h"
#include "core/lines.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/dictionary.h"

namespace {

constexpr u16 kLineBuffer = 512;  // a line that fills it is too long
constexpr u16 kMaxIncludeDepth = 8;

// What one file being read needs to know.
struct LoadFrame {
    StrValue folders;
    StrValue defaultFolder;
    StrValue fileName;  // for status details
    u16 base = 0;       // tables defined before this file (keys and relations count from it)
    u16 lineNumber = 0;
};

// Prefixes being read, outermost first: an include of one of them would never end.
char gActive[kMaxIncludeDepth][2];
u16 gDepth = 0;

StatusCode LoadDictionaryFile(const LoadFrame& parent, StrValue prefix, u16 which, u16 base,
                              bool required);

// A decimal field of a line (leading blanks skipped, optional sign); 0 when absent.
i32 NumberField(StrValue line, u16 from, u16 width) {
    u16 end = static_cast<u16>(from + width > line.length ? line.length : from + width);
    u16 i = from;
    while (i < end && line.at(i) == ' ') ++i;
    bool negative = i < end && line.at(i) == '-';
    if (i < end && (line.at(i) == '-' || line.at(i) == '+')) ++i;
    i32 n = 0;
    for (; i < end && line.at(i) >= '0' && line.at(i) <= '9'; ++i) n = n * 10 + (line.at(i) - '0');
    return negative ? -n : n;
}

StrValue TrimRight(StrValue v) {
    while (v.length > 0 && (v.at(v.length - 1) == ' ' || v.at(v.length - 1) == '\t')) --v.length;
    return v;
}

StatusCode LineFailure(const LoadFrame& frame, StatusCode status) {
    TempScope scope;
    StatusMessage(
        status, StrFormat(400, "%s line %u", StrCString(frame.fileName), frame.lineNumber), false);
    RaiseStatus(1, EC_DATAFILE, status);
    return status;
}

// "nn*folder*kkname": a table, or an include when the folder holds "$".
StatusCode TableLine(const LoadFrame& frame, StrValue line) {
    u16 first = StrFindChar(line, '*', Plain);
    StrValue afterFirst = StrMid(line, first + 1, 0xffff);
    u16 second = StrFindChar(afterFirst, '*', Plain);
    StrValue folder = second == kNotFound ? afterFirst : StrMid(afterFirst, 0, second);
    StrValue rest = second == kNotFound ? StrLit("") : StrMid(afterFirst, second + 1, 0xffff);
    folder = TrimRight(folder);
    i32 declared = NumberField(rest, 0, 2);
    StrValue name = TrimRight(rest.length > 2 ? StrMid(rest, 2, 0xffff) : StrLit(""));
    if (name.length == 0) return LineFailure(frame, BADINPUTDATA);
    if (StrFindChar(folder, '$', Plain) != kNotFound) {
        if (name.length < 2) return LineFailure(frame, BADINPUTDATA);
        TempScope scope;
        StrValue prefix = StrCopy(StrMid(name, 0, 2));
        // Both included files number their key and relation lines from the tables
        // defined before the include.
        u16 base = DictFileCount();
        StatusCode status = LoadDictionaryFile(frame, prefix, DICT_FILE_DICC, base, true);
        if (status == STATUS_OK)
            status = LoadDictionaryFile(frame, prefix, DICT_FILE_REL, base, false);
        return status;
    }
    if (folder.length == 0) folder = frame.defaultFolder;
    TempScope scope;
    StatusCode status =
        DictAddFile(static_cast<u8>(declared & 0xff), StrCopy(name), StrCopy(folder));
    return status == STATUS_OK ? status : LineFailure(frame, status);
}

// Columns 10-12 width, 14 type letter, 15.. name.
StatusCode FieldLine(const LoadFrame& frame, StrValue line) {
    if (line.length < 14) return LineFailure(frame, BADINPUTDATA);
    i32 width = NumberField(line, 9, 3);
    if (width < 0) return LineFailure(frame, BADINPUTDATA);
    StrValue name = TrimRight(StrMid(line, 14, 0xffff));
    TempScope scope;
    StatusCode status =
        DictAddField(StrCopy(name), static_cast<u16>(width), static_cast<char>(line.at(13)));
    return status == STATUS_OK ? status : LineFailure(frame, status);
}

// "nn...<ppppLLLppppLLL...>": up to five segments of a four-digit 1-based position and a
// three-digit length; the closing character is not read.
StatusCode KeyLine(const LoadFrame& frame, StrValue line, u16 file) {
    u16 open = StrFindChar(line, '<', Plain);
    if (open == kNotFound) return STATUS_OK;
    u16 end = static_cast<u16>(line.length - 1);
    u16 textLength = end > open ? static_cast<u16>(end - open - 1) : 0;
    u16 count = static_cast<u16>(textLength / 7);
    if (count > DICT_MAX_SEGMENTS) count = DICT_MAX_SEGMENTS;
    KeySegment segments[DICT_MAX_SEGMENTS];
    for (u16 s = 0; s < count; ++s) {
        u16 at = static_cast<u16>(open + 1 + s * 7);
        i32 position = NumberField(line, at, 4);
        i32 length = NumberField(line, static_cast<u16>(at + 4), 3);
        if (position < 1 || length < 0) return LineFailure(frame, BADINPUTDATA);
        segments[s] = KeySegment{static_cast<u16>(position - 1), static_cast<u16>(length)};
    }
    StatusCode status = DictAddKey(file, count, segments);
    return status == STATUS_OK ? status : LineFailure(frame, status);
}

StatusCode RelationLine(const LoadFrame& frame, StrValue line, u16 file) {
    u16 colon = StrFindChar(line, ':', Plain);
    if (colon == kNotFound) return STATUS_OK;
    TempScope scope;
    StatusCode status = DictAddRelation(file, StrCopy(StrMid(line, colon + 1, 0xffff)));
    return status == STATUS_OK ? status : LineFailure(frame, status);
}

// Lines numbered 1 to 90 define tables, fields, keys and relations; the others (comments
// such as "99") are passed over.
bool IsDefinitionLine(StrValue line) {
    if (line.length < 2) return false;
    i32 n = NumberField(line, 0, 2);
    return n >= 1 && n <= 90;
}

StatusCode DictionaryLine(const LoadFrame& frame, StrValue line) {
    if (!IsDefinitionLine(line)) return STATUS_OK;
    i32 n = NumberField(line, 0, 2);
    u16 r = static_cast<u16>((n - 1) % 30);
    u16 file = static_cast<u16>(frame.base + r + 1);
    if (n <= 30)
        return StrFindChar(line, '*', Plain) != kNotFound ? TableLine(frame, line)
                                                          : FieldLine(frame, line);
    if (n <= 60) return KeyLine(frame, line, file);
    return RelationLine(frame, line, file);
}

bool PrefixActive(StrValue prefix) {
    for (u16 i = 0; i < gDepth; ++i) {
        if (prefix.length >= 2 && std::memcmp(gActive[i], prefix.text, 2) == 0) return true;
    }
    return false;
}

// Reads past the rest of a line that filled the buffer; false at the end of the file.
bool SkipRestOfLine(FileSlot slot, char* buffer) {
    for (;;) {
        u16 n = FileRead(slot, kFileCurrent, kReadLine, buffer, kLineBuffer);
        if (n == kNotFound) return false;
        if (n < kLineBuffer) return true;
    }
}

StatusCode ReadLines(LoadFrame& frame, FileSlot slot) {
    char buffer[kLineBuffer];
    for (;;) {
        u16 n = FileRead(slot, kFileCurrent, kReadLine, buffer, kLineBuffer);
        if (n == kNotFound) return STATUS_OK;
        ++frame.lineNumber;
        if (n >= kLineBuffer) {
            // A line that does not fit is read cut when it is one the loader passes over (a
            // comment loses nothing); a definition cut short would change, so it fails.
            if (IsDefinitionLine(StrValue{buffer, n})) return LineFailure(frame, STRINGTOOLONG);
            if (!SkipRestOfLine(slot, buffer)) return STATUS_OK;
            continue;
        }
        TempScope scope;
        StrValue line = StrCopy(StrMake(buffer, n));  // the buffer is reused by includes
        StatusCode status = DictionaryLine(frame, line);
        if (status != STATUS_OK) return status;
    }
}

StatusCode MissingFile(StrValue name) {
    StatusMessage(FILENOTFOUND, name, false);
    RaiseStatus(1, EC_DATAFILE, FILENOTFOUND);
    return FILENOTFOUND;
}

StatusCode LoadDictionaryFile(const LoadFrame& parent, StrValue prefix, u16 which, u16 base,
                              bool required) {
    if (gDepth >= kMaxIncludeDepth || (which == DICT_FILE_DICC && PrefixActive(prefix)))
        return LineFailure(parent, BADINPUTDATA);
    TempScope scope;
    StrValue name = DictFolderFile(prefix, which);
    StrValue path = FindInFolders(parent.folders, name);
    if (path.length == 0) return required ? MissingFile(name) : STATUS_OK;
    u16 slot = FileOpen(path, FILE_READONLY | FILE_QUIET);
    if (slot >= FILE_SLOTS) return required ? MissingFile(name) : STATUS_OK;
    LoadFrame frame{parent.folders, parent.defaultFolder, name, base, 0};
    std::memcpy(gActive[gDepth], prefix.length >= 2 ? prefix.text : "  ", 2);
    ++gDepth;
    StatusCode status = ReadLines(frame, slot);
    --gDepth;
    FileClose(slot);
    return status;
}

// Every key segment must lie inside its record, so that key texts never read past it.
StatusCode CheckKeySegments() {
    for (u16 f = 1; f <= DictFileCount(); ++f) {
        FileDef def = DictFile(f);
        for (u16 key = 1; key <= def.keyCount; ++key) {
            KeyDef k = DictKey(f, key);
            bool bad = k.count > DICT_MAX_SEGMENTS;
            for (u16 s = 0; !bad && s < k.count; ++s)
                bad = static_cast<u32>(k.segments[s].position) + k.segments[s].length >
                      def.recordLength;
            if (bad) {
                TempScope scope;
                StatusMessage(BADINPUTDATA, StrFormat(64, "(File:%u, Key:%u)", f, key), false);
                RaiseStatus(1, EC_DATAFILE, BADINPUTDATA);
                return BADINPUTDATA;
            }
        }
    }
    return STATUS_OK;
}

}  // namespace

StatusCode DictLoad(StrValue folders, StrValue prefix, StrValue defaultFolder) {
    TempScope scope;
    LoadFrame top{StrCopy(folders), StrCopy(defaultFolder), StrLit(""), 0, 0};
    StrValue pre = StrCopy(prefix);
    gDepth = 0;
    StatusCode status = LoadDictionaryFile(top, pre, DICT_FILE_DICC, 0, true);
    // Every table gets a key, also when the last line read was a key line: a table without
    // keys could store records that no search or move would ever reach.
    if (status == STATUS_OK) status = DictDefaultKeys(DictFileCount());
    if (status == STATUS_OK) status = LoadDictionaryFile(top, pre, DICT_FILE_REL, 0, false);
    if (status == STATUS_OK) status = DictDefaultKeys(DictFileCount());
    if (status == STATUS_OK) status = CheckKeySegments();
    return status;
}

StatusCode DictLoadApplication() {
    TempScope scope;
    StrValue folders = StrCopy(AreaGet(AREA_ENV, ENV_APPFOLDER));
    StrValue code = ListField(StrCopy(AreaGet(AREA_ENV, ENV_APNAME)), ',', 1);
    StrValue prefix = StrCopy(StrMid(code, 0, 2));
    return DictLoad(folders, prefix, StrLit(""));
}
