// lines.cpp - keyed line loading from definition files into the string area, joining queued
// lines, the stack of module parameter sets and the look-up of a name in a folder list.
#include "core/lines.h"

#include <string>

#include "core/files.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strhost.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"

namespace {

// Where a line kind keeps its key and its data part (0-based columns).
struct LineLayout {
    u16 keyStart, keyLength;  // keyLength 0: the key is 0
    u16 dataStart;
    bool dropLast;  // the data part loses the line's last character
};

LineLayout LayoutOf(u16 kind) {
    switch (kind) {
        case 1:
            return {0, 2, 3, false};
        case 2:
            return {1, 2, 3, true};
        case 3:
            return {0, 4, 5, false};
        case 4:
            return {0, 2, 2, false};
        case 6:
            return {0, 5, 0, false};
        default:
            return {0, 0, 0, false};  // 0, 5 and unknown kinds: whole lines, key 0
    }
}

// A key text read as a number, blanks counting as "0" (so " 3" reads 3).
i32 KeyNumber(StrValue key) {
    if (!key.defined()) return 0;
    i32 value = 0;
    u16 i = 0;
    bool negative = false;
    if (i < key.length && key.text[i] == '-') {
        negative = true;
        ++i;
    }
    for (; i < key.length; ++i) {
        char ch = key.text[i] == ' ' ? '0' : key.text[i];
        if (ch < '0' || ch > '9') break;
        value = value * 10 + (ch - '0');
        if (value > 99999) break;  // keys are at most five columns wide
    }
    return negative ? -value : value;
}

i32 LineKey(StrValue line, const LineLayout& layout) {
    if (layout.keyLength == 0) return 0;
    return KeyNumber(StrMid(line, layout.keyStart, layout.keyLength));
}

StrValue LineData(StrValue line, const LineLayout& layout) {
    if (layout.dataStart >= line.length) return StrMid(line, 0, 0);
    u16 count = line.length - layout.dataStart;
    if (layout.dropLast) --count;
    return StrMid(line, layout.dataStart, count);
}

bool HasFolderPart(StrValue name) {
    return StrFindAny(name, StrLit("\\/:"), Plain) != kNotFound;
}

// Opens `file` read-only and quietly; a bare name missing here is looked for in the
// application folders and opened with failures reported. kNotFound when nothing opened.
u16 OpenDefinitionFile(StrValue file) {
    TempScope scope;
    u16 slot = FileOpen(file, FILE_READONLY | FILE_QUIET);
    if (slot < FILE_SLOTS) return slot;
    if (HasFolderPart(file)) return kNotFound;
    StrValue found = FindInFolders(AreaGet(AREA_ENV, ENV_APPFOLDER), file);
    slot = FileOpen(found.length > 0 ? found : file, FILE_READONLY);
    return slot < FILE_SLOTS ? slot : kNotFound;
}

}  // namespace

u16 LoadLines(StrValue file, u16 kind, StrValue key, u16 group) {
    if (!file.defined() || file.length == 0) return kNotFound;
    u16 slot = OpenDefinitionFile(file);
    if (slot == kNotFound) return kNotFound;
    LineLayout layout = LayoutOf(kind);
    i32 wanted = KeyNumber(key);
    u16 taken = 0;
    for (;;) {
        TempScope scope;
        StrValue line = FileReadLine(slot, kFileCurrent);
        if (!line.defined()) break;
        if (LineKey(line, layout) != wanted) continue;
        if (AreaPush(group, LineData(line, layout)) != 0) break;
        if (taken < 0xfffe) ++taken;
    }
    FileClose(slot);
    return taken > 0 ? taken : kNotFound;
}

// Joined in one pass and pushed once, so that long queues do not pile up partial joins;
// empty lines add no separator, as StrJoin does.
StrValue JoinLines(u16 count, StrValue sep) {
    TempScope scope;
    std::string joined;
    for (u16 i = 0; i < count && AreaCount(AREA_LINEQUEUE) > 0; ++i) {
        StrValue line = AreaTop(AREA_LINEQUEUE);
        if (line.defined() && line.length > 0) {
            if (!joined.empty() && sep.defined()) joined.append(sep.text, sep.length);
            joined.append(line.text, line.length);
        }
        AreaPop(AREA_LINEQUEUE);
    }
    if (joined.size() > kMaxTextLength) return scope.Return(StrUndefined(STRINGTOOLONG));
    if (TempPush(HostView(joined)) != 0) return scope.Return(StrUndefined(145));
    return scope.Return(TempTop());
}

StatusCode PushParameterSet(StrValue file, u16 kind, StrValue key) {
    TempScope scope;
    u16 count = LoadLines(file, kind, key, AREA_LINEQUEUE);
    if (count == kNotFound) return kNotFound;
    StrValue text = JoinLines(count, StrLit(":"));
    if (!text.defined()) return StrStatus(text);
    return AreaPush(AREA_PARAMSETS, text);
}

StatusCode PushParameterSetOrEmpty(StrValue file, u16 kind, StrValue key) {
    StatusCode status = PushParameterSet(file, kind, key);
    if (status == kNotFound) return AreaPush(AREA_PARAMSETS, StrLit(""));
    return status;
}

void PopParameterSet() {
    if (AreaCount(AREA_PARAMSETS) > 0) AreaPop(AREA_PARAMSETS);
}

StrValue CurrentParameterSet() {
    if (AreaCount(AREA_PARAMSETS) == 0) return StrLit("");
    return AreaTop(AREA_PARAMSETS);
}

StrValue FindInFolders(StrValue folders, StrValue name) {
    TempScope scope;
    if (!name.defined() || name.length == 0) return scope.Return(StrLit(""));
    if (FileExists(name)) return scope.Return(StrCopy(name));
    u16 count = folders.defined() && folders.length > 0 ? ListFieldCount(folders, ',') : 0;
    for (u16 n = 1; n <= count; ++n) {
        StrValue folder = StrTrim(ListField(folders, ',', n), TrimBoth);
        if (folder.length == 0) continue;
        StrValue candidate = PathJoin(folder, name);
        if (candidate.defined() && FileExists(candidate)) return scope.Return(candidate);
    }
    return scope.Return(StrLit(""));
}
