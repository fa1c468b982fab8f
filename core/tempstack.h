// tempstack.h - the TempStrStack: temporaries with the mark/return rule.
// A function that makes text takes a mark on entry and either releases to it or returns its
// result through TempReturn, leaving exactly one new entry above the caller's mark.
#pragma once
#include <initializer_list>

#include "core/types.h"

using TempMarkT = u16;

StatusCode TempInit(u16 size);  // size x 1024 bytes, size marks
TempMarkT TempMark();
u16 TempRelease(TempMarkT mark);            // keeps entry `mark`; kNotFound changes nothing
StatusCode TempAlloc(u16 length, u8 fill);  // fill 255 leaves the bytes as they are
char* TempAllocPtr(u16 length, u8 fill);
StatusCode TempPush(StrValue v);
StatusCode TempPushConcat(StrValue a, StrValue b);
StrValue TempTop();
StrValue TempReturn(TempMarkT mark, StrValue v);
void TempKeep(TempMarkT mark, std::initializer_list<StrValue*> places);
StatusCode TempRoom(u16 n);
StrValue TempScratch();  // free space above cur, not pushed (length = free - 4, max 65535)

// Statistics and state, for tests.
struct TempStats {
    u16 top, maxTop, maxMarks;
    u32 used, maxUsed, dataSize;
};
TempStats TempStatistics();
bool TempReady();

// RAII helper for C++ callers: releases to the mark taken at construction unless the result
// was returned through it.
class TempScope {
  public:
    TempScope() : mark_(TempMark()) {}
    ~TempScope() {
        if (!done_) TempRelease(mark_);
    }
    TempScope(const TempScope&) = delete;
    TempScope& operator=(const TempScope&) = delete;
    StrValue Return(StrValue v) {
        done_ = true;
        return TempReturn(mark_, v);
    }
    TempMarkT mark() const { return mark_; }

  private:
    TempMarkT mark_;
    bool done_ = false;
};
