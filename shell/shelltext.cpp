// shelltext.cpp - bridges between host strings and the runtime's texts.
#include "shell/shelltext.h"

#include "core/status_codes.h"
#include "core/strvalue.h"

// Converts between std::string and StrValue, whose 16-bit length caps a text at 65535 bytes.
std::string ShellString(StrValue v) {
    if (!v.defined()) return {};
    return std::string(v.text, v.length);
}

StrValue ShellTemp(std::string_view s) {
    // Tested before ShellView, which would silently cut 65536 bytes to 65535 instead of failing.
    if (s.size() > 0xffff) return StrUndefined(STRINGTOOLONG);
    return StrCopy(ShellView(s));
}

StrValue ShellView(std::string_view s) {
    return StrValue{s.data(), static_cast<u16>(s.size() > 0xffff ? 0xffff : s.size())};
}
