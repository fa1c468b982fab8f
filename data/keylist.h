// keylist.h - one key list of an open table's index: record numbers in key order, addressed
// by position, with insertion and removal in logarithmic-plus-chunk time.
#pragma once
#include <vector>

#include "core/types.h"

// The list is cut into chunks of at most kChunkMax entries; `starts_` holds the position of
// each chunk's first entry, so a position is found by a binary search over the chunks and an
// insertion moves at most one chunk's entries and adjusts the starts after it.
class KeyList {
  public:
    u32 size() const { return size_; }
    i32 at(u32 pos) const;
    void insert(u32 pos, i32 record);
    void erase(u32 pos);
    void clear();
    // Replaces the whole list (index load).
    void assign(const i32* records, u32 count);
    // Appends the entries from position `from`, at most `count` of them, to `out`.
    void copyOut(u32 from, u32 count, i32* out) const;
    // Position of `record`, searched from `from` onwards; size() when absent.
    u32 find(i32 record, u32 from) const;
    // The first position whose record does not satisfy `before` (a predicate that holds for
    // a leading run of the list): a binary search over the chunks, then inside one.
    // `before` returns 1 (before), 0 (not before) or -1 (stop: the search failed).
    template <typename Before>
    u32 partition(Before before) const;
    // The chunks agree with the starts and the size, none is empty or over-full.
    bool CheckInvariants() const;

  private:
    static constexpr u32 kChunkMax = 1024;
    u32 chunkOf(u32 pos) const;  // the chunk holding pos (pos < size)
    void rebuildStarts(u32 fromChunk);

    static constexpr u32 kFailed = 0xffffffffu;
    std::vector<std::vector<i32>> chunks_;
    std::vector<u32> starts_;
    u32 size_ = 0;
};

template <typename Before>
u32 KeyList::partition(Before before) const {
    // The first chunk whose last record is not before: the answer lies in it.
    u32 low = 0, high = static_cast<u32>(chunks_.size());
    while (low < high) {
        u32 mid = low + (high - low) / 2;
        int b = before(chunks_[mid].back());
        if (b < 0) return kFailed;
        if (b > 0)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == chunks_.size()) return size_;
    const std::vector<i32>& chunk = chunks_[low];
    u32 first = 0, last = static_cast<u32>(chunk.size()) - 1;  // chunk[last] is not before
    while (first < last) {
        u32 mid = first + (last - first) / 2;
        int b = before(chunk[mid]);
        if (b < 0) return kFailed;
        if (b > 0)
            first = mid + 1;
        else
            last = mid;
    }
    return starts_[low] + first;
}
