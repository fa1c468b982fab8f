// arrays.cpp - arrays of up to four dimensions: descriptors in register 6, elements in a
// memory block of their own; creation, element reads and stores, the _# accumulators.
#include <cstring>

#include "core/memblock.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "expr/numbers.h"
#include "expr/vars_internal.h"

namespace {

// Also the size of the idx buffers that EvaluateSubscripts fills, so its loop limit and those
// buffers must change together.
constexpr u16 kMaxDims = 4;
// Element blocks larger than this are refused like an exhausted heap (145): subscripts of a
// first reference come from application texts and would otherwise allocate without bound.
constexpr u64 kMaxArrayBytes = 16u * 1024u * 1024u;
// A highest index, not a count: the array has 257 elements, 0 to 256.
constexpr i16 kAccumulatorHighest = 256;
// The opening parenthesis is part of an array's name; the evaluator likewise passes the operand
// with one character more.
const StrValue kAccumulatorName{"_#(", 3};

StatusCode OutOfBounds() {
    return RaiseStatus(1, EC_NONE, DATAOUTBOUND, DATAOUTBOUND);
}

u16 ElementSize(VarKind kind, StrValue initial) {
    switch (kind) {
        case VAR_INTEGER:
            return 2;
        case VAR_FIXED:
            return 8;
        default:
            // A text element is as wide as its initial value; size 0 makes CreateArray refuse the
            // array.
            return initial.defined() ? initial.length : 0;
    }
}

// Linear position of the subscripts; the last index varies fastest.
i64 Position(const ArrayDescriptor& d, const i16* idx, u16 count) {
    // With dimensions of 3 and 4 elements, subscripts (1,2) give 1*4 + 2 = 6. Missing trailing
    // subscripts count as 0, so (1) alone gives 4. The signed result lets callers detect a
    // negative position.
    i64 position = 0;
    for (u16 j = 0; j < count; ++j) {
        i64 stride = 1;
        for (u16 k = static_cast<u16>(j + 1); k < d.dimCount; ++k) stride *= d.dims[k];
        position += static_cast<i64>(idx[j]) * stride;
    }
    return position;
}

// Does no range check: the position must already be known to lie in 0..count-1.
char* ElementAt(const ArrayDescriptor& d, i64 position) {
    return d.block + static_cast<u64>(position) * d.elementSize;
}

StatusCode PushElement(const ArrayDescriptor& d, i64 position) {
    if (position < 0 || position >= d.count) return OutOfBounds();
    const char* p = ElementAt(d, position);
    // Integers are stored in 2 bytes and must be widened to a number entry. Fixed elements already
    // have the 8-byte form that NumOfEntry reads, so they are pushed as they are, like texts.
    if (d.kind == VAR_INTEGER) {
        i16 w;
        std::memcpy(&w, p, 2);
        return NumPush(NumFromInt(w));
    }
    return TempPush(StrValue{p, d.elementSize});
}

// The subscripts of a subscript token: each argument evaluated and made an integer. Leaves
// nothing on the stack, whatever the outcome.
StatusCode EvaluateSubscripts(const ExprToken& t, i16* idx, u16* count) {
    // Subscripts are full expressions and may push values, assign variables or create arrays; this
    // scope drops their stack entries on the error returns too.
    TempScope all;
    *count = 0;
    ExprToken cursor = ArgumentList(t);
    // Stops after four subscripts; a further argument is not evaluated.
    while (cursor.next < cursor.length && *count < kMaxDims) {
        TempScope scope;
        ExprToken e = ApplyOperators(EvaluateOperand(cursor), 0);
        if (e.status >= TYPEMISMATCH) return static_cast<StatusCode>(e.status);
        StrValue top = TempTop();
        // A text result is converted by its digits, since its bytes are not a number entry.
        FixedNumber n = (e.cls & CLASS_STRING) ? NumFromText(top) : NumOfEntry(top);
        idx[(*count)++] = NumToInt(n);
        // Without progress the same argument would be evaluated again and counted as the next
        // subscript.
        if (e.next <= cursor.next) break;
        cursor = e;
    }
    return 0;
}

bool FindArray(StrValue name, ArrayDescriptor* out) {
    u16 n = NameFind(VAR_ARRAY, name);
    // A registered name whose descriptor has no element block counts as not found, just like an
    // unknown name.
    return n != kNotFound && ArrayAt(n, out);
}

// Copies the value over the element's start (the rest keeps its bytes); converts between
// numbers and texts when the value's kind is known.
StatusCode StoreElement(const ArrayDescriptor& d, i64 position, StrValue value, u16 valueKind) {
    // The caller has checked the position. The value may be any stack entry, and valueKind tells
    // whether its bytes are text or a number.
    char* p = ElementAt(d, position);
    if (d.kind == VAR_INTEGER) {
        FixedNumber n = valueKind == KIND_STRING ? NumFromText(value) : NumOfEntry(value);
        i16 w = NumTruncInt(n);
        std::memcpy(p, &w, 2);
        return 0;
    }
    // Holds the text made by NumToText until it has been copied into the element.
    TempScope scope;
    if (d.kind == VAR_STRING && valueKind == KIND_NUMBER) value = NumToText(NumOfEntry(value));
    // Declared outside the branch because value may point at its bytes until the final copy.
    FixedNumber n = 0;
    if (d.kind == VAR_FIXED && valueKind == KIND_STRING) {
        n = NumFromText(value);
        value = StrValue{reinterpret_cast<const char*>(&n), 8};
    }
    if (!value.defined()) return OUTOFMEMORY;
    // A longer value is cut at the element size; storing xy over ABCDE leaves xyCDE.
    std::memcpy(p, value.text, value.length < d.elementSize ? value.length : d.elementSize);
    return 0;
}

}  // namespace

