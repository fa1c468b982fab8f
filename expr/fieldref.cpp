// fieldref.cpp - field references as operands: the data layer's hooks, the syntax-only
// fallback, and ReadField / AssignField with their conversions.
#include "expr/fieldref.h"

#include <cstring>

#include "core/status.h"
#include "core/status_codes.h"
#include "core/tempstack.h"
#include "expr/numbers.h"
#include "expr/scan.h"

namespace {

StatusCode Malformed(StrValue reference) {
    TempScope scope;
    static const StrValue kPrefix{"Field:", 6};
    // The reference is cut to 0xfff0 = 65520 bytes, so that with the six-byte prefix the length is
    // at most 65526 and still fits the u16 handed to TempAllocPtr.
    char* out = TempAllocPtr(
        static_cast<u16>(reference.length > 0xfff0 ? 0xfff0 + 6 : reference.length + 6), 255);
    // Without room for the joined text, the status is raised with the prefix alone, which is
    // static and needs no allocation.
    if (out == nullptr) return StatusMessage(SINTAXERROR, kPrefix, false);
    u16 n = reference.length > 0xfff0 ? 0xfff0 : reference.length;
    std::memcpy(out, kPrefix.text, 6);
    std::memcpy(out + 6, reference.text, n);
    return StatusMessage(SINTAXERROR, StrValue{out, static_cast<u16>(n + 6)}, false);
}

// Without a data layer: the braces are checked; no file exists, so a well-formed reference
// names a file out of range.
FieldRef ParseWithoutFiles(StrValue reference) {
    FieldRef ref;
    u16 open = ScanChar(reference.text, 0, reference.length, '{');
    u16 close = ScanChar(reference.text, 0, reference.length, '}');
    // The first "{" must come before the first "}", and that "}" must be the last byte: "a{b}"
    // passes, while "a{b}c" and "a}{" are malformed. What stands before or between the braces is
    // not checked here.
    if (open == kNotFound || close == kNotFound || close < open || close + 1u != reference.length) {
        ref.status = Malformed(reference);
        return ref;
    }
    ref.status = FILEOUTBOUND;
    return ref;
}

}  // namespace

bool FieldTypeIsNumeric(char type) {
    // strchr also finds the terminating zero of its list, so a type of 0 has to be ruled out
    // first.
    return type != 0 && std::strchr("NL123456789", type) != nullptr;
}

bool FieldTypeIsString(char type) {
    return type != 0 && std::strchr("ABCDF", type) != nullptr;
}

FieldRef ResolveFieldRef(StrValue reference) {
    if (FieldRefProvider.parse) return FieldRefProvider.parse(reference);
    return ParseWithoutFiles(reference);
}

StatusCode ReadField(StrValue reference) {
    FieldRef ref = ResolveFieldRef(reference);
    if (ref.status != 0) return ref.status;
    if (ref.field == 0) {
        char digits[8];
        // The file number is scaled to a FixedNumber only because NumFormat expects one: file 12
        // at two decimals becomes 1200 and prints as "12". It is pushed as text, not as an 8-byte
        // number.
        u16 n = NumFormat(static_cast<FixedNumber>(ref.file) * NumScale(), digits);
        return TempPush(StrValue{digits, n});
    }
    if (!FieldRefProvider.read) return FILEOUTBOUND;
    // The mark is taken before the read, so that whatever the hook leaves on the stack can be
    // dropped, on failure as well as after a conversion.
    TempMarkT mark = TempMark();
    StatusCode status = FieldRefProvider.read(ref, 1);
    if (status != 0) {
        TempRelease(mark);
        return status;
    }
    if (!FieldTypeIsNumeric(ref.type)) return 0;
    // The field's text must be converted before the release gives up its entry. The 8-byte number
    // then takes its place, so the caller finds one value above the mark.
    FixedNumber n = NumFromText(TempTop());
    TempRelease(mark);
    return NumPush(n);
}

StatusCode AssignField(StrValue reference, StrValue text) {
    FieldRef ref = ResolveFieldRef(reference);
    if (ref.status != 0) return ref.status;
    if (!FieldRefProvider.assign) return FILEOUTBOUND;
    StatusCode status = FieldRefProvider.assign(ref, text);
    // Of the statuses that the hook returns, this one alone is also raised here; the others are
    // just passed back to the caller.
    if (status == BADFILENUMBER) RaiseStatus(1, EC_BUFFERFLD, status);
    return status;
}
