// buttons.cpp - push buttons: plain, owner-drawn (a control with an attribute) and image
// buttons, the "Ok" button of dialogs, and the control attribute table of a screen.
#include <string>

#include "core/strvalue.h"
#include "core/tempstack.h"
#include "platform/os/os.h"
#include "platform/winsys/constants.h"
#include "platform/winsys/image.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "screen/controls.h"
#include "screen/screen_internal.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

// Each button here is built by MakeButton, so the variants differ only in their type bits and
// caption. ButtonCreateEx tries an image first, then owner drawing, then a plain button, and a
// step that fails falls through to the next. ControlAttribute has the signature of an
// AttributeHandler, so it can be passed to ButtonCreateEx, which then stores the attribute and
// learns from the result whether to draw specially.
constexpr u16 kFontCurrentSlot = 2;
constexpr i16 kOkFromRight = 14, kOkColumns = 12;
constexpr i16 kNoAttribute = -1;

std::string Text(StrValue v) {
    return v.defined() ? std::string(v.text, v.length) : std::string();
}

WinHandle MakeButton(WinHandle parent, i16 x, i16 y, i16 width, i16 height, std::string text,
                     u16 id, u32 type) {
    WsCreateParams p;
    p.className = kButtonClass;
    p.text = std::move(text);
    p.style = STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP | type;
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = height;
    p.parent = parent;
    p.id = id;
    return WsCreateWindow(p);
}

// The attribute table of the screen shown in `window` (the current screen's when the window
// shows none).
ScreenDefinition* AttributeTable(WinHandle window) {
    u16 screen = WinScreenOf(window);
    ScreenInstance* inst = screen != WIN_NO_SCREEN ? ScreenInstanceAt(screen) : nullptr;
    // The table belongs to the definition, so instances of one definition share their attributes.
    if (inst != nullptr) return ScreenDefinitionAt(inst->definition);
    return ScreenCurrentInstance() != nullptr ? ScreenCurrentDefinition() : nullptr;
}

}  // namespace

WinHandle ButtonCreate(WinHandle parent, i16 x, i16 y, i16 width, i16 height, StrValue text,
                       u16 id) {
    return MakeButton(parent, x, y, width, height, Text(text), id, BUTTON_PUSH);
}

WinHandle ButtonCreateEx(WinHandle parent, i16 x, i16 y, i16 width, i16 height, StrValue text,
                         u16 id, i16 attribute, u16 flags, AttributeHandler handler) {
    if (flags & BUTTON_FLAG_IMAGE) {
        // When the image does not load, the control goes on as a text button and shows the file
        // name as its caption.
        ImageHandle image = WsLoadImage(OsHostPath(Text(text)));
        if (image != 0) {
            WinHandle b = MakeButton(parent, x, y, width, height, "", id, BUTTON_BITMAP);
            if (b != 0) WsSendMessage(b, BUTTON_SETIMAGE, 0, static_cast<LParam>(image));
            return b;
        }
    }
    // This call also stores the attribute. A result of -1, as from a full table, gives a plain
    // button instead of an owner-drawn one.
    if (attribute != kNoAttribute && handler != nullptr &&
        handler(parent, id, attribute) != kNoAttribute)
        return MakeButton(parent, x, y, width, height, Text(text), id, BUTTON_OWNERDRAW);
    TempScope scope;
    return MakeButton(parent, x, y, width, height, Text(StrTrim(text, TrimBoth)), id, BUTTON_PUSH);
}

void OkButtonAdd(WinHandle window) {
    // A second call for the same window adds nothing, because the child is looked up by its
    // identifier first.
    if (window == 0 || WsChildById(window, ID_OK_BUTTON) != 0) return;
    i16 height = static_cast<i16>(CharCell().height);
    i16 y = static_cast<i16>(GridYBottom(0) - height / 2);
    WinHandle ok = ButtonCreate(window, GridXRight(kOkFromRight), y, GridWidth(kOkColumns), height,
                                StrLit("Ok"), ID_OK_BUTTON);
    if (ok != 0) ControlSetFont(ok, kFontCurrentSlot);
}

i16 ControlAttribute(WinHandle window, u16 id, i16 attribute) {
    ScreenDefinition* def = AttributeTable(window);
    // Identifier 0 marks a free slot, so no control may use it.
    if (def == nullptr || id == 0) return kNoAttribute;
    u16 at = kNotFound, free = kNotFound;
    for (u16 i = 0; i < def->attrCapacity; ++i) {
        if (def->attrIds[i] == id && at == kNotFound) at = i;
        if (def->attrIds[i] == 0 && free == kNotFound) free = i;
    }
    // Since -1 means read, it can't be stored, and a slot once taken is not freed here.
    if (attribute == kNoAttribute) return at != kNotFound ? def->attrValues[at] : kNoAttribute;
    // A known identifier keeps its slot; a new one takes the first free slot. With identifiers
    // 3100, 0, 0, setting 3101 fills index 1, and setting it again overwrites that value.
    if (at == kNotFound) at = free;
    if (at == kNotFound) return kNoAttribute;  // the table is full
    def->attrIds[at] = id;
    def->attrValues[at] = attribute;
    return attribute;
}
