// strlist_param.cpp - parameter texts (key:value, key=value), packed arrays in a value and the
// bounded StrBuffer.
#include <cstring>

#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/strvalue_internal.h"
#include "core/tempstack.h"

using namespace strdetail;

namespace {

bool EndsValue(u8 c) {
    return c == ':' || c == ' ' || c == '&' || c == '/';
}

bool StartsItem(StrValue text, u16 pos, bool nulSeparated) {
    if (pos == 0) return true;
    u8 before = text.at(pos - 1);
    return nulSeparated ? before == 0 : (before == 0 || EndsValue(before));
}

// Position of key + separator at an item start, kNotFound if there is none.
u16 FindKey(StrValue text, StrValue key, char separator, bool nulSeparated) {
    SearchMode mode = nulSeparated ? Plain : QuoteAware;
    for (u16 hit = FindFrom(text, 0, key, mode); hit != kNotFound;
         hit = FindFrom(text, hit + 1u, key, mode)) {
        u32 after = static_cast<u32>(hit) + key.length;
        if (after >= text.length) return kNotFound;  // no room for the separator
        if (text.text[after] == separator && StartsItem(text, hit, nulSeparated)) return hit;
    }
    return kNotFound;
}

StrValue SpanValue(StrValue text, StrSpan span) {
    return StrValue{text.text + span.pos, span.length};
}

}  // namespace

// key + separator is searched as the key followed by the separator byte: the same hits as a
// search for the joined text, without making it.
StrSpan ParamFind(StrValue text, StrValue key, bool nulSeparated) {
    StrSpan absent{kNotFound, STATUS_NONE};
    if (!text.defined() || !key.defined() || key.length == 0) return absent;
    u16 hit = FindKey(text, key, ':', nulSeparated);
    if (hit == kNotFound) hit = FindKey(text, key, '=', nulSeparated);
    if (hit == kNotFound) return absent;
    u32 start = static_cast<u32>(hit) + key.length + 1;
    StrValue rest{text.text + start, static_cast<u16>(text.length - start)};
    u16 end =
        nulSeparated ? StrFindChar(rest, '\0', Plain) : ScanFrom(rest, 0, QuoteAware, EndsValue);
    u16 length = end == kNotFound ? rest.length : end;
    return StrSpan{static_cast<u16>(start), length};
}

StrValue ParamValue(StrValue text, StrValue key) {
    StrSpan span = ParamFind(text, key, false);
    if (span.pos == kNotFound) return StrCopy(EmptyValue());
    return StrNormalize(SpanValue(text, span));
}

StrValue ParamRaw(StrValue text, StrValue key) {
    StrSpan span = ParamFind(text, key, false);
    if (span.pos == kNotFound) return StrUndefined(STATUS_NONE);
    StrValue value = SpanValue(text, span);
    if (StrFindChar(key, '%', Plain) == kNotFound) value = StrUnquote(value);
    return StrCopy(value);
}

u16 PackedWordGet(StrValue v, u16 index) {
    if (!v.defined() || v.length % 2 != 0 || index >= v.length / 2) return 0;
    u16 word;
    std::memcpy(&word, v.text + static_cast<u32>(index) * 2, 2);
    return word;
}

// The value's bytes belong to the caller, who guarantees they are writable.
void PackedWordSet(StrValue v, u16 index, u16 word) {
    if (!v.defined() || v.length % 2 != 0 || index >= v.length / 2) return;
    std::memcpy(const_cast<char*>(v.text) + static_cast<u32>(index) * 2, &word, 2);
}

// A bad index or length gives an undefined value with 163.
StrValue PackedPairGet(StrValue v, u16 index) {
    constexpr u16 width = sizeof(StrValue);
    if (!v.defined() || v.length % width != 0 || index >= v.length / width)
        return StrUndefined(BADINPUTDATA);
    StrValue pair;
    std::memcpy(&pair, v.text + static_cast<u32>(index) * width, width);
    return pair;
}

// Null storage gives a buffer of capacity 0.
StrBuffer StrBufferMake(char* storage, u16 capacity) {
    StrBuffer b;
    b.text = storage;
    b.capacity = storage == nullptr ? 0 : capacity;
    return b;
}

// An undefined value is a failure too: its status becomes the buffer's (sticky) status.
StrValue StrBufferWrite(StrBuffer& buffer, StrValue v, u16 pos) {
    StrValue empty{buffer.text != nullptr ? buffer.text : kEmptyText, 0};
    if (buffer.status != 0) return empty;
    if (!v.defined()) {
        buffer.status = static_cast<i16>(StrStatus(v));
        return empty;
    }
    u32 at = pos == kNotFound ? buffer.used : pos;
    if (at + v.length > buffer.capacity) {
        buffer.status = STRCONCATERR;
        return empty;
    }
    if (v.length > 0) std::memmove(buffer.text + at, v.text, v.length);
    if (at + v.length > buffer.used) buffer.used = static_cast<u16>(at + v.length);
    return StrValue{buffer.text + at, v.length};
}
