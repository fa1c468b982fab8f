// os_text.cpp - Windows-1252 <-> UTF-8 conversion, Windows-1252 case folding and the
// wildcard match used by directory listings.
#include <array>
#include <cstdint>

#include "platform/os/os.h"

namespace {

// Unicode code points of the bytes 0x80..0x9f. The five bytes Windows-1252 leaves undefined
// keep their C1 control code point so that every byte survives a round trip.
constexpr std::array<uint16_t, 32> kHighTable = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,  //
    0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,  //
    0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,  //
    0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
};

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 if it is not valid UTF-8.
size_t DecodeUtf8(std::string_view s, size_t i, uint32_t* cp) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t len = b >= 0xf0 && b < 0xf8 ? 4 : b >= 0xe0 ? 3 : b >= 0xc2 && b < 0xe0 ? 2 : 0;
    if (b >= 0xf8) len = 0;
    if (len == 0 || i + len > s.size()) return 0;
    uint32_t value = b & (0x7f >> len);
    for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xc0) != 0x80) return 0;
        value = (value << 6) | (c & 0x3f);
    }
    if ((len == 3 && value < 0x800) || (len == 4 && value < 0x10000)) return 0;
    *cp = value;
    return len;
}

bool SameAnsi(char a, char b) {
    return OsUpperAnsi(static_cast<unsigned char>(a)) == OsUpperAnsi(static_cast<unsigned char>(b));
}

// Greedy match with one backtrack point (the last star): linear in practice, never recursive.
bool MatchWildcard(std::string_view p, std::string_view n) {
    size_t pi = 0, ni = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && (p[pi] == '?' || SameAnsi(p[pi], n[ni]))) {
            ++pi;
            ++ni;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

}  // namespace

uint32_t OsCodePointOfAnsi(unsigned char ch) {
    if (ch >= 0x80 && ch < 0xa0) return kHighTable[ch - 0x80];
    return ch;
}

int OsAnsiOfCodePoint(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xa0 && cp <= 0xff)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == cp) return 0x80 + i;
    }
    return -1;
}

std::string OsUtf8FromAnsi(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) AppendUtf8(out, OsCodePointOfAnsi(static_cast<unsigned char>(c)));
    return out;
}

std::string OsAnsiFromUtf8(std::string_view utf8, OsUnmapped unmapped) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = 0;
        size_t len = b < 0x80 ? 0 : DecodeUtf8(utf8, i, &cp);
        if (len == 0) {  // ASCII, or a byte that is not UTF-8: kept as it is
            out += utf8[i++];
            continue;
        }
        int ansi = OsAnsiOfCodePoint(cp);
        if (ansi >= 0)
            out += static_cast<char>(ansi);
        else if (unmapped == OsUnmapped::Question)
            out += '?';
        i += len;
    }
    return out;
}

unsigned char OsUpperAnsi(unsigned char ch) {
    if (ch >= 'a' && ch <= 'z') return static_cast<unsigned char>(ch - 32);
    if (ch >= 0xe0 && ch <= 0xfe && ch != 0xf7) return static_cast<unsigned char>(ch - 32);
    switch (ch) {
        case 0x9a:
            return 0x8a;  // s caron
        case 0x9c:
            return 0x8c;  // oe
        case 0x9e:
            return 0x8e;  // z caron
        case 0xff:
            return 0x9f;  // y diaeresis
        default:
            return ch;
    }
}

bool OsWildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") return true;
    return MatchWildcard(pattern, name);
}
