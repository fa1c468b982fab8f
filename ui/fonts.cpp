// fonts.cpp - the font slots, the font set-up file "QXFONT.PPN" and the fonts of controls.
// A slot declares a character cell; the font made from it is a little smaller than the cell.
#include "ui/fonts.h"

#include <cstring>

#include "core/files.h"
#include "core/lines.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "platform/winsys/display_port.h"
#include "platform/winsys/fonts.h"
#include "platform/winsys/window.h"
#include "ui/geometry.h"

namespace {

struct Fonts {
    FontSlot slots[FONT_SLOTS];
    FontHandle made[FONT_SLOTS] = {};
    u16 count = 0;
};

Fonts& F() {
    static Fonts fonts;
    return fonts;
}

// -1 when the field is empty or not a number.
i16 SizeField(StrValue list, u16 n) {
    StrValue f = StrTrim(ListField(list, ';', n), TrimBoth);
    if (!f.defined() || f.length == 0 || f.at(0) < '0' || f.at(0) > '9') return -1;
    return StrToInt(f);
}

}  // namespace

u16 FontSlotAdd(i16 cellHeight, i16 cellWidth, i16 weight, StrValue face) {
    Fonts& f = F();
    if (f.count >= FONT_SLOTS) return kNotFound;
    WsTextMetrics system = WsFontMetrics(FONT_SYSTEM);
    FontSlot& s = f.slots[f.count];
    s = FontSlot{};
    s.cellHeight = cellHeight == -1 ? static_cast<i16>(system.height + 3) : cellHeight;
    s.cellWidth = cellWidth == -1 ? static_cast<i16>(system.averageWidth + 1) : cellWidth;
    s.weight = weight == 0 ? 400 : weight == 1 ? 700 : weight;
    if (face.defined() && face.length <= FACE_MAX) std::memcpy(s.face, face.text, face.length);
    f.made[f.count] = 0;
    ++f.count;
    WsSize cell = CharCell();
    WsSetScreenCell(cell.width, cell.height);
    return static_cast<u16>(f.count - 1);
}

u16 FontSlotCount() {
    return F().count;
}

const FontSlot* FontSlotAt(u16 n) {
    return n < F().count ? &F().slots[n] : nullptr;
}

const FontSlot* FontCurrent() {
    return F().count ? &F().slots[F().count - 1] : nullptr;
}

uint32_t FontOfSlot(u16 n) {
    Fonts& f = F();
    if (n >= f.count) return 0;
    if (!f.made[n]) {
        const FontSlot& s = f.slots[n];
        WsFontSpec spec;
        spec.height = s.cellHeight - 3;
        i32 shrink = RoundDiv(s.cellWidth, 16);
        spec.width = s.cellWidth - (shrink > 1 ? shrink : 1);
        spec.weight = s.weight;
        spec.charset = 1;
        spec.face = s.face;
        f.made[n] = WsCreateFont(spec);
    }
    return f.made[n];
}

StatusCode ControlSetFont(WinHandle control, u16 which) {
    switch (which) {
        case 0:
            WsSetFont(control, FONT_SYSTEM);
            return 0;
        case 2: {
            FontHandle font = F().count ? FontOfSlot(static_cast<u16>(F().count - 1)) : 0;
            WsSetFont(control, font ? font : FONT_OEMFIXED);
            return 0;
        }
        default:
            return BADINPUTDATA;
    }
}

// The set-up file's lines are joined with ':' (as a parameter set is); only the text before
// the first ':' counts, as "height;width;BOLD;face".
StatusCode FontLoadSetup() {
    TempScope scope;
    // Looked for first, so that a missing file (the usual case) latches no error.
    StrValue file = FindInFolders(AreaGet(AREA_ENV, ENV_APPFOLDER), StrLit("QXFONT.PPN"));
    if (!file.defined() || file.length == 0) return 0;
    u16 count = LoadLines(file, 0, StrLit(""), AREA_LINEQUEUE);
    if (count == kNotFound) return 0;
    StrValue text = JoinLines(count, StrLit(":"));
    if (!text.defined()) return 0;
    u16 end = StrFindChar(text, ':', Plain);
    StrValue spec = StrMid(text, 0, end == kNotFound ? text.length : end);
    if (StrTrim(spec, TrimBoth).length == 0) return 0;  // a file of blank lines sets nothing
    StrValue boldField = StrCase(ListField(spec, ';', 3), true);
    i16 weight = StrFind(boldField, StrLit("BOLD"), Plain) != kNotFound ? 1 : 0;
    FontSlotAdd(SizeField(spec, 1), SizeField(spec, 2), weight,
                StrTrim(ListField(spec, ';', 4), TrimBoth));
    return 0;
}

void FontsReset() {
    Fonts& f = F();
    for (u16 i = 0; i < f.count; ++i)
        if (f.made[i]) WsDeleteFont(f.made[i]);
    f = Fonts{};
    WsSize cell = CharCell();
    WsSetScreenCell(cell.width, cell.height);
}
