// fieldvar.cpp - the screen-field provider: variables whose names begin with "_" read and
// assign the current screen's field of that FD$ name.
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/providers.h"
#include "formats/types.h"
#include "screen/screen_internal.h"

namespace {

// The raw text of a field, as the provider hands it out: one entry on the stack.
StatusCode PushRaw(const ScreenField& f, u16 n, u16 buffer) {
    StrValue raw = ScreenRawValue(n, buffer);
    if (!raw.defined()) return StrStatus(raw);
    if (buffer == BUFFER_PREVIOUS && f.type == 'L' && raw.length > 0 && raw.text[0] == ' ')
        raw = StrLit("0");
    return TempPush(raw);
}

// A number's text in the field's stored form, any other text fitted to its width. T
StrValue StoredForm(const ScreenField& f, StrValue value) {
    if (TypeIsRightAligned(f.type)) return StorageForm(f.type, value, f.storageWidth);
    return FitToWidth(f.type == 'P' ? 'A' : f.type, value, f.storageWidth);
}

}  // namespace

StatusCode ScreenFieldVariable(StrValue name, u16 mode, StrValue value) {
    if (ScreenCurrentInstance() == nullptr) return BADINPUTDATA;
    u16 n = ScreenFieldByName(name);
    ScreenField* f = CurrentField(n);
    if (f == nullptr) return BADINPUTDATA;  // not a field: an ordinary variable
    switch (mode) {
        case FIELDVAR_READ:
            return PushRaw(*f, n, BUFFER_CURRENT);
        case FIELDVAR_PREVIOUS:
            return PushRaw(*f, n, BUFFER_PREVIOUS);
        case FIELDVAR_ASSIGN: {
            TempScope scope;
            StrValue stored = StoredForm(*f, value.defined() ? value : StrLit(""));
            if (!stored.defined()) return StrStatus(stored);
            ScreenDefinition* def = ScreenCurrentDefinition();
            char* values = BufferOf(*ScreenCurrentInstance(), *def, BUF_CURRENT);
            if (values == nullptr) return 0;
            for (u16 i = 0; i < f->storageWidth; ++i)
                values[f->valueOffset + i] = i < stored.length ? stored.text[i] : ' ';
            return 0;
        }
        default:
            return BADINPUTDATA;
    }
}
