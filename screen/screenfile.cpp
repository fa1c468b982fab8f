// screenfile.cpp - ScreenLoad: a screen read from its layout file (N.PAN: field and label
// lines) and its parameter file (N.PPN), shared by name with every other open instance.
#include <string>
#include <vector>

#include "core/lines.h"
#include "core/modparams.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/dictionary.h"
#include "formats/types.h"
#include "screen/screen_internal.h"
#include "screen/screenset.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

constexpr u16 kFieldLineLength = 12;  // kind, row, column, file, file field, width, type
constexpr u16 kLabelTextStart = 5;
constexpr u16 kLoadFlagBits = 0xF8;   // _SCRSTAT bits 0x08..0x80, cleared before a load
constexpr u16 kLoadStateBits = 0x07;  // _SCRSTAT bits 0..2, cleared after it

// A layout number of `digits` decimal digits at `pos`; blanks count as zeros. -1 when the
// text is too short or holds anything else.
i32 LayoutNumber(StrValue line, u16 pos, u16 digits) {
    if (static_cast<u32>(pos) + digits > line.length) return -1;
    i32 n = 0;
    for (u16 i = 0; i < digits; ++i) {
        char ch = line.text[pos + i];
        if (ch == ' ') ch = '0';
        if (ch < '0' || ch > '9') return -1;
        n = n * 10 + (ch - '0');
    }
    return n;
}

StatusCode Malformed(StrValue file, StrValue line) {
    TempScope scope;
    StatusMessage(SINTAXERROR, StrConcat(StrConcat(file, StrLit(": ")), line), false);
    return SINTAXERROR;
}

struct LoadContext {
    StrValue panFile;  // the layout file as found
    u8 loadFlags = 0;
    bool labelsOnly = false;  // a shared definition: the new window only needs its labels
    std::vector<ScreenField> fields;
};

bool Quiet(const LoadContext& c) {
    return (c.loadFlags & SCRSTAT_QUIET) != 0;
}

// The storage and edit widths of a type and width.
void SetWidths(ScreenField& f, u16 width) {
    f.editWidth = width;
    f.storageWidth = (f.type == 'D' || f.type == 'F') && width > 8 ? 8 : width;
    f.displayWidth = f.editWidth;
}

// A field line: row, column, file, file field, width and type letter.
StatusCode FieldLine(LoadContext& c, StrValue line) {
    i32 values[5];
    for (u16 i = 0; i < 5; ++i) {
        values[i] = LayoutNumber(line, static_cast<u16>(1 + 2 * i), 2);
        if (values[i] < 0) return Malformed(c.panFile, line);
    }
    if (line.length < kFieldLineLength) return Malformed(c.panFile, line);
    char type = line.text[kFieldLineLength - 1];
    if (!TypeIsValid(type) && type != 'P') return Malformed(c.panFile, line);
    ScreenField f;
    f.row = static_cast<u16>(values[0]);
    f.column = static_cast<u16>(values[1]);
    f.file = static_cast<u8>(values[2]);
    f.fileField = static_cast<u16>(values[3]);
    f.type = type;
    u16 width = static_cast<u16>(values[4]);
    if (type == 'V' && !WordTest(SV_COMPAT, kCompatNoVariableType)) {
        char real = 0;
        u16 realWidth = 0;
        if (ScreenVariableType(width, &real, &realWidth)) f.type = real, width = realWidth;
    }
    SetWidths(f, width);
    if (f.file != 0 && DictCheckField(f.file, f.fileField) != 0) {
        if (!Quiet(c)) return StatusMessage(DATAOUTBOUND, c.panFile, true);
        f.file = 0, f.fileField = 0;
    }
    c.fields.push_back(f);
    return 0;
}

// A label line: row, column and text; the "<?>" label at 1,1 is the window title.
StatusCode LabelLine(LoadContext& c, StrValue line) {
    i32 row = LayoutNumber(line, 1, 2), column = LayoutNumber(line, 3, 2);
    if (row < 0 || column < 0) return Malformed(c.panFile, line);
    StrValue text = StrMid(line, kLabelTextStart, line.length);
    if (row == 1 && column == 1 && StrCompareN(text, StrLit("<?>"), 3) == 0) {
        TempScope scope;
        StrValue title = StrMid(text, 3, text.length);
        if (ScreenTitleHook) title = ScreenTitleHook(title);
        if (WinTop() != 0 && title.defined()) WinSetTitle(WinTop(), title);
        return 0;
    }
    ScreenLabelCreate(static_cast<i16>(row), static_cast<i16>(column), text);
    return 0;
}

