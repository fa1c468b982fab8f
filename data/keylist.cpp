// keylist.cpp - the chunked key list of the in-memory index, key texts beside record numbers.
#include "data/keylist.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps key texts and their record numbers in ordered chunks, with two side arrays, the starts and
// the fences, that each change must leave in step with the chunks. A search picks a chunk by its
// fence, then a position inside it, and notes the chunk in hintChunk_, so that an insertion at the
// position found goes straight there. Neither insert nor append compares keys: the caller has to
// pass a position found by a search, or entries already in order, or later searches give wrong
// positions.
constexpr u32 kBuildFill = 384;  // entries per chunk when a list is built in order

// The swap makes the first character the most significant on a little-endian host, so one integer
// comparison orders eight characters as memcmp would. memcpy is used because key texts have no
// particular alignment.
u64 BigEndian(const char* p) {
    u64 v = 0;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// memcmp of short key texts, eight bytes at a time: the searches' inner comparison.
int Compare(const char* a, const char* b, u16 n) {
    for (; n >= 8; a += 8, b += 8, n = static_cast<u16>(n - 8)) {
        u64 x = BigEndian(a), y = BigEndian(b);
        if (x != y) return x < y ? -1 : 1;
    }
    for (; n > 0; ++a, ++b, --n) {
        // Unsigned, so that bytes from 0x80 up sort after ASCII, as they do in the eight-byte
        // steps.
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

u32 KeyList::chunkOf(u32 pos) const {
    // upper_bound finds the first start above pos; the chunk before it holds pos. With starts 0,
    // 384 and 768, position 384 gives index 2 and so chunk 1. The first start is 0, so the
    // subtraction cannot go below zero while the list has a chunk.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return static_cast<u32>(it - starts_.begin()) - 1;
}

i32 KeyList::at(u32 pos) const {
    if (pos >= size_) return -1;
    u32 c = chunkOf(pos);
    i32 record = 0;
    // The number directly follows the key text, at an offset that need not be a multiple of four,
    // hence memcpy.
    std::memcpy(&record, entry(chunks_[c], pos - starts_[c]) + keyLength_, 4);
    return record;
}

const char* KeyList::keyAt(u32 pos) const {
    u32 c = chunkOf(pos);
    return entry(chunks_[c], pos - starts_[c]);
}

// Running sums from fromChunk on; the start and count of the chunk before it must already be
// right.
void KeyList::rebuildStarts(u32 fromChunk) {
    starts_.resize(chunks_.size());
    u32 start = fromChunk == 0 ? 0 : starts_[fromChunk - 1] + chunks_[fromChunk - 1].count;
    for (u32 c = fromChunk; c < chunks_.size(); ++c) {
        starts_[c] = start;
        start += chunks_[c].count;
    }
}

void KeyList::setFence(u32 chunk) {
    // Gives a chunk added at the end its slot. A chunk added or removed in the middle needs its
    // fences shifted beforehand, since resize changes only the end.
    fences_.resize(chunks_.size() * keyLength_);
    if (keyLength_ > 0)
        std::memcpy(fences_.data() + static_cast<size_t>(chunk) * keyLength_,
                    entry(chunks_[chunk], 0), keyLength_);
}

void KeyList::insert(u32 pos, const char* key, i32 record) {
    if (pos > size_) pos = size_;
    if (chunks_.empty()) {
        chunks_.emplace_back();
        starts_.push_back(0);
        fences_.resize(keyLength_);
    }
    // erase and clear leave the hint as it was, so it may be stale and is checked against the
    // present chunks before use.
    u32 c = hintChunk_;
    // Any chunk whose range holds pos (its end included) can take the entry.
    bool hinted = c < chunks_.size() && pos >= starts_[c] && pos <= starts_[c] + chunks_[c].count;
    if (!hinted) c = pos == size_ ? static_cast<u32>(chunks_.size()) - 1 : chunkOf(pos);
    Chunk& chunk = chunks_[c];
    u32 i = pos - starts_[c];
    // May move the bytes, so the entry's address is taken only afterwards.
    chunk.bytes.resize(static_cast<size_t>(chunk.count + 1) * stride_);
    char* at = entry(chunk, i);
    std::memmove(at + stride_, at, static_cast<size_t>(chunk.count - i) * stride_);
    if (keyLength_ > 0) std::memcpy(at, key, keyLength_);
    std::memcpy(at + keyLength_, &record, 4);
    ++chunk.count;
    ++size_;
    if (chunk.count > kChunkMax) {  // split in halves; the starts and fences after it are rebuilt
        Chunk upper;
        u32 half = kChunkMax / 2;
        upper.count = chunk.count - half;
        upper.bytes.reserve(static_cast<size_t>(kChunkMax + 1) * stride_);  // no regrowth
        upper.bytes.assign(chunk.bytes.begin() + static_cast<std::ptrdiff_t>(half) * stride_,
                           chunk.bytes.end());
        chunk.count = half;
        chunk.bytes.resize(static_cast<size_t>(half) * stride_);
        // May reallocate chunks_ and so invalidate `chunk`; both halves are finished before it. Of
        // 513 entries the lower half keeps 256 and the upper gets 257.
        chunks_.insert(chunks_.begin() + c + 1, std::move(upper));
        rebuildStarts(c + 1);
        fences_.insert(fences_.begin() + static_cast<std::ptrdiff_t>(c + 1) * keyLength_,
                       keyLength_, '\0');
        // The new entry may have become the first of the lower half, so that fence is renewed too.
        setFence(c);
        setFence(c + 1);
        return;
    }
    if (i == 0) setFence(c);
    for (u32 k = c + 1; k < starts_.size(); ++k) ++starts_[k];
}

void KeyList::erase(u32 pos) {
    if (pos >= size_) return;
    u32 c = chunkOf(pos);
    Chunk& chunk = chunks_[c];
    u32 i = pos - starts_[c];
    char* at = entry(chunk, i);
    std::memmove(at, at + stride_, static_cast<size_t>(chunk.count - i - 1) * stride_);
    --chunk.count;
    chunk.bytes.resize(static_cast<size_t>(chunk.count) * stride_);
    --size_;
    // An empty chunk has no first entry to serve as its fence, so it leaves all three arrays
    // together.
    if (chunk.count == 0) {
        chunks_.erase(chunks_.begin() + c);
        starts_.erase(starts_.begin() + c);
        fences_.erase(fences_.begin() + static_cast<std::ptrdiff_t>(c) * keyLength_,
                      fences_.begin() + static_cast<std::ptrdiff_t>(c + 1) * keyLength_);
        if (c < chunks_.size()) rebuildStarts(c);
        return;
    }
    if (i == 0) setFence(c);
    for (u32 k = c + 1; k < starts_.size(); ++k) --starts_[k];
}

void KeyList::clear() {
    chunks_.clear();
    starts_.clear();
    fences_.clear();
    size_ = 0;
}

void KeyList::append(const char* key, i32 record) {
    // Filling to 384 of the 512 allowed leaves room for 128 later insertions before a chunk
    // splits.
    if (chunks_.empty() || chunks_.back().count >= kBuildFill) {
        chunks_.emplace_back();
        chunks_.back().bytes.reserve(static_cast<size_t>(kBuildFill) * stride_);  // grows once
        starts_.push_back(size_);
    }
    Chunk& chunk = chunks_.back();
    chunk.bytes.resize(static_cast<size_t>(chunk.count + 1) * stride_);
    char* at = entry(chunk, chunk.count);
    if (keyLength_ > 0) std::memcpy(at, key, keyLength_);
    std::memcpy(at + keyLength_, &record, 4);
    ++chunk.count;
    ++size_;
    if (chunk.count == 1) setFence(static_cast<u32>(chunks_.size()) - 1);
}

void KeyList::copyOut(u32 from, u32 count, i32* out) const {
    if (from >= size_) return;
    u32 c = chunkOf(from);
    u32 i = from - starts_[c];
    // Stops at the end of the list, so fewer than count numbers may be written, and the caller is
    // not told how many.
    for (; count > 0 && c < chunks_.size(); ++c, i = 0) {
        const Chunk& chunk = chunks_[c];
        for (; count > 0 && i < chunk.count; ++i, --count)
            std::memcpy(out++, entry(chunk, i) + keyLength_, 4);
    }
}

template <bool Upper>
u32 KeyList::bound(const char* text, u16 n) const {
    // "before": the entry's key, cut to n bytes, sorts before the text (upper: or equals it).
    auto before = [&](const char* key) {
        int c = Compare(key, text, n);
        return Upper ? c <= 0 : c < 0;
    };
    u32 low = 0, high = static_cast<u32>(chunks_.size());  // the first chunk not before
    while (low < high) {
        u32 mid = low + (high - low) / 2;
        if (before(fences_.data() + static_cast<size_t>(mid) * keyLength_))
            low = mid + 1;
        else
            high = mid;
    }
    // No fence sorts before the text, so the answer is the very first position; an empty list ends
    // here too.
    if (low == 0) {
        hintChunk_ = 0;
        return 0;
    }
    // The answer lies in the last chunk whose fence is before the text, or just past its end. With
    // chunks [A B] and [D E], the lower bound of C is 2 and the hint is chunk 0, so an insertion
    // appends there and no fence changes.
    hintChunk_ = low - 1;
    const Chunk& chunk = chunks_[low - 1];
    u32 first = 0, last = chunk.count;
    while (first < last) {
        u32 mid = first + (last - first) / 2;
        if (before(entry(chunk, mid)))
            first = mid + 1;
        else
            last = mid;
    }
    return starts_[low - 1] + first;
}

u32 KeyList::lowerBound(const char* text, u16 n) const {
    return bound<false>(text, n);
}

u32 KeyList::upperBound(const char* text, u16 n) const {
    return bound<true>(text, n);
}

u32 KeyList::find(const char* key, i32 record) const {
    u32 pos = lowerBound(key, keyLength_);
    if (pos >= size_) return size_;
    u32 c = chunkOf(pos);
    // Entries with equal keys are scanned one by one, across chunk ends, until the key changes.
    // With a key length of 0 all entries count as equal.
    for (u32 i = pos - starts_[c]; c < chunks_.size(); ++c, i = 0) {
        const Chunk& chunk = chunks_[c];
        for (; i < chunk.count; ++i) {
            const char* e = entry(chunk, i);
            if (keyLength_ > 0 && std::memcmp(e, key, keyLength_) != 0) return size_;
            i32 r = 0;
            std::memcpy(&r, e + keyLength_, 4);
            if (r == record) return starts_[c] + i;
        }
    }
    return size_;
}

// Checks the structure only; the order of the keys is not compared.
bool KeyList::CheckInvariants() const {
    if (starts_.size() != chunks_.size() || fences_.size() != chunks_.size() * keyLength_)
        return false;
    u32 start = 0;
    for (size_t c = 0; c < chunks_.size(); ++c) {
        const Chunk& chunk = chunks_[c];
        if (chunk.count == 0 || chunk.count > kChunkMax || starts_[c] != start ||
            chunk.bytes.size() < static_cast<size_t>(chunk.count) * stride_)
            return false;
        if (keyLength_ > 0 &&
            std::memcmp(fences_.data() + c * keyLength_, entry(chunk, 0), keyLength_) != 0)
            return false;
        start += chunk.count;
    }
    return start == size_;
}
