// back.cpp - saving and restoring a screen's values: the "SCRBACK=variable" store and restore,
// and the buffer operations of the maintenance module (area group 32 and the file record).
#include <cstring>

#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "expr/evaluate.h"
#include "screen/screen_internal.h"

namespace {

// Moves whole value and record buffers of the current screen to and from a string variable, a save
// stack and the file's record copies. ScreenBack handles the variable, ScreenBufferOp the other
// two. Selected turns a selector into a Buffer that points into the screen's own storage, so
// writing through it changes the screen directly and nothing is to be freed. CopyIn and ToFile
// limit the lengths.
struct Buffer {
    char* data = nullptr;
    u16 length = 0;
    u16 copies = 0;  // the record copies it stands for: COPY_WORK, COPY_READ or both
};

// The buffer a selector names; A and B together form one buffer of twice the record length.
Buffer Selected(u16 selector) {
    ScreenInstance* inst = ScreenCurrentInstance();
    ScreenDefinition* def = ScreenCurrentDefinition();
    if (inst == nullptr || def == nullptr || inst->values == nullptr) return Buffer{};
    switch (selector) {
        case BUFSEL_CURRENT:
            return Buffer{BufferOf(*inst, *def, BUF_CURRENT), def->valueLength, COPY_WORK};
        case BUFSEL_PREVIOUS:
            return Buffer{BufferOf(*inst, *def, BUF_PREVIOUS), def->valueLength, COPY_WORK};
        case BUFSEL_RECORD_A:
            return Buffer{BufferOf(*inst, *def, BUF_RECORD_A), inst->recordLength, COPY_WORK};
        case BUFSEL_RECORD_B:
            return Buffer{BufferOf(*inst, *def, BUF_RECORD_B), inst->recordLength, COPY_READ};
        // Treating both records as one buffer relies on record B lying directly behind record A.
        case BUFSEL_RECORDS:
            return Buffer{BufferOf(*inst, *def, BUF_RECORD_A),
                          static_cast<u16>(2 * inst->recordLength), COPY_BOTH};
        default:
            return Buffer{};
    }
}

void CopyIn(const Buffer& b, u16 at, StrValue text) {
    if (at >= b.length || !text.defined()) return;
    // Text that is too long is cut and text that is too short leaves the rest of the buffer
    // unchanged: with length 10, position 6 and 8 characters, 4 are copied.
    u16 n = text.length < b.length - at ? text.length : static_cast<u16>(b.length - at);
    std::memcpy(b.data + at, text.text, n);
}

StatusCode FromFile(const Buffer& b, u16 file, u16 recordLength) {
    if (file == 0) return FILENOTINIT;
    if (b.copies == COPY_BOTH) {
        CopyIn(b, 0, RecordCopy(file, COPY_WORK));
        CopyIn(b, recordLength, RecordCopy(file, COPY_READ));
    } else {
        CopyIn(b, 0, RecordCopy(file, b.copies));
    }
    return 0;
}

StatusCode ToFile(const Buffer& b, u16 file, u16 recordLength) {
    if (file == 0) return FILENOTINIT;
    u16 n = b.copies == COPY_BOTH ? recordLength : b.length;
    // A value buffer may be longer than a record, so at most one record length is written: 300
    // value bytes against a record of 128 put 128.
    if (n > recordLength) n = recordLength;
    if (b.copies == COPY_BOTH) {
        StatusCode s = RecordPut(file, COPY_WORK, StrValue{b.data, n});
        // The read copy is written only if the work copy was accepted.
        return s != 0 ? s : RecordPut(file, COPY_READ, StrValue{b.data + recordLength, n});
    }
    return RecordPut(file, b.copies, StrValue{b.data, n});
}

// Removes entries down to and including the nearest marker; if there is none, the whole stack is
// emptied.
void DropToMarker() {
    while (AreaCount(AREA_SCREENSAVE) > 0) {
        StrValue top = AreaTop(AREA_SCREENSAVE);
        // A marker is an entry of exactly one zero byte. It is tested before the pop, while the
        // entry still exists.
        bool marker = top.length == 1 && top.text[0] == 0;
        AreaPop(AREA_SCREENSAVE);
        if (marker) return;
    }
}

}  // namespace

