#pragma once
// A string-to-string map that enumerates in insertion order (answer fields, per-endpoint
// states). Look-ups are hashed, so a hostile answer with many members stays linear.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace regiongate {

class OrderedStringMap {
public:
    using Entry = std::pair<std::string, std::string>;

    // Stores the pair unless the key is present; false when it was.
    bool TryAdd(std::string key, std::string value) {
        if (index_.contains(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(std::move(key), std::move(value));
        return true;
    }
    // Replaces the value in place, or appends a new entry.
    void Set(const std::string& key, std::string value) {
        if (auto it = index_.find(key); it != index_.end())
            entries_[it->second].second = std::move(value);
        else
            TryAdd(key, std::move(value));
    }
    const std::string* Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(const std::string& key) const { return index_.contains(key); }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace regiongate
