// keylist.cpp - the chunked key list of the in-memory index.
#include "data/keylist.h"

#include <algorithm>

u32 KeyList::chunkOf(u32 pos) const {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return static_cast<u32>(it - starts_.begin()) - 1;
}

i32 KeyList::at(u32 pos) const {
    if (pos >= size_) return -1;
    u32 c = chunkOf(pos);
    return chunks_[c][pos - starts_[c]];
}

void KeyList::rebuildStarts(u32 fromChunk) {
    starts_.resize(chunks_.size());
    u32 start = fromChunk == 0
                    ? 0
                    : starts_[fromChunk - 1] + static_cast<u32>(chunks_[fromChunk - 1].size());
    for (u32 c = fromChunk; c < chunks_.size(); ++c) {
        starts_[c] = start;
        start += static_cast<u32>(chunks_[c].size());
    }
}

void KeyList::insert(u32 pos, i32 record) {
    if (pos > size_) pos = size_;
    if (chunks_.empty()) {
        chunks_.emplace_back();
        starts_.push_back(0);
    }
    u32 c = pos == size_ ? static_cast<u32>(chunks_.size()) - 1 : chunkOf(pos);
    std::vector<i32>& chunk = chunks_[c];
    chunk.insert(chunk.begin() + (pos - starts_[c]), record);
    ++size_;
    if (chunk.size() > kChunkMax) {  // split in halves; the starts after it are rebuilt
        std::vector<i32> upper(chunk.begin() + kChunkMax / 2, chunk.end());
        chunk.resize(kChunkMax / 2);
        chunks_.insert(chunks_.begin() + c + 1, std::move(upper));
        rebuildStarts(c + 1);
        return;
    }
    for (u32 i = c + 1; i < starts_.size(); ++i) ++starts_[i];
}

void KeyList::erase(u32 pos) {
    if (pos >= size_) return;
    u32 c = chunkOf(pos);
    std::vector<i32>& chunk = chunks_[c];
    chunk.erase(chunk.begin() + (pos - starts_[c]));
    --size_;
    if (chunk.empty()) {
        chunks_.erase(chunks_.begin() + c);
        starts_.erase(starts_.begin() + c);
        if (c < chunks_.size()) rebuildStarts(c);
        return;
    }
    for (u32 i = c + 1; i < starts_.size(); ++i) --starts_[i];
}

void KeyList::clear() {
    chunks_.clear();
    starts_.clear();
    size_ = 0;
}

void KeyList::assign(const i32* records, u32 count) {
    clear();
    constexpr u32 fill = kChunkMax / 2;
    for (u32 at = 0; at < count; at += fill) {
        u32 n = std::min(fill, count - at);
        chunks_.emplace_back(records + at, records + at + n);
    }
    size_ = count;
    rebuildStarts(0);
}

void KeyList::copyOut(u32 from, u32 count, i32* out) const {
    if (from >= size_) return;
    u32 c = chunkOf(from);
    u32 offset = from - starts_[c];
    while (count > 0 && c < chunks_.size()) {
        const std::vector<i32>& chunk = chunks_[c];
        u32 n = std::min(count, static_cast<u32>(chunk.size()) - offset);
        std::copy(chunk.begin() + offset, chunk.begin() + offset + n, out);
        out += n;
        count -= n;
        offset = 0;
        ++c;
    }
}

u32 KeyList::find(i32 record, u32 from) const {
    if (from >= size_) return size_;
    u32 c = chunkOf(from);
    u32 offset = from - starts_[c];
    for (; c < chunks_.size(); ++c, offset = 0) {
        const std::vector<i32>& chunk = chunks_[c];
        auto it = std::find(chunk.begin() + offset, chunk.end(), record);
        if (it != chunk.end()) return starts_[c] + static_cast<u32>(it - chunk.begin());
    }
    return size_;
}

bool KeyList::CheckInvariants() const {
    if (starts_.size() != chunks_.size()) return false;
    u32 start = 0;
    for (size_t c = 0; c < chunks_.size(); ++c) {
        if (chunks_[c].empty() || chunks_[c].size() > kChunkMax || starts_[c] != start)
            return false;
        start += static_cast<u32>(chunks_[c].size());
    }
    return start == size_;
}
