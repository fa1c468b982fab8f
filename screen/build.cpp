// build.cpp - ScreenBuild: completes a definition from its field records and parameter text
// (the FD$ names, the per-field entries, file bindings, edit modes, flags and widths) and
// registers it.
#include <cstring>
#include <string>
#include <vector>

#include "core/memblock.h"
#include "core/modparams.h"
#include "core/status.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/dictionary.h"
#include "expr/evaluate.h"
#include "screen/screen_internal.h"
#include "ui/geometry.h"

namespace {

// Turns a partial definition into a registered one whose records, name and text live in a single
// block. ScreenBuild first works on a BuildContext: it completes the names, locates the per-field
// entries and reads the screen-level parameters. AllocateBlock then moves everything into the
// block, and CompleteFields finishes the records there. Entries are kept as spans, offsets into
// the parameter text, so they stay valid when that text is copied. The steps depend on each other
// and must keep their order.
constexpr u16 kMaxText = 0xffff;

bool IsTextType(char type) {
    return type == 'A' || type == 'B' || type == 'C' || type == 'D' || type == 'F';
}

// Step 1: the variable name of field n when FD$ gives none.
std::string MadeName(u16 n, char type) {
    // Field 3 becomes _SCRF3$ for a text type and _SCRF3# for other types.
    return "_SCRF" + std::to_string(n) + (IsTextType(type) ? "$" : "#");
}

// Step 1: a parameter text whose FD$ names every field. T, or undefined with 146 when the
// completed text would not fit.
StrValue CompleteNames(StrValue params, const std::vector<ScreenField>& fields) {
    TempScope scope;
    StrValue fd = SpanText(params, ParamSpanOf(params, PARM_FD));
    u16 given = ListFieldCount(fd, ',');
    // With enough entries the text is used unchanged, so an empty name among them stays empty.
    if (given >= fields.size()) return scope.Return(params);
    std::string list;
    for (u16 n = 1; n <= fields.size(); ++n) {
        StrValue entry = n <= given ? ListField(fd, ',', n) : StrLit("");
        if (n > 1) list += ',';
        if (entry.length > 0)
            list.append(entry.text, entry.length);
        else
            list += MadeName(n, fields[n - 1].type);
    }
    StrValue name = ParamName(PARM_FD);
    // The completed list goes in front and the old FD$ entry stays behind it, so this relies on
    // the lookup finding the first of the two. With FD$ holding NAME$ and two more fields of types
    // A and B, the list is NAME$,_SCRF2$,_SCRF3$.
    std::string text(name.text, name.length);
    text += "=\"" + list + "\":";
    text.append(params.text, params.length);
    if (text.size() > kMaxText) return scope.Return(StrUndefined(STRINGTOOLONG));
    return scope.Return(StrCopy(StrMake(text.data(), static_cast<u32>(text.size()))));
}

// The field whose FD$ entry is `name` (0 when none).
u16 FieldNamed(StrValue params, const std::vector<ScreenField>& fields, StrValue name) {
    if (name.length == 0) return 0;
    // If two fields share a name, the lower number wins.
    for (u16 n = 1; n <= fields.size(); ++n)
        if (StrEquals(SpanText(params, fields[n - 1].name), name)) return n;
    return 0;
}

// Step 3: a field's entries of the per-field parameters.
void LocateEntries(StrValue params, ScreenField& f, u16 n) {
    f.name = EntrySpan(params, ParamSpanOf(params, PARM_FD), n);
    f.assign = EntrySpan(params, ParamSpanOf(params, PARM_ASSIGN), n);
    f.alarm = EntrySpan(params, ParamSpanOf(params, PARM_ALARM), n);
    f.window = EntrySpan(params, ParamSpanOf(params, PARM_WINDOWS), n);
    ParamSpan perform = ParamSpanOf(params, PARM_PERFORM);
    f.update = EntrySpan(params, ParamSpanOf(params, PARM_UPDFIELDS), n);
    if (SpanPresent(perform)) {
        f.perform = EntrySpan(params, perform, n);
    } else {
        // "<name>$=..." holds the perform entry and the update list of the field <name>; it
        // replaces the field's UPDFIELDS$ entry. A screen that gives update lists without any
        // perform statement keeps them.
        TempScope scope;
        // The parameter name is the field name plus one more $, so field A$ is looked up as A$$.
        StrValue own = StrConcat(SpanText(params, f.name), StrLit("$"));
        ParamSpan both = f.name.length > 0 ? ParamSpanByName(params, own) : ParamSpan{};
        StrValue value = SpanText(params, both);
        // A leading underscore marks the whole value as an update list without a perform entry.
        if (value.length > 0 && value.text[0] == '_') {
            f.update = both;
        } else if (value.length > 0) {
            f.update = ParamSpan{};
            f.perform = EntrySpan(params, both, 1);
            // Steps over the first entry and its separator: for PRC1,A$,B$ at offset 100, the
            // perform entry is 4 long, so the update list starts at 105 with length 10 - 5 = 5.
            // With nothing behind the separator the list stays empty.
            u16 after = static_cast<u16>(f.perform.length + 1);
            if (after < both.length)
                f.update = ParamSpan{static_cast<u16>(both.offset + after),
                                     static_cast<u16>(both.length - after)};
        }
    }
    StrValue width = SpanText(params, EntrySpan(params, ParamSpanOf(params, PARM_WIDTHS), n));
    i16 override = StrToInt(StrTrim(width, TrimBoth));
    // Zero, negative or absent widths keep the width from the field record.
    if (override > 0) f.displayWidth = static_cast<u16>(override);
}

// Until AllocateBlock runs, the vector holds the working records; afterwards def.fields in the
// block does, and changes to the vector no longer reach the definition.
struct BuildContext {
    ScreenDefinition def;
    std::vector<ScreenField> fields;
    StrValue params;  // the completed text (a temporary until the block is made)
    bool quiet = false;
};

// Step 2: the screen-level parameters.
void ReadScreenParameters(BuildContext& c) {
    ScreenDefinition& d = c.def;
    StrValue p = c.params;
    ParamSpan bounds = ParamSpanOf(p, PARM_BOUNDS);
    d.boundsFirst = FieldNamed(p, c.fields, SpanText(p, EntrySpan(p, bounds, 1)));
    d.boundsLast = FieldNamed(p, c.fields, SpanText(p, EntrySpan(p, bounds, 2)));
    // Bounds count only as a pair; if either name is unknown, both are dropped.
    if (d.boundsFirst == 0 || d.boundsLast == 0) d.boundsFirst = d.boundsLast = 0;
    // The integer parameters are looked up through d, so d.params must already hold the completed
    // text.
    i16 begin = ScreenIntParamOf(d, PARM_BEGINFLD, 0);
    // Stored one lower than given: 3 becomes 2, while 1 or less becomes 0.
    d.firstField = begin > 1 ? static_cast<u16>(begin - 1) : 0;
    if (d.file == 0) {
        ParamSpan fileDef = ParamSpanOf(p, PARM_FILEDEF);
        // The entry after the last field's own binding names the screen's file, so with 5 fields
        // it is entry 6. It is used only when the definition brings no file.
        StrValue entry = SpanText(p, EntrySpan(p, fileDef, static_cast<u16>(d.fieldCount + 1)));
        i16 file = entry.length > 0 ? EvaluateInteger(entry) : 0;
        // The file number is kept in one byte, so anything outside 1 to 255 counts as no file.
        d.file = file > 0 && file <= 255 ? static_cast<u8>(file) : 0;
    }
    d.indexOptions = static_cast<u8>((ScreenIntParamOf(d, PARM_UNICNDX, 0) != 0 ? 1 : 0) |
                                     (ScreenIntParamOf(d, PARM_AUTONDX, 0) != 0 ? 2 : 0));
    d.keyMap = static_cast<u8>(ScreenIntParamOf(d, PARM_KEYMAP, 0));
    // This system word changes at once, even if a later step makes the build fail.
    WordSet(SV_KEYMAP, d.keyMap);
    d.set = ParamSpanOf(p, PARM_SET);
    d.indexKey = EntrySpan(p, ParamSpanOf(p, PARM_IK1), 1);
    d.relOption = ParamSpanOf(p, PARM_RELOPT);
    i16 capacity = ScreenIntParamOf(d, PARM_MAX_IDS_ATTR, 0);
    d.attrCapacity = capacity > 0 ? static_cast<u16>(capacity) : 0;
}

// Step 4: one block for the field records, the attribute arrays, the name and the text.
StatusCode AllocateBlock(BuildContext& c, StrValue name) {
    ScreenDefinition& d = c.def;
    u32 fieldBytes = static_cast<u32>(c.fields.size() * sizeof(ScreenField));
    u32 attrBytes = static_cast<u32>(d.attrCapacity) * 2;
    // Must match the pointer steps below: records, two arrays of 2 bytes per attribute, name,
    // text. A capacity of 10 adds 2 * 20 = 40 bytes. The character data comes last because it
    // needs no alignment.
    u32 size = fieldBytes + 2 * attrBytes + name.length + c.params.length;
    d.block = static_cast<char*>(BlockAlloc(kScreenBlockOwner, size > 0 ? size : 1));
    if (d.block == nullptr) return OUTOFMEMORY;
    char* p = d.block;
    d.fields = reinterpret_cast<ScreenField*>(p);
    // The records are moved as raw bytes, so ScreenField must stay trivially copyable.
    if (fieldBytes > 0) std::memcpy(p, c.fields.data(), fieldBytes);
    p += fieldBytes;
    d.attrIds = reinterpret_cast<u16*>(p);
    std::memset(p, 0, attrBytes);
    p += attrBytes;
    d.attrValues = reinterpret_cast<i16*>(p);
    // An unused slot has id 0 and value -1.
    for (u16 i = 0; i < d.attrCapacity; ++i) d.attrValues[i] = -1;
    p += attrBytes;
    if (name.length > 0) std::memcpy(p, name.text, name.length);
    d.name = StrValue{p, name.length};
    p += name.length;
    if (c.params.length > 0) std::memcpy(p, c.params.text, c.params.length);
    // From here the definition reads its own copy of the text. The bytes are the same, so the
    // spans found earlier still fit.
    d.params = StrValue{p, c.params.length};
    return 0;
}

// Step 5: a field's FILEDEF$ binding, "file;field" or "name{file}".
StatusCode BindField(const BuildContext& c, ScreenField& f, u16 n) {
    const ScreenDefinition& d = c.def;
    StrValue entry = StrTrim(
        SpanText(d.params, EntrySpan(d.params, ParamSpanOf(d.params, PARM_FILEDEF), n)), TrimBoth);
    if (entry.length == 0) {
        // A field without an entry is bound by its name only if the load flag asks for it and the
        // screen has a file; a name the dictionary does not know simply leaves the field unbound.
        if (!(d.loadFlags & SCRSTAT_BIND_BY_NAME) || d.file == 0) return 0;
        u16 k = DictFieldByName(d.file, DefText(d, f.name));
        if (k == kNotFound) return 0;
        f.file = d.file;
        f.fileField = k;
        f.type = 'A';
        // A binding by name takes its widths from the dictionary, but a display width that is
        // already set is kept.
        f.storageWidth = f.editWidth = DictFieldWidth(d.file, k);
        if (f.displayWidth == 0) f.displayWidth = f.editWidth;
        return 0;
    }
    u16 file = 0, field = 0;
    StatusCode status = 0;
    // An entry with a brace outside quotes is a name reference; otherwise 3;7 means file 3, field
    // 7.
    if (StrFindChar(entry, '{', QuoteAware) != kNotFound) {
        FieldDef ref = ParseFieldRef(entry);
        status = ref.status;
        file = ref.file;
        field = ref.field;
    } else {
        // Missing or negative numbers become 0 and are left for DictCheckField to judge.
        i16 ff = ListFieldInt(entry, ';', 1), kk = ListFieldInt(entry, ';', 2);
        file = ff > 0 ? static_cast<u16>(ff) : 0;
        field = kk > 0 ? static_cast<u16>(kk) : 0;
    }
    if (status == 0) status = DictCheckField(file, field);
    if (status != 0) return status;
    f.file = static_cast<u8>(file);
    f.fileField = field;
    return 0;
}

// With expand set, expressions in the list are replaced by their values before the search; a list
// that fails to expand contains nothing.
bool Listed(const ScreenDefinition& d, u16 parameter, StrValue name, bool expand) {
    if (name.length == 0) return false;
    TempScope scope;
    StrValue list = ScreenParamOf(d, parameter);
    if (expand) list = SubstituteExpressions(list, 0, StrLit(""));
    return list.defined() && ListFindWord(list, name, ',') != 0;
}

// Step 5: the edit mode of field n.
u16 EditModeOf(const ScreenDefinition& d, const ScreenField& f, u16 n) {
    StrValue name = DefText(d, f.name);
    // The tests run in order of strength: hidden beats read-only, and read-only beats a place in
    // the EDIT list.
    if (Listed(d, PARM_HIDDEN, name, false)) return EDITMODE_HIDDEN;
    if (name.length == 0) return n;
    // Fields bound to a file other than the screen's own are read-only, except the one at
    // firstField.
    bool otherFile = d.file != 0 && f.file != 0 && f.file != d.file && n != d.firstField;
    if (Listed(d, PARM_NOEDIT, name, true) || otherFile) return EDITMODE_READONLY;
    TempScope scope;
    u16 position = ListFindWord(ScreenParamOf(d, PARM_EDIT), name, ',');
    // A name standing third in the EDIT list gets 3; a field not listed gets its own number.
    return position != 0 ? position : n;
}

bool EntryGiven(const ScreenDefinition& d, ParamSpan span) {
    return StrTrim(DefText(d, span), TrimBoth).length > 0;
}

// Step 5: the flags of field n.
u16 FlagsOf(const ScreenDefinition& d, const ScreenField& f, u16 n) {
    // Reads f.file and f.editMode, so the field must be bound and have its edit mode before this
    // call.
    u16 flags = 0;
    StrValue clear = DefText(d, EntrySpan(d.params, ParamSpanOf(d.params, PARM_CLEAR), n));
    if (StrToInt(StrTrim(clear, TrimBoth)) == 0) flags |= FIELD_NOCLEAR;
    if (f.file != 0) flags |= FIELD_FILE;
    if (EntryGiven(d, f.assign)) flags |= FIELD_ASSIGN;
    if (f.file != 0 && f.file == d.file) flags |= FIELD_SCREENFILE;
    if (EntryGiven(d, f.perform)) flags |= FIELD_PERFORM;
    if (EntryGiven(d, f.update)) flags |= FIELD_UPDATE;
    StrValue window = DefText(d, f.window);
    u16 parts = ListFieldCount(window, ';');
    // Only the last part of the window entry decides: 5;10;X makes the field a popup, a blank last
    // part does not.
    if (parts > 0 && StrTrim(ListField(window, ';', parts), TrimBoth).length > 0)
        flags |= FIELD_POPUP;
    // A hidden field has no control, so it never takes the cursor.
    if (f.editMode != EDITMODE_READONLY && f.editMode != EDITMODE_HIDDEN) flags |= FIELD_NAVIGABLE;
    if (EntryGiven(d, f.alarm)) flags |= FIELD_ALARM;
    return flags;
}

// Step 5 for every field, stopping at the first error that is reported.
StatusCode CompleteFields(BuildContext& c) {
    ScreenDefinition& d = c.def;
    ScreenLayout layout = LayoutGet();
    u32 offset = 0;
    for (u16 n = 1; n <= d.fieldCount; ++n) {
        ScreenField& f = d.fields[n - 1];
        StatusCode bound = BindField(c, f, n);
        if (bound != 0) {
            // A quiet build notes the error in the field and goes on, so one bad binding does not
            // stop the screen; otherwise the first error ends the build.
            if (!c.quiet) return bound;
            f.status = bound;
        }
        f.editMode = EditModeOf(d, f, n);
        f.flags = FlagsOf(d, f, n);
        // The display width is cut at the right edge: 80 columns, left 5 and column 70 leave room
        // for 5, so a width of 12 becomes 5.
        i32 room = layout.columns - layout.left - static_cast<i32>(f.column);
        if (room < 0) room = 0;
        if (f.displayWidth > room) f.displayWidth = static_cast<u16>(room);
        // Values lie one behind the other in field order: storage widths 10, 4 and 6 give offsets
        // 0, 10 and 14 and a total of 20. Binding can change the storage width, so it has to come
        // first.
        f.valueOffset = static_cast<u16>(offset);
        offset += f.storageWidth;
        // The sum is kept in 32 bits and tested after each field, so the next offset and the total
        // fit in 16 bits.
        if (offset > kMaxText) return STRINGTOOLONG;
    }
    d.valueLength = static_cast<u16>(offset);
    return 0;
}

}  // namespace

