// keylist.h - one key list of an open table's index: entries in key order, each the key text
// of a record beside its record number, so that a search compares in one place and never
// reads the data file.
#pragma once
#include <vector>

#include "core/types.h"

// The list is cut into chunks of at most kChunkMax entries. `starts_` holds the position of
// each chunk's first entry and `fences_` its key text, end to end, so a search is a binary
// search over the small fence array and then one inside a chunk, and an insertion moves at
// most one chunk's entries and adjusts the starts after it.
class KeyList {
  public:
    explicit KeyList(u16 keyLength = 0) : keyLength_(keyLength), stride_(keyLength + 4u) {}
    u16 keyLength() const { return keyLength_; }
    u32 size() const { return size_; }
    i32 at(u32 pos) const;             // the record number, -1 past the end
    const char* keyAt(u32 pos) const;  // the key text (keyLength bytes); pos < size
    void insert(u32 pos, const char* key, i32 record);
    void erase(u32 pos);
    void clear();
    // Appends an entry at the end (a list built in order).
    void append(const char* key, i32 record);
    // Appends the record numbers from position `from`, at most `count` of them, to `out`.
    void copyOut(u32 from, u32 count, i32* out) const;
    // The first position whose key, cut to n bytes, is not below `text` (lower) or is above
    // it (upper); n at most the key length.
    u32 lowerBound(const char* text, u16 n) const;
    u32 upperBound(const char* text, u16 n) const;
    // Position of the entry of `record` whose key text is `key`; size() when there is none.
    u32 find(const char* key, i32 record) const;
    // Calls visit(key, record) for every entry in order.
    template <typename Visit>
    void forEach(Visit visit) const {
        for (const Chunk& chunk : chunks_)
            for (u32 i = 0; i < chunk.count; ++i) {
                const char* e = entry(chunk, i);
                i32 record = 0;
                __builtin_memcpy(&record, e + keyLength_, 4);
                visit(e, record);
            }
    }
    // The chunks agree with the starts, the fences and the size; none is empty or over-full.
    bool CheckInvariants() const;

  private:
    static constexpr u32 kChunkMax = 512;
    struct Chunk {
        std::vector<char> bytes;  // count entries of stride_ bytes
        u32 count = 0;
    };
    u32 chunkOf(u32 pos) const;  // the chunk holding pos (pos < size)
    char* entry(Chunk& c, u32 i) const { return c.bytes.data() + static_cast<size_t>(i) * stride_; }
    const char* entry(const Chunk& c, u32 i) const {
        return c.bytes.data() + static_cast<size_t>(i) * stride_;
    }
    void rebuildStarts(u32 fromChunk);
    void setFence(u32 chunk);
    template <bool Upper>
    u32 bound(const char* text, u16 n) const;

    // The chunk the last search ended in: an insertion at that place needs no search of its own.
    mutable u32 hintChunk_ = 0;

    u16 keyLength_;
    u32 stride_;
    std::vector<Chunk> chunks_;
    std::vector<u32> starts_;
    std::vector<char> fences_;  // keyLength_ bytes per chunk
    u32 size_ = 0;
};
