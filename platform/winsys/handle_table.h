// handle_table.h - objects kept by handle: each new object takes the next handle of a counter
// that starts again at its first value when the table is reset, so a reset run repeats itself.
#pragma once
#include <map>

template <typename Handle, typename Value, Handle First>
class WsHandleTable {
  public:
    Handle Add(const Value& value) {
        Handle h = next_++;
        items_[h] = value;
        return h;
    }
    bool Erase(Handle h) { return items_.erase(h) != 0; }
    const Value* Find(Handle h) const {
        auto it = items_.find(h);
        return it == items_.end() ? nullptr : &it->second;
    }
    void Reset() {
        items_.clear();
        next_ = First;
    }

  private:
    std::map<Handle, Value> items_;
    Handle next_ = First;
};