// Descriptors are copied in and out: register elements carry no alignment guarantee.
bool ArrayAt(u16 n, ArrayDescriptor* out) {
    // The register's element count is the upper limit, so any n may be passed, including one whose
    // descriptor was never set.
    if (n >= RegisterInfo(REG_ARRAYS, 0)) return false;
    const void* p = RegisterGet(REG_ARRAYS, n);
    if (p == nullptr) return false;
    std::memcpy(out, p, sizeof *out);
    return out->block != nullptr;
}

StatusCode CreateArray(StrValue name, VarKind elementKind, const i16* dims, u16 dimCount,
                       StrValue initial) {
    if (dimCount > kMaxDims) return DIMSTRUCERROR;
    if (dimCount == 0 || VariableKind(name) != VAR_ARRAY) return SINTAXERROR;
    ArrayDescriptor d;
    d.kind = elementKind;
    d.elementSize = ElementSize(elementKind, initial);
    d.dimCount = dimCount;
    u64 count = 1;
    for (u16 i = 0; i < dimCount; ++i) {
        if (dims[i] < 0) return SINTAXERROR;
        // The caller gives highest indexes and the descriptor keeps element counts: 2 becomes 3,
        // for subscripts 0 to 2.
        d.dims[i] = static_cast<u16>(dims[i] + 1);
        count *= d.dims[i];
    }
    // Highest indexes that are all 0 would make a single element, which is refused, as is an
    // element without a size.
    if (count <= 1 || d.elementSize == 0) return SINTAXERROR;
    if (count * d.elementSize > kMaxArrayBytes) return OUTOFMEMORY;
    d.count = static_cast<u32>(count);
    // Allocated before the old array is touched, so a failure here leaves an existing array of the
    // same name as it was.
    d.block = static_cast<char*>(BlockAlloc(kArrayBlockOwner, d.count * d.elementSize));
    if (d.block == nullptr) return OUTOFMEMORY;
    if (elementKind == VAR_STRING)
        for (u32 i = 0; i < d.count; ++i)
            std::memcpy(d.block + static_cast<u64>(i) * d.elementSize, initial.text, d.elementSize);
    // An existing name keeps its number and only its old block is released; a new name is appended
    // and gets the next descriptor.
    u16 n = NameFind(VAR_ARRAY, name);
    ArrayDescriptor old;
    if (n != kNotFound) {
        if (ArrayAt(n, &old)) BlockFree(kArrayBlockOwner, old.block);
    } else {
        n = NameAppend(VAR_ARRAY, name);
    }
    if (n == kNotFound || RegisterSet(REG_ARRAYS, n, &d, sizeof d) == nullptr) {
        // The new block has no registered descriptor, so nothing else could release it later.
        BlockFree(kArrayBlockOwner, d.block);
        return n == kNotFound ? VARNAMEERROR : STRUCTMEMERROR;
    }
    return 0;
}

