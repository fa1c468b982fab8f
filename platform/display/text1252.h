// text1252.h - Windows-1252 bytes to UTF-8 and back, at the edges where texts meet the host.
// Inside the program every text stays Windows-1252.
#pragma once
#include <string>
#include <string_view>

std::string Utf8From1252(std::string_view bytes);
// Valid UTF-8 is converted (characters without a Windows-1252 form are dropped); anything
// else is taken as Windows-1252 bytes already.
std::string Text1252FromUtf8(std::string_view text);
