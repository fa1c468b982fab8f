// registry.cpp - the screen registries: definitions in register 4, instances in register 5, and
// the four globals that go with them; making, selecting and closing instances.
#include <cstring>

#include "core/memblock.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "screen/screen_internal.h"
#include "ui/geometry.h"
#include "ui/window.h"

namespace {

// Keeps the registered definitions and the open instances as two numbered lists, each with a
// current number. A definition is made current by ScreenRegisterDefinition or ScreenUseDefinition,
// and ScreenNewInstance then opens an instance of it; ScreenSelect and ScreenClose bring the
// current definition back in line with the current instance. Numbers are positions in the
// registers, so deleting an entry moves the later ones down and the numbers stored elsewhere have
// to follow. Look an entry up again by number after a deletion instead of keeping its pointer.
struct Registry {
    u16 currentDefinition = 0;
    u16 definitionCount = 0;
    u16 currentInstance = 0;
    u16 instanceCount = 0;
};
Registry gRegistry;

// The variable exists for its initialiser, which enrols the reset during static initialisation.
const bool kScreensReset = ResetEnrol("screens", ResetLayer::Screen, &ScreenRegistryReset);

// File 0 means no file, so the dictionary is not asked and the instance gets no room for records.
u16 RecordLength(u16 file) {
    return file == 0 ? 0 : DictFile(file).recordLength;
}

// Saves the screen file's current record (both copies) into the instance's buffers A and B.
void SaveFileRecord(ScreenInstance& inst, const ScreenDefinition& def) {
    if (inst.file == 0 || inst.recordLength == 0 || inst.values == nullptr) return;
    const u16 copies[2] = {COPY_WORK, COPY_READ};
    const u16 buffers[2] = {BUF_RECORD_A, BUF_RECORD_B};
    for (int i = 0; i < 2; ++i) {
        StrValue record = RecordCopy(inst.file, copies[i]);
        if (!record.defined()) continue;
        // Copies no more than the instance's buffer holds, as the file's record may be longer than
        // the length taken when the instance was made. A shorter record leaves the rest of the
        // buffer as it was.
        u16 n = record.length < inst.recordLength ? record.length : inst.recordLength;
        std::memcpy(BufferOf(inst, def, buffers[i]), record.text, n);
    }
}

void DeleteDefinition(u16 d) {
    ScreenDefinition* def = ScreenDefinitionAt(d);
    if (def == nullptr) return;
    // The block goes first, while the entry that holds its pointer still exists.
    if (def->block != nullptr) BlockFree(kScreenBlockOwner, def->block);
    RegisterDelete(REG_SCREEN_DEFS, d);
    --gRegistry.definitionCount;
    // Instances of later definitions keep pointing at them.
    for (u16 i = 0; i < gRegistry.instanceCount; ++i) {
        ScreenInstance* inst = ScreenInstanceAt(i);
        // With definitions 0 to 3, deleting 1 turns an instance's 3 into 2 and leaves its 0 alone.
        if (inst != nullptr && inst->definition > d) --inst->definition;
    }
    // When the current definition is itself the deleted one, its number stays and may now name the
    // next definition; both callers then take the number from the current instance if there is
    // one.
    if (gRegistry.currentDefinition > d) --gRegistry.currentDefinition;
}

}  // namespace

// Clears only the counts and current numbers; no block is freed and no register entry is deleted
// here.
void ScreenRegistryReset() {
    gRegistry = Registry{};
}

u16 ScreenCount() {
    return gRegistry.instanceCount;
}
u16 ScreenDefinitionCount() {
    return gRegistry.definitionCount;
}
u16 ScreenCurrentNumber() {
    // Instance 0 is a valid screen, so "none" needs a value of its own.
    return gRegistry.instanceCount == 0 ? kNotFound : gRegistry.currentInstance;
}

ScreenDefinition* ScreenDefinitionAt(u16 n) {
    if (n >= gRegistry.definitionCount) return nullptr;
    return static_cast<ScreenDefinition*>(RegisterGet(REG_SCREEN_DEFS, n));
}
// The bound is the registry's count, so with no instance open even number 0 gives null, and
// ScreenCurrentInstance relies on that.
ScreenInstance* ScreenInstanceAt(u16 n) {
    if (n >= gRegistry.instanceCount) return nullptr;
    return static_cast<ScreenInstance*>(RegisterGet(REG_SCREEN_INSTANCES, n));
}
ScreenInstance* ScreenCurrentInstance() {
    return ScreenInstanceAt(gRegistry.currentInstance);
}
// Between a build and its first instance the current definition is the new one; otherwise it
// is the current instance's.
ScreenDefinition* ScreenCurrentDefinition() {
    return ScreenDefinitionAt(gRegistry.currentDefinition);
}