StatusCode ReadArrayIndexes(StrValue name, const i16* idx, u16 count) {
    if (count > kMaxDims) count = kMaxDims;
    ArrayDescriptor d;
    if (!FindArray(name, &d)) {
        // A first reference creates the array with its subscripts as highest indexes.
        VarKind kind = ArrayElementKind(name);
        // Ends before PushElement, so it releases the blank initial text but not the value that is
        // read. CreateArray has copied the blanks into the elements by then.
        TempScope scope;
        StrValue initial{"", 0};
        if (kind == VAR_STRING) {
            // The width of new text elements comes from the variable _LB; zero or a negative value
            // gives 1.
            i16 width = IntegerVariable(StrValue{"_LB", 3});
            char* p = TempAllocPtr(width > 0 ? static_cast<u16>(width) : 1, ' ');
            if (p == nullptr) return OUTOFMEMORY;
            initial = StrValue{p, static_cast<u16>(width > 0 ? width : 1)};
        }
        // A first reference to (2,3) creates 3 * 4 = 12 elements and then reads the last, at
        // position 11. If all subscripts are 0 or one is negative, CreateArray returns
        // SINTAXERROR.
        StatusCode s = CreateArray(name, kind, idx, count, initial);
        if (s != 0) return s;
        if (!FindArray(name, &d)) return INTERNALERROR;
    }
    return PushElement(d, Position(d, idx, count));
}

StatusCode ReadArrayElement(StrValue name, const ExprToken& subscripts) {
    i16 idx[kMaxDims];
    u16 count = 0;
    StatusCode s = EvaluateSubscripts(subscripts, idx, &count);
    // Nothing has been pushed on this path; EvaluateOperand adds the empty entry its callers
    // expect.
    if (s != 0) return s;
    return ReadArrayIndexes(name, idx, count);
}

StatusCode AssignArrayElement(StrValue name, const ExprToken& subscripts, u16 valueKind) {
    ArrayDescriptor d;
    // Assignment never creates an array, and this test comes first so that the subscripts of an
    // unknown array are not evaluated.
    if (!FindArray(name, &d)) return DIMSTRUCERROR;
    // Taken before the subscripts are evaluated; they release only their own entries, so the value
    // stays on top and A=B=1 can use it again.
    StrValue value = TempTop();
    i16 idx[kMaxDims];
    u16 count = 0;
    StatusCode s = EvaluateSubscripts(subscripts, idx, &count);
    if (s != 0) return s;
    if (!FindArray(name, &d)) return DIMSTRUCERROR;  // read again: subscripts may create arrays
    i64 position = Position(d, idx, count);
    if (position < 0 || position >= d.count) return OutOfBounds();
    return StoreElement(d, position, value, valueKind);
}

StatusCode AddToArrayElement(StrValue name, u16 index, FixedNumber number, bool add) {
    ArrayDescriptor d;
    // The 8-byte access below relies on the fixed kind, and the plain index on the single
    // dimension.
    if (!FindArray(name, &d) || d.kind != VAR_FIXED || d.dimCount != 1 || index >= d.count) {
        RaiseStatus(1, EC_NONE, DATAOUTBOUND);
        return DIMSTRUCERROR;
    }
    char* p = ElementAt(d, index);
    FixedNumber v = 0;
    // Without add, v stays 0 and the sum simply replaces the element.
    if (add) std::memcpy(&v, p, 8);
    // Added as unsigned numbers, because signed overflow is undefined in C++; the sum wraps
    // instead.
    v = static_cast<FixedNumber>(static_cast<u64>(v) + static_cast<u64>(number));
    std::memcpy(p, &v, 8);
    return 0;
}

StatusCode EnsureAccumulatorArray() {
    ArrayDescriptor d;
    // An existing array is kept with its contents, so this can be called before each store.
    if (FindArray(kAccumulatorName, &d)) return 0;
    i16 highest = kAccumulatorHighest;
    return CreateArray(kAccumulatorName, VAR_FIXED, &highest, 1, StrValue{"", 0});
}

u32 ArrayElementCount(StrValue name) {
    ArrayDescriptor d;
    // Counts the elements of all dimensions together, 12 for 3 by 4, and gives 0 for an unknown
    // array.
    return FindArray(name, &d) ? d.count : 0;
}

// Frees every element block and the descriptors (start of a reset, end of the run).
void ArraysFreeAll() {
    // The descriptors hold the only pointers to the element blocks, so the blocks go first and the
    // register last.
    u16 n = RegisterInfo(REG_ARRAYS, 0);
    ArrayDescriptor d;
    for (u16 i = 0; i < n; ++i)
        if (ArrayAt(i, &d)) BlockFree(kArrayBlockOwner, d.block);
    RegisterFree(REG_ARRAYS);
}