StatusCode ScreenBuild(const ScreenDefinition& partial, const ScreenField* fields,
                       StrValue screenName) {
    TempScope scope;
    BuildContext c;
    c.def = partial;
    c.def.useCount = 0;
    c.quiet = (partial.loadFlags & SCRSTAT_QUIET) != 0;
    // Works on copies; the caller's records and definition are not changed.
    c.fields.assign(fields, fields + (fields != nullptr ? partial.fieldCount : 0));
    StrValue params = partial.params.defined() ? partial.params : StrLit("");
    c.params = CompleteNames(params, c.fields);
    if (!c.params.defined()) return StatusMessage(StrStatus(c.params), screenName, false);
    // Without a field count, each FD$ name makes one field with default settings.
    if (c.def.fieldCount == 0) {
        u16 named = ListFieldCount(SpanText(c.params, ParamSpanOf(c.params, PARM_FD)), ',');
        c.def.fieldCount = named;
        c.fields.assign(named, ScreenField{});
    }
    // Has to run before the screen-level parameters, because the bounds are matched against the
    // field names found here.
    for (u16 n = 1; n <= c.fields.size(); ++n) LocateEntries(c.params, c.fields[n - 1], n);
    c.def.params = c.params;  // read in place until the block holds the text
    ReadScreenParameters(c);
    StatusCode status = AllocateBlock(c, screenName.defined() ? screenName : StrLit(""));
    if (status == 0) status = CompleteFields(c);
    if (status == 0) status = ScreenRegisterDefinition(c.def);
    // A failed build gives its block back here; after a successful one the block stays with the
    // registered definition.
    if (status != 0 && c.def.block != nullptr) BlockFree(kScreenBlockOwner, c.def.block);
    return status;
}
