// shelltext.h - the shell's names for the bridges between host strings and the runtime's
// texts (core/strhost.h), used by its own text building (command line, references, paths).
#pragma once
#include <string>
#include <string_view>

#include "core/strhost.h"
#include "core/types.h"

inline std::string ShellString(StrValue v) {  // the bytes of v; empty when v is undefined
    return HostString(v);
}
inline StrValue ShellTemp(std::string_view s) {  // T; undefined 146 when longer than 65535
    return HostTemp(s);
}
inline StrValue ShellView(std::string_view s) {  // V over s (s must outlive the view)
    return HostView(s);
}
