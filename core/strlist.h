// strlist.h - separated lists, parameter texts, packed arrays and the bounded StrBuffer.
// Field numbers are 1-based; separators inside quotes do not count (except for NUL lists).
#pragma once
#include "core/strvalue.h"
#include "core/types.h"

StrValue ListField(StrValue list, char sep, u16 n);  // V
u16 ListFieldCount(StrValue list, char sep);
u16 ListFindWord(StrValue list, StrValue word, char sep);  // 1-based, 0 if none
// The position (from 1) of the first field equal to word, 0 if none: the first n for which
// ListField(list, sep, n) equals word, found in one pass over the list.
u16 ListFieldPosition(StrValue list, StrValue word, char sep);
StrValue ListSetField(StrValue list, StrValue value, char sep, i16 n);  // T
StrValue ListUnion(StrValue a, char sepA, StrValue b, char sepB);       // T
StrValue ListExcept(StrValue a, char sepA, StrValue b, char sepB);      // T

// ListSplit: the fields of a list, found again by ListItem as views. The table of where the
// fields end is one entry on the temporary stack: 2 bytes for every `stride`-th field, so a
// text of any number of fields splits. A list that cannot be split (no room on the stack,
// more than 65535 fields) has no fields and the status that stopped it.
struct StrList {
    u16 count = 0;
    StatusCode status = 0;
    StrValue text;
    char sep = ',';
    u16 stride = 1;  // ends[k] is the end of field (k + 1) * stride
    const u16* ends = nullptr;
};
StrList ListSplit(StrValue list, char sep);
StrValue ListItem(const StrList& list, u16 n);  // V; 1-based, empty when out of range

i16 ListFieldInt(StrValue list, char sep, u16 n);
u16 ListMaxFieldLen(StrValue list, char sep, bool shortest);
u16 ListFindRange(StrValue list, i64 value);

// Parameter texts: items key:value or key=value.
StrSpan ParamFind(StrValue text, StrValue key, bool nulSeparated);  // pos kNotFound if absent
StrValue ParamValue(StrValue text, StrValue key);  // T, normalized; empty if absent
StrValue ParamRaw(StrValue text, StrValue key);    // T, unquoted; undefined STATUS_NONE if absent

// Packed arrays held in a value: 16-bit words, or StrValue pairs (sizeof(StrValue) bytes each:
// a pointer and a length, 16 bytes on a 64-bit host).
u16 PackedWordGet(StrValue v, u16 index);
void PackedWordSet(StrValue v, u16 index, u16 word);  // v must be writable
StrValue PackedPairGet(StrValue v, u16 index);

// A bounded text builder owned by its caller.
struct StrBuffer {
    i16 status = 0;
    u16 capacity = 0;
    char* text = nullptr;
    u16 used = 0;
};
StrBuffer StrBufferMake(char* storage, u16 capacity);
StrValue StrBufferWrite(StrBuffer& buffer, StrValue v, u16 pos);  // pos kToEnd appends
inline StrValue StrBufferValue(const StrBuffer& b) {
    return StrValue{b.text, b.used};
}
