// text1252.cpp - conversion between Windows-1252 and UTF-8. Bytes 0x80..0x9F of Windows-1252
// are the table below; the other bytes stand for the code point of the same number.
#include "platform/display/text1252.h"

namespace {

// Indexed by byte minus 0x80; 0 marks a byte with no character, such as 0x81.
const char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are the longest form needed, since no table entry or single byte reaches 0x10000.
void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character at i; false when the bytes are not UTF-8.
bool Decode(std::string_view s, size_t& i, char32_t& c) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the count of continuation bytes; -1 is a stray continuation
    // byte or an invalid lead.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
    // Keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F leaves 2; the
    // loop then makes 0x82 and 0x20AC, the euro sign.
    c = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) return false;
        c = (c << 6) | (n & 0x3F);
    }
    // Moves only on success, so after a failure i still points at the lead byte.
    i += extra + 1;
    return true;
}

int To1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    // The table's 0 entries cannot match here, because code point 0 has already returned above.
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] == c) return 0x80 + k;
    return -1;
}

}  // namespace

std::string Utf8From1252(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        char32_t c = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b;
        // A zero byte also comes out as '?', like the unassigned ones.
        PutUtf8(out, c ? c : U'?');
    }
    return out;
}

std::string Text1252FromUtf8(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        // One bad sequence discards what was converted so far and returns the whole input
        // unchanged.
        if (!Decode(text, i, c)) return std::string(text);
        int b = To1252(c);
        if (b >= 0) out += static_cast<char>(b);
    }
    return out;
}
