// sorttext.cpp - SortText: the fields of a separated list sorted through a temporary sorted
// list and joined again with the same separator.
#include <cstring>

#include "core/status_codes.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/sortlist.h"

namespace {

u16 LongestField(const StrList& fields) {
    u16 width = 0;
    for (u16 i = 1; i <= fields.count; ++i)
        if (ListItem(fields, i).length > width) width = ListItem(fields, i).length;
    return width;
}

// Item i of the list (0-based), its trailing blanks removed when asked.
StrValue ItemOf(SortList& list, u16 i, bool trim) {
    list.cursor = i;
    StrValue item = SortListGet(list);
    return trim ? StrTrimSet(item, TrimTrailing, StrLit(" ")) : item;
}

// The items of the list joined with `sep` into a temporary; 146 when the text would exceed
// the length of a value.
StrValue JoinItems(SortList& list, char sep, bool trim) {
    u32 length = list.count > 0 ? list.count - 1u : 0;
    for (u16 i = 0; i < list.count; ++i) length += ItemOf(list, i, trim).length;
    if (length > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    char* p = TempAllocPtr(static_cast<u16>(length), 255);
    if (p == nullptr) return StrUndefined(145);
    u32 at = 0;
    for (u16 i = 0; i < list.count; ++i) {
        StrValue item = ItemOf(list, i, trim);
        if (i > 0) p[at++] = sep;
        if (item.length > 0) std::memcpy(p + at, item.text, item.length);
        at += item.length;
    }
    return StrValue{p, static_cast<u16>(at)};
}

}  // namespace

StrValue SortText(StrValue text, u16 flags) {
    if (!text.defined()) return text;
    TempScope scope;
    char sep = (flags & SORT_NULSEP) != 0 ? '\0' : ',';
    StrList fields = ListSplit(text, sep);
    if (fields.status != 0) return scope.Return(StrUndefined(fields.status));
    SortList list;
    u16 width = LongestField(fields);
    StatusCode status = SortListNew(width, width, flags & (SORT_UNIQUE | SORT_DESCENDING), &list);
    if (status != 0) return scope.Return(StrUndefined(status));
    for (u16 i = 1; i <= fields.count; ++i) {
        status = SortListAdd(&list, ListItem(fields, i));
        if (status >= TYPEMISMATCH) {
            SortListFree(&list);
            return scope.Return(StrUndefined(status));
        }
    }
    StrValue joined = JoinItems(list, sep, (flags & SORT_TRIM) != 0);
    StrValue result = scope.Return(joined);
    SortListFree(&list);
    return result;
}
