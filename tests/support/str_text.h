// str_text.h - runtime values and std::string side by side in tests: the text of a value, and
// a value that views the bytes of a string.
#pragma once
#include <string>

#include "core/strvalue.h"

// The bytes of a value; "<undef>" for an undefined one (its length holds the status).
inline std::string S(StrValue v) {
    return v.defined() ? std::string(v.text, v.length) : "<undef>";
}

// A value viewing the bytes of `s`, which must outlive it.
inline StrValue V(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}
