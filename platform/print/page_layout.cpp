// page_layout.cpp - the layout rules of printed pages: margins and line spacing from the
// page size, and the fonts chosen by a piece's leading printer control characters.
#include "platform/print/print_internal.h"

namespace {

// Values below 0x20 that select a font only while they lead a piece; the first character outside
// this set ends the scan in PageLeadingControls.
enum : u8 {
    kCondensed = 0x0F,
    kWide = 0x0E,
    kNormal = 0x12,
    kNormal2 = 0x14,
    kUnderline = 0x10,
    kBold = 0x1C,
    kItalic = 0x1E,
    kNoEffect1 = 0x11,
    kNoEffect2 = 0x1D,
    kNoEffect3 = 0x1F,
};
constexpr int kCondensedSize = 64, kWideSize = 208;
constexpr int kWidthMask = 0x7F;  // a character width is kept in 7 bits
constexpr int kPortraitLines = 64, kLandscapeLines = 36;

}  // namespace

PageMetrics PageMetricsFor(bool landscape) {
    PageMetrics m;
    m.width = landscape ? kA4Long : kA4Short;
    m.height = landscape ? kA4Short : kA4Long;
    m.lines = landscape ? kLandscapeLines : kPortraitLines;
    // All three margins come from the height, even the left one. Portrait (7016 high) gives top
    // 350, left 280 and span 6454.
    m.top = m.height * 5 / 100;
    m.left = m.height * 4 / 100;
    m.span = m.height * 92 / 100;
    // The multiplication comes first because integer division truncates: portrait is 4960 * 175 /
    // 8000 = 108, landscape 7016 * 175 / 13600 = 90.
    m.defaultSize = m.width * 175 / (m.width > m.height ? 13600 : 8000);
    return m;
}

int PageLineY(const PageMetrics& page, int line) {
    return page.top + line * page.span / page.lines;
}

// The request starts from a plain font, so a style not named again is dropped. Bytes 1C 0F 41 give
// bold, size 64 and two controls.
PageFontRequest PageLeadingControls(StrValue piece) {
    PageFontRequest r;
    for (; r.controls < piece.length; ++r.controls) {
        switch (piece.at(r.controls)) {
            case kCondensed:
                r.font.size = kCondensedSize;
                break;
            case kWide:
                r.font.size = kWideSize;
                break;
            case kNormal:
            case kNormal2:
                // Resets the size only; styles set earlier in the same piece stay.
                r.font.size = 0;
                break;
            case kUnderline:
                r.font.underline = true;
                break;
            case kBold:
                r.font.bold = true;
                break;
            case kItalic:
                r.font.italic = true;
                break;
            case kNoEffect1:
            case kNoEffect2:
            case kNoEffect3:
                continue;  // skipped, but asks for no font
            default:
                return r;
        }
        r.given = true;
    }
    return r;
}

int PageCharWidth(const PageFont& font, const PageMetrics& page) {
    int size = font.size != 0 ? font.size : page.defaultSize;
    // The mask wraps rather than clamps: size 208 gives 104, but 256 would give 0.
    return (size / 2) & kWidthMask;
}

int PageCharHeight(const PageMetrics& page) {
    return page.defaultSize * 3 / 4;
}
