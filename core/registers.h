// registers.h - the ValueRegister store (24 growable numbered arrays of fixed-width elements),
// the condition words of register 7 and the 64-bit values of register 8.
#pragma once
#include "core/sysvars.h"
#include "core/types.h"

inline constexpr u16 REG_DICT_FILES = 0;
inline constexpr u16 REG_DICT_FIELDS = 1;
inline constexpr u16 REG_DICT_KEYS = 2;
inline constexpr u16 REG_DICT_KEYS2 = 3;
inline constexpr u16 REG_SCREEN_DEFS = 4;
inline constexpr u16 REG_SCREEN_INSTANCES = 5;
inline constexpr u16 REG_ARRAYS = 6;
inline constexpr u16 REG_WORDS = 7;
inline constexpr u16 REG_FIXED = 8;
inline constexpr u16 REG_PROCEDURES = 10;
inline constexpr u16 REG_LINETABLES = 11;
inline constexpr u16 REG_COUNT = 24;

// The condition words of register 7 are numbered by their system variable (SV_TRACE, ...).

StatusCode RegisterCreate();  // 176 on failure
bool RegisterReady();
void* RegisterGet(u16 r, u16 n);                               // null when absent
void* RegisterSet(u16 r, u16 n, const void* data, u16 width);  // null on width mismatch
StatusCode RegisterDelete(u16 r, u16 n);
u16 RegisterInfo(u16 r, u16 what);  // 0 count, 1 width
void RegisterFree(u16 r);
void RegisterFreeAll();
// Forgets the directory without freeing anything: for a reset after the block table that
// held the registers has been dropped.
void RegisterForget();

i16 WordGet(u16 n);
void WordSet(u16 n, i16 value);
bool WordTest(u16 n, u16 mask);
u16 WordFlag(u16 n, u16 mask, bool on);
i64 Value64Get(u16 n);
void Value64Set(u16 n, i64 value);