// Reads the layout lines of screen `number`: every line is taken off the queue, also after
// a failure, so that the queue is left empty.
StatusCode ReadLayout(LoadContext& c, u16 number) {
    TempScope scope;
    u16 count =
        LoadLines(c.panFile, KIND_PAN, StrFromInt(static_cast<i16>(number)), AREA_LINEQUEUE);
    if (count == kNotFound) return 0;
    StatusCode status = 0;
    for (u16 i = 0; i < count; ++i) {
        TempScope lineScope;
        StrValue line = AreaTake(AREA_LINEQUEUE);
        if (status != 0 || !line.defined() || line.length == 0) continue;
        if (line.text[0] == '1' && !c.labelsOnly)
            status = FieldLine(c, line);
        else if (line.text[0] == '0')
            status = LabelLine(c, line);
    }
    return status;
}

// The parameter text of screen `number` (empty when the file or its lines are missing). T
StrValue ReadParameters(StrValue fileName, u16 number) {
    TempScope scope;
    StrValue ppn = FindKindFile(fileName, KIND_PPN);
    if (ppn.length == 0) return scope.Return(StrCopy(StrLit("")));
    u16 count = LoadLines(ppn, KIND_PPN, StrFromInt(static_cast<i16>(number)), AREA_LINEQUEUE);
    if (count == kNotFound) return scope.Return(StrCopy(StrLit("")));
    return scope.Return(JoinLines(count, StrLit(":")));
}

// Step 3: a new definition from the two files.
StatusCode LoadDefinition(LoadContext& c, StrValue fileName, StrValue name, u16 number,
                          i16 defaultColumns, i16 defaultRows, u16 file) {
    StrValue params = ReadParameters(fileName, number);
    if (!params.defined()) return StatusMessage(StrStatus(params), fileName, false);
    ScreenApplySize(params, defaultColumns, defaultRows);
    if (c.panFile.length == 0) {
        if (!Quiet(c)) return StatusMessage(FILENOTFOUND, KindFile(fileName, KIND_PAN), false);
    } else {
        StatusCode status = ReadLayout(c, number);
        if (status != 0) return status;
    }
    ScreenDefinition partial;
    partial.fieldCount = static_cast<u16>(c.fields.size());
    partial.loadFlags = c.loadFlags;
    partial.file = static_cast<u8>(file);
    partial.params = params;
    return ScreenBuild(partial, c.fields.data(), name);
}

}  // namespace

StatusCode ScreenLoad(StrValue fileName, StrValue screenName, u16 number, i16 defaultColumns,
                      i16 defaultRows, u16 file, StrValue pendingText) {
    TempScope scope;
    WordSet(SV_SCRSTAT, static_cast<i16>(WordGet(SV_SCRSTAT) & ~kLoadFlagBits));
    LoadContext c;
    c.loadFlags = static_cast<u8>(WordGet(SV_SCRSTAT) & 0xff);
    if (!fileName.defined()) fileName = StrLit("");
    StrValue name =
        screenName.defined() && screenName.length > 0
            ? screenName
            : StrConcat(StrConcat(fileName, StrLit(",")), StrFromInt(static_cast<i16>(number)));
    c.panFile = FindKindFile(fileName, KIND_PAN);
    u16 shared = ScreenFindDefinition(name);
    StatusCode status = 0;
    if (shared != kNotFound) {
        ScreenUseDefinition(shared);
        c.labelsOnly = true;
        if (c.panFile.length > 0) status = ReadLayout(c, number);
    } else {
        status = LoadDefinition(c, fileName, name, number, defaultColumns, defaultRows, file);
    }
    if (status == 0) {
        ScreenDefinition* def = ScreenCurrentDefinition();
        if (def != nullptr) ++def->useCount;
        status = ScreenNewInstance();
        if (status != 0 && def != nullptr) --def->useCount;
    }
    if (status == 0 && pendingText.defined() && pendingText.length > 0)
        status = AreaPush(AREA_SCREENTEXTS, pendingText);
    if (status != 0) {
        ScreenDiscardUnused();
        if (shared == kNotFound) LayoutSetOverride(0, 0);
    }
    WordSet(SV_SCRSTAT, static_cast<i16>(WordGet(SV_SCRSTAT) & ~kLoadStateBits));
    return status;
}
