// types.h - the runtime's basic value types: 16-bit numbers, StrValue and statuses.
// Everything in the runtime passes these by value.
#pragma once
#include <cstddef>
#include <cstdint>

using u8 = uint8_t;
using u16 = uint16_t;
using i16 = int16_t;
using u32 = uint32_t;
using i32 = int32_t;
using i64 = int64_t;
using u64 = uint64_t;

// A 16-bit status: 0 success, 1..120 warnings, 121..127 outcomes, 128+ errors, 0xffff none.
using StatusCode = u16;

// "Not found" for positions, indexes and slots (the status "none" is STATUS_NONE).
constexpr u16 kNotFound = 0xffff;
// The longest text a StrValue holds.
constexpr u16 kMaxTextLength = 0xffff;
// A length or count that means "up to the end" (StrMid, FileLoad, StrFormat's limit).
constexpr u16 kToEnd = 0xffff;

// A text: pointer and 16-bit length. A null pointer is an undefined value whose length word
// carries the StatusCode that made it undefined (0 there reads as 0xffff).
// The pointer is const because most values are views; the few operations that write into an
// existing text (StrPut, StrBufferWrite) are given storage the caller owns.
struct StrValue {
    const char* text = nullptr;
    u16 length = 0;

    bool defined() const { return text != nullptr; }
    const u8* bytes() const { return reinterpret_cast<const u8*>(text); }
    u8 at(u16 i) const { return static_cast<u8>(text[i]); }
};

// An undefined value carrying status `code`.
inline StrValue StrUndefined(StatusCode code) {
    return StrValue{nullptr, code};
}

// A view of a string literal (length below 65536); for tests and keyword tables.
template <size_t N>
constexpr StrValue StrLit(const char (&s)[N]) {
    return StrValue{s, static_cast<u16>(N - 1)};
}