void ScreenDiscardUnused() {
    ScreenDefinition* def = ScreenDefinitionAt(gRegistry.currentDefinition);
    // Removes the current definition if no use is counted for it, such as one that was built but
    // never opened; the current instance's definition then becomes current again.
    if (def != nullptr && def->useCount == 0) DeleteDefinition(gRegistry.currentDefinition);
    if (ScreenInstance* inst = ScreenCurrentInstance())
        gRegistry.currentDefinition = inst->definition;
}

// A definition is registered as the newest and becomes current.
StatusCode ScreenRegisterDefinition(const ScreenDefinition& def) {
    u16 n = gRegistry.definitionCount;
    if (RegisterSet(REG_SCREEN_DEFS, n, &def, sizeof(ScreenDefinition)) == nullptr)
        return STRUCTMEMERROR;
    // The count and current number change only after the register accepted the entry, so a failure
    // leaves the registry as it was.
    gRegistry.definitionCount = n + 1;
    gRegistry.currentDefinition = n;
    return 0;
}

void ScreenUseDefinition(u16 n) {
    if (n < gRegistry.definitionCount) gRegistry.currentDefinition = n;
}

u16 ScreenFindDefinition(StrValue name) {
    // Runs from the newest down, so of several definitions with the same name the latest is found.
    // The test comes before the decrement, which lets the unsigned counter stop after 0.
    for (u16 d = gRegistry.definitionCount; d-- > 0;) {
        ScreenDefinition* def = ScreenDefinitionAt(d);
        if (def != nullptr && StrEquals(def->name, name)) return d;
    }
    return kNotFound;
}

StatusCode ScreenNewInstance() {
    ScreenDefinition* def = ScreenDefinitionAt(gRegistry.currentDefinition);
    if (def == nullptr) return SCREENSTRUCTERR;
    ScreenInstance inst;
    inst.definition = gRegistry.currentDefinition;
    inst.file = def->file;
    inst.recordLength = RecordLength(def->file);
    // One block holds two sets of field values and two file records, in the order BufferOf
    // expects. With valueLength 40 and recordLength 100 it is 280 bytes.
    u32 size = 2u * def->valueLength + 2u * inst.recordLength;
    if (size > 0) {
        inst.values = static_cast<char*>(BlockAlloc(kScreenBlockOwner, size));
        if (inst.values == nullptr) return OUTOFMEMORY;
        // Fields are fixed-width text, so a value not stored yet reads as spaces.
        std::memset(inst.values, ' ', size);
    }
    inst.indexNumber = static_cast<u16>(ScreenIntParamOf(*def, PARM_INDEX, 1));
    // The screen belongs to whatever window is on top now, so its window must be opened first;
    // ScreenCloseWithWindow later finds the screen by this handle.
    inst.window = WinTop();
    WsSize cell = CharCell();
    inst.cellHeight = static_cast<u16>(cell.height);
    inst.cellWidth = static_cast<u16>(cell.width);
    u16 n = gRegistry.instanceCount;
    if (RegisterSet(REG_SCREEN_INSTANCES, n, &inst, sizeof(ScreenInstance)) == nullptr) {
        // No instance has taken ownership of the buffers yet, so they are released here.
        if (inst.values != nullptr) BlockFree(kScreenBlockOwner, inst.values);
        return STRUCTMEMERROR;
    }
    gRegistry.instanceCount = n + 1;
    gRegistry.currentInstance = n;
    return 0;
}

u16 ScreenSelect(i16 number) {
    // A negative, current or out-of-range number changes nothing and just reports the current one,
    // or 0 when no screen is open.
    if (number < 0 || static_cast<u16>(number) == gRegistry.currentInstance ||
        static_cast<u16>(number) >= gRegistry.instanceCount)
        return gRegistry.instanceCount == 0 ? 0 : gRegistry.currentInstance;
    ScreenInstance* leaving = ScreenCurrentInstance();
    ScreenDefinition* leavingDef = leaving ? ScreenDefinitionAt(leaving->definition) : nullptr;
    // Must come before the switch, while the leaving screen can still be looked up as the current
    // one; its file record is kept in its own buffers.
    if (leaving != nullptr && leavingDef != nullptr) SaveFileRecord(*leaving, *leavingDef);
    gRegistry.currentInstance = static_cast<u16>(number);
    ScreenInstance* inst = ScreenCurrentInstance();
    gRegistry.currentDefinition = inst->definition;
    if (ScreenDefinition* def = ScreenDefinitionAt(inst->definition))
        WordSet(SV_KEYMAP, def->keyMap);
    return gRegistry.currentInstance;
}

