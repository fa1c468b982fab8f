// linetable_create.cpp - LineTableCreate: the columns of a line table taken from the current
// screen's fields and from column specifications (field names, field references, expressions).
#include "core/modparams.h"
#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/evaluate.h"
#include "maint/linetable.h"
#include "screen/screen.h"

namespace {

// A column's width and attribute; status when its source fails.
struct ColumnSource {
    u16 width = 0;
    u16 attribute = 0;
    StatusCode status = 0;
};

// The attribute is the field's number in its file when that file is the current one.
u16 AttributeOf(u16 file, u16 field) {
    return file != 0 && file == DatCurrent() ? field : 0;
}

ColumnSource FromScreenField(u16 n) {
    ScreenField f = ScreenGetField(n);
    ColumnSource c;
    c.status = f.status;
    c.width = f.storageWidth;
    c.attribute = AttributeOf(f.file, f.fileField);
    return c;
}

// One entry of the specifications: a screen field's variable name, a field reference
// name{file}, or an expression whose value's length is the width.
ColumnSource FromSpec(StrValue entry) {
    TempScope scope;
    StrValue text = StrTrim(entry, TrimBoth);
    u16 n = ScreenFieldByName(text);
    if (n != 0) return FromScreenField(n);
    if (StrFindChar(text, '{', QuoteAware) != kNotFound) {
        FieldDef def = ParseFieldRef(text);
        if (def.status == 0 && def.field != 0) {
            ColumnSource c;
            c.width = def.width;
            c.attribute = AttributeOf(def.file, def.field);
            return c;
        }
    }
    ColumnSource c;
    StrValue value = EvaluateString(text);
    if (!value.defined()) {
        c.status = StrStatus(value);
    } else {
        c.width = value.length;
    }
    return c;
}

}  // namespace

LineTable LineTableCreate(u16 first, u16 last, StrValue specs, u16 maxRows) {
    TempScope scope;
    u16 fields = first >= 1 && last >= first ? static_cast<u16>(last - first + 1) : 0;
    StrValue list = specs.defined() ? StrTrim(specs, TrimBoth) : StrLit("");
    u16 entries = list.length > 0 ? ListFieldCount(list, ',') : 0;
    LineTable table = LineTableMake(static_cast<u16>(fields + entries), maxRows,
                                    LineModeOf(ScreenParam(PARM_MODE, 0)));
    for (u16 i = 0; i < fields + entries && table.status == 0; ++i) {
        ColumnSource c = i < fields
                             ? FromScreenField(static_cast<u16>(first + i))
                             : FromSpec(ListField(list, ',', static_cast<u16>(i - fields + 1)));
        if (c.status != 0) {
            table.status = c.status;
            break;
        }
        LineAddColumn(table, c.width, c.attribute);
    }
    return table;
}
