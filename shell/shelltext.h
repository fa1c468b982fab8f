// shelltext.h - bridges between host strings and the runtime's texts for the shell's own
// text building (command line, references, paths).
#pragma once
#include <string>
#include <string_view>

#include "core/types.h"

std::string ShellString(StrValue v);     // the bytes of v; empty when v is undefined
StrValue ShellTemp(std::string_view s);  // T; undefined 146 when longer than 65535 bytes
StrValue ShellView(std::string_view s);  // V over s (s must outlive the view)
