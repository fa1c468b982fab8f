// strhost.h - bridges between host strings (std::string, std::string_view) and the runtime's
// texts, for code that builds texts with the standard library.
#pragma once
#include <string>
#include <string_view>

#include "core/types.h"

std::string HostString(StrValue v);     // the bytes of v; empty when v is undefined
StrValue HostTemp(std::string_view s);  // T; undefined 146 when longer than 65535 bytes
StrValue HostView(std::string_view s);  // V over s (s must outlive the view), cut at 65535