StatusCode ScreenBack(StrValue text, u16 mode) {
    TempScope scope;
    if (!text.defined() || StrTrim(text, TrimBoth).length == 0) return 0;
    StrValue value = EvaluateString(text);
    // Only statuses from 128 up are passed on; lower ones count as having nothing to save or
    // restore.
    if (!value.defined()) return StrStatus(value) >= 128 ? StrStatus(value) : 0;
    if (!StrEquals(ListField(value, '=', 1), StrLit("SCRBACK"))) return 0;
    StrValue name = ListField(value, '=', 2);
    // The whole buffer travels as one string, so only a variable name ending in $ is accepted.
    if (name.length == 0 || name.text[name.length - 1] != '$') return 0;
    ScreenInstance* inst = ScreenCurrentInstance();
    ScreenDefinition* def = ScreenCurrentDefinition();
    if (inst == nullptr || def == nullptr || inst->values == nullptr) return 0;
    if (mode == BACK_STORE) {
        StrValue all = StrCopy(StrValue{BufferOf(*inst, *def, BUF_CURRENT), def->valueLength});
        return ScreenAssignVariable(name, all);
    }
    StrValue saved = EvaluateString(name);
    if (!saved.defined()) return StrStatus(saved);
    // Restoring fills the previous buffer, not the current one. A saved text longer than the
    // buffer is ignored rather than cut, and a shorter one replaces only the start.
    if (saved.length <= def->valueLength)
        std::memcpy(BufferOf(*inst, *def, BUF_PREVIOUS), saved.text, saved.length);
    return 0;
}

StatusCode ScreenBufferOp(u16 operation) {
    TempScope scope;
    u16 action = operation & 0x07;
    // The low three bits give the action and the next four the selector, which is not shifted
    // down: 0x0A is action 2 with selector 0x08.
    Buffer b = Selected(operation & 0x78);
    ScreenInstance* inst = ScreenCurrentInstance();
    switch (action) {
        case BUFOP_MARK:
            return AreaPush(AREA_SCREENSAVE, StrValue{"", 1});
        case BUFOP_DROP:
            DropToMarker();
            return 0;
        case BUFOP_PUSH:
            if (b.data == nullptr) return SCREENSTRUCTERR;
            return AreaPush(AREA_SCREENSAVE, StrValue{b.data, b.length});
        case BUFOP_POP:
            if (b.data == nullptr) return SCREENSTRUCTERR;
            if (AreaCount(AREA_SCREENSAVE) > 0) {
                CopyIn(b, 0, AreaTop(AREA_SCREENSAVE));
                AreaPop(AREA_SCREENSAVE);
            }
            // The result here is the number of entries left, not an error; popping an empty stack
            // leaves the buffer alone and returns 0.
            return AreaCount(AREA_SCREENSAVE);
        case BUFOP_FROM_FILE:
            if (b.data == nullptr) return SCREENSTRUCTERR;
            // A non-null b.data means Selected found a current instance, so inst can be used
            // without a test of its own.
            return FromFile(b, inst->file, inst->recordLength);
        case BUFOP_TO_FILE:
            if (b.data == nullptr) return SCREENSTRUCTERR;
            return ToFile(b, inst->file, inst->recordLength);
        case BUFOP_FROM_VALUES: {
            if (b.data == nullptr) return SCREENSTRUCTERR;
            Buffer current = Selected(BUFSEL_CURRENT);
            // The selected buffer can be the current one itself; the copy keeps memcpy from
            // working on overlapping memory.
            CopyIn(b, 0, StrCopy(StrValue{current.data, current.length}));
            return 0;
        }
        default:
            return 0;
    }
}
