// events.cpp - KeyClassOf, the KeyMap with its two rows, and the EventCodes of control clicks.
// The tables are the program's fixed assignments of keys and identifiers to events.
#include "ui/events.h"

#include "core/registers.h"
#include "platform/winsys/constants.h"

namespace {

// Row 0 and row 1 of the KeyMap, indexed by KeyClass.
const EventCode kKeyMap[2][KEYCLASS_COUNT] = {
    {0x0001, 0,      0,      0x0015, 0,      0,      0,      0,      0x0002, 0x0001, 0,
     0x0013, 0x0014, 0x0D19, 0x0C19, 0x1119, 0x0719, 0x0E19, 0x0A19, 0x0919, 0x1019, 0x1019,
     0x0020, 0x0319, 0,      0,      0,      0,      0x001F, 0x0519, 0,      0,      0x0016},
    {0x0001, 0,      0,      0x0015, 0,      0,      0,      0,      0x0002, 0x0001, 0,
     0x0013, 0x0014, 0x0F19, 0,      0x1119, 0x0719, 0x0E19, 0x0A19, 0x0919, 0x1019, 0x0F19,
     0x0020, 0x0319, 0,      0,      0,      0,      0x001F, 0x0519, 0,      0,      0x0016},
};

// The low byte holds the kind and the high byte the distance from the base: id 1502 with base 1500
// and kind 16 gives 0x0210.
EventCode Argument(u16 id, u16 base, u16 kind) {
    return static_cast<EventCode>(((id - base) << 8) | kind);
}

}  // namespace

// The function keys are mapped by offset, so KEYCLASS_F1 and its ten successors must stay
// consecutive and in key order: F3 becomes KEYCLASS_F1 + 2. A key not listed here gets
// KEYCLASS_OTHER.
u16 KeyClassOf(u16 virtualKey) {
    if (virtualKey >= KEY_F1 && virtualKey <= KEY_F11)
        return static_cast<u16>(KEYCLASS_F1 + virtualKey - KEY_F1);
    switch (virtualKey) {
        case KEY_RETURN:
            return KEYCLASS_ENTER;
        case KEY_TAB:
            return KEYCLASS_TAB;
        case KEY_ESCAPE:
            return KEYCLASS_ESCAPE;
        case KEY_UP:
            return KEYCLASS_UP;
        case KEY_PRIOR:
            return KEYCLASS_PGUP;
        case KEY_DOWN:
            return KEYCLASS_DOWN;
        case KEY_NEXT:
            return KEYCLASS_PGDN;
        case KEY_OEM_EF:
            return KEYCLASS_OEM;
        default:
            return KEYCLASS_OTHER;
    }
}

EventCode KeyEvent(u16 keyClass) {
    // The row is read anew on each call, so changing SV_KEYMAP takes effect with the next key. The
    // rows differ in classes 13, 14 and 21; class 14 gives 0x0C19 in row 0 but no event in row 1.
    i16 row = WordGet(SV_KEYMAP);
    if (row != 0 && row != 1) return 0;
    if (keyClass >= KEYCLASS_COUNT) return 0;
    return kKeyMap[row][keyClass];
}

EventCode CommandEvent(u16 id) {
    EventCode event = 0;
    // Ids between the ranges, such as 1950 or 3021, keep event 0. The fixed codes for 3100 and
    // 3101 follow the pattern of base 3000: 100 is 0x64 and 25 is 0x19, giving 0x6419.
    if (id >= 1500 && id <= 1699)
        event = Argument(id, 1500, 16);
    else if (id >= 1700 && id <= 1949)
        event = Argument(id, 1700, 15);
    else if (id >= 3000 && id <= 3020)
        event = Argument(id, 3000, 25);
    else if (id == 3100)
        event = 0x6419;
    else if (id == 3101)
        event = 0x6519;
    else if (id >= 3600 && id <= 3649)
        event = Argument(id, 3600, 43);
    else if (id >= 3650)
        event = Argument(id, 3650, 44);
    // Only an id that produced an event overwrites the last key; an unknown id leaves the register
    // as it was.
    if (event) WordSet(SV_LASTKEY, KEYCLASS_OTHER);
    return event;
}