StatusCode ScreenClose(i16 number) {
    u16 n = number < 0 ? gRegistry.currentInstance : static_cast<u16>(number);
    ScreenInstance* inst = ScreenInstanceAt(n);
    if (gRegistry.instanceCount == 0 || inst == nullptr) return SCREENSTRUCTERR;
    // Kept because the instance entry is deleted before the definition is dealt with.
    u16 d = inst->definition;
    if (inst->values != nullptr) BlockFree(kScreenBlockOwner, inst->values);
    RegisterDelete(REG_SCREEN_INSTANCES, n);
    --gRegistry.instanceCount;
    if (gRegistry.currentInstance >= gRegistry.instanceCount && gRegistry.instanceCount > 0) {
        // An out-of-range number makes ScreenSelect find no leaving screen, so it saves nothing
        // for the closed one, and it cannot take the target for the current screen. Closing 2 of
        // instances 0 to 2 leaves a count of 2, sets the current number to 2 and selects 1.
        gRegistry.currentInstance = gRegistry.instanceCount;  // out of range: select n - 1
        ScreenSelect(static_cast<i16>(n > 0 ? n - 1 : 0));
    } else if (gRegistry.instanceCount == 0) {
        gRegistry.currentInstance = 0;
    } else if (gRegistry.currentInstance > n) {
        // An earlier instance was removed, so the current one moved down a place: closing 0 while
        // 1 of three is current makes it 0.
        --gRegistry.currentInstance;
    }
    ScreenDefinition* def = ScreenDefinitionAt(d);
    if (def != nullptr && def->useCount > 0) --def->useCount;
    // Runs after the instance is gone and the count lowered, so the renumbering in
    // DeleteDefinition covers just the instances that remain.
    if (def != nullptr && def->useCount == 0) DeleteDefinition(d);
    if (ScreenInstance* current = ScreenCurrentInstance())
        gRegistry.currentDefinition = current->definition;
    // Layout override and margins are shared state that ScreenApplySize may have set for a screen,
    // so they are put back on each successful close.
    LayoutSetOverride(0, 0);
    LayoutSetMargins(0, 0, 0, -1);
    return 0;
}

void ScreenCloseWithWindow(WinHandle window) {
    // Counting down matters: ScreenClose moves later instances down, which leaves the numbers
    // still to be visited unchanged.
    for (u16 n = gRegistry.instanceCount; n-- > 0;) {
        ScreenInstance* inst = ScreenInstanceAt(n);
        if (inst != nullptr && inst->window == window && !inst->outlivesWindow)
            ScreenClose(static_cast<i16>(n));
    }
}

// The handlers go into the current instance, so call this after ScreenNewInstance, while the new
// screen is still current.
void ScreenActionSet(ScreenActionHandler action, ScreenFinishHandler finish) {
    ScreenInstance* inst = ScreenCurrentInstance();
    Assert(inst != nullptr, StrLit("ScreenActionSet"));
    if (inst == nullptr) return;
    inst->action = action;
    inst->finish = finish;
}

ScreenField* CurrentField(u16 n) {
    ScreenDefinition* def = ScreenCurrentDefinition();
    if (def == nullptr || n == 0 || n > def->fieldCount) return nullptr;
    // Field numbers start at 1 and the array at 0, so field 1 is fields[0]; 0 is no field.
    return &def->fields[n - 1];
}

StatusCode BadFieldStatus() {
    ScreenDefinition* def = ScreenCurrentDefinition();
    bool quiet = def != nullptr && (def->loadFlags & SCRSTAT_QUIET);
    return quiet ? UNDEFWARNING : DATAOUTBOUND;
}

// Offsets into the single block from ScreenNewInstance. With valueLength 40 and recordLength 100
// the buffers start at 0, 40, 80 and 180; any selector not listed gives the last, record B. Null
// means the instance has no block.
char* BufferOf(const ScreenInstance& inst, const ScreenDefinition& def, u16 which) {
    if (inst.values == nullptr) return nullptr;
    switch (which) {
        case BUF_CURRENT:
            return inst.values;
        case BUF_PREVIOUS:
            return inst.values + def.valueLength;
        case BUF_RECORD_A:
            return inst.values + 2 * def.valueLength;
        default:
            return inst.values + 2 * def.valueLength + inst.recordLength;
    }
}
