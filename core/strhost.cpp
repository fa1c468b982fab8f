// strhost.cpp - bridges between host strings and the runtime's texts.
#include "core/strhost.h"

#include "core/status_codes.h"
#include "core/strvalue.h"

std::string HostString(StrValue v) {
    if (!v.defined()) return {};
    // The explicit length keeps embedded NUL bytes.
    return std::string(v.text, v.length);
}

StrValue HostTemp(std::string_view s) {
    // Must come before HostView, which would silently cut 65536 bytes to 65535.
    if (s.size() > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    return StrCopy(HostView(s));
}

StrValue HostView(std::string_view s) {
    // Clamped before the cast, since a size of 65536 would wrap to 0.
    return StrValue{s.data(),
                    static_cast<u16>(s.size() > kMaxTextLength ? kMaxTextLength : s.size())};
}
