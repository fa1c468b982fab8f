// registers.cpp - the ValueRegister store: a directory of 24 growable arrays of fixed-width
// elements, each held in a memory block of owner class 15, and the word/value accessors.
#include "core/registers.h"

#include <cstring>

#include "core/memblock.h"
#include "core/status_codes.h"

namespace {

// A register with count 0 counts as missing, and its width is then open. While it has elements the
// width is fixed, count never exceeds capacity, and the room past count is kept zero so that
// growth exposes zeroed elements.
struct Register {
    u8* data = nullptr;
    u32 capacity = 0;  // elements the block has room for
    u16 count = 0;
    u16 width = 0;
};

// The directory itself lives in a block of owner class 15.
Register* gDirectory = nullptr;

// Gives null both before RegisterCreate and for a number out of range, which lets the accessors
// treat the two cases alike as an absent register.
Register* Find(u16 r) {
    if (gDirectory == nullptr || r >= REG_COUNT) return nullptr;
    return &gDirectory[r];
}

// Makes room for `count` elements; new room is zero (blocks are allocated zeroed).
bool Reserve(Register& reg, u32 count) {
    if (count <= reg.capacity) return true;
    // Doubling keeps one-by-one appends from resizing the block each time. Needing 5 elements in
    // an empty register goes 1, 2, 4, 8.
    u32 capacity = reg.capacity == 0 ? 1 : reg.capacity;
    while (capacity < count) capacity *= 2;
    if (capacity > kNotFound) capacity = kNotFound;  // element numbers are 16-bit
    // The width must already be set when this runs, which is why RegisterSet stores it before
    // reserving. Both factors fit in 16 bits here, so the product fits in 32.
    u32 bytes = capacity * reg.width;
    void* block = reg.data == nullptr
                      ? BlockAlloc(OWNER_REGISTERS, bytes)
                      : BlockResize(OWNER_REGISTERS, reg.data, reg.capacity * reg.width, bytes);
    // Data and capacity are updated only after success, so a failed growth leaves the register's
    // fields describing the old block.
    if (block == nullptr) return false;
    reg.data = static_cast<u8*>(block);
    reg.capacity = capacity;
    return true;
}

}  // namespace

StatusCode RegisterCreate() {
    // A repeated call drops the contents of all registers first. If the new allocation then fails,
    // the directory stays null and the accessors report everything as absent.
    if (gDirectory != nullptr) RegisterFreeAll();
    void* block = BlockAlloc(OWNER_REGISTERS, sizeof(Register) * REG_COUNT);
    if (block == nullptr) return STRUCTMEMERROR;
    gDirectory = static_cast<Register*>(block);
    for (u16 r = 0; r < REG_COUNT; ++r) gDirectory[r] = Register{};
    return STATUS_OK;
}

bool RegisterReady() {
    return gDirectory != nullptr;
}

// The result points straight into the register's block. Do not keep it across a set, delete or
// free on the same register, since those may move, shift or release the elements.
void* RegisterGet(u16 r, u16 n) {
    Register* reg = Find(r);
    if (reg == nullptr || n >= reg->count) return nullptr;
    return reg->data + static_cast<u32>(n) * reg->width;
}

// Setting past the end extends the register: with 3 elements, setting number 9 makes the count 10
// and leaves 3 to 8 zero. Number kNotFound is refused because capacity stops at kNotFound
// elements, numbered from 0.
void* RegisterSet(u16 r, u16 n, const void* data, u16 width) {
    Register* reg = Find(r);
    if (reg == nullptr || width == 0 || n == kNotFound) return nullptr;
    if (reg->count == 0) reg->width = width;  // a missing register takes the given width
    if (reg->width != width) return nullptr;
    u32 needed = static_cast<u32>(n) + 1;
    if (needed > reg->count) {
        if (!Reserve(*reg, needed)) {
            // Takes back the width assumed above, so a failed first set leaves the register
            // missing as before.
            if (reg->count == 0) reg->width = 0;
            return nullptr;
        }
        reg->count = static_cast<u16>(needed);
    }
    u8* element = reg->data + static_cast<u32>(n) * width;
    // With null data the element is only made to exist: a new one reads as zero, an old one keeps
    // its bytes.
    if (data != nullptr) std::memmove(element, data, width);
    return element;
}

// Later elements move down by one, so their numbers change: after deleting 1 from 0..3, the old 2
// and 3 are found at 1 and 2.
StatusCode RegisterDelete(u16 r, u16 n) {
    Register* reg = Find(r);
    if (reg == nullptr || reg->count == 0 || n >= reg->count) return STRUCTMEMERROR;
    // Removing the last element releases the block as well, and the register can then take a
    // different width.
    if (reg->count == 1) {
        RegisterFree(r);
        return STATUS_OK;
    }
    u32 width = reg->width;
    u8* element = reg->data + n * width;
    std::memmove(element, element + width, (reg->count - n - 1u) * width);
    --reg->count;
    std::memset(reg->data + reg->count * width, 0, width);  // a regrown slot reads as zero
    return STATUS_OK;
}

// An invalid register number gives 0, the same answer as an empty register.
u16 RegisterInfo(u16 r, u16 what) {
    Register* reg = Find(r);
    if (reg == nullptr) return 0;
    if (what == 0) return reg->count;
    if (what == 1) return reg->count == 0 ? 0 : reg->width;
    return 0;
}

void RegisterFree(u16 r) {
    Register* reg = Find(r);
    if (reg == nullptr) return;
    if (reg->data != nullptr) BlockFree(OWNER_REGISTERS, reg->data);
    *reg = Register{};
}

void RegisterFreeAll() {
    if (gDirectory == nullptr) return;
    // The element blocks must go before the directory, which holds the only pointers to them.
    for (u16 r = 0; r < REG_COUNT; ++r) RegisterFree(r);
    BlockFree(OWNER_REGISTERS, gDirectory);
    gDirectory = nullptr;
}

void RegisterForget() {
    gDirectory = nullptr;
}

i16 WordGet(u16 n) {
    // The width test ensures that the two bytes copied below are a whole element. A missing word
    // reads as 0.
    if (RegisterInfo(REG_WORDS, 1) != 2) return 0;
    const void* p = RegisterGet(REG_WORDS, n);
    i16 value = 0;
    if (p != nullptr) std::memcpy(&value, p, sizeof value);
    return value;
}

void WordSet(u16 n, i16 value) {
    RegisterSet(REG_WORDS, n, &value, 2);
}

bool WordTest(u16 n, u16 mask) {
    return (static_cast<u16>(WordGet(n)) & mask) != 0;
}

u16 WordFlag(u16 n, u16 mask, bool on) {
    u16 value = static_cast<u16>(WordGet(n));
    value = on ? static_cast<u16>(value | mask) : static_cast<u16>(value & ~mask);
    WordSet(n, static_cast<i16>(value));
    // The word is read back instead of using `value`, so the answer reflects what was really
    // stored: if WordSet could not store it, switching a flag on still returns 0. With several
    // mask bits, one set bit is enough for 1.
    return (static_cast<u16>(WordGet(n)) & mask) != 0 ? 1 : 0;
}

i64 Value64Get(u16 n) {
    // As with the words, a missing element or a register of another width reads as 0, so callers
    // cannot tell absence from a stored zero.
    if (RegisterInfo(REG_FIXED, 1) != 8) return 0;
    const void* p = RegisterGet(REG_FIXED, n);
    i64 value = 0;
    if (p != nullptr) std::memcpy(&value, p, sizeof value);
    return value;
}

void Value64Set(u16 n, i64 value) {
    RegisterSet(REG_FIXED, n, &value, 8);
}
