// A two-level dictionary: key1 -> (key2 -> value). Indexing by key1 creates the inner
// map on first access, as std::unordered_map's operator[] does.
#pragma once

#include <unordered_map>

namespace Gulpan {

template <class K1, class K2, class V>
class MultiKeyDictionary : public std::unordered_map<K1, std::unordered_map<K2, V>> {
  public:
    using Inner = std::unordered_map<K2, V>;
    using Outer = std::unordered_map<K1, Inner>;
    using Outer::Outer;

    // Never creates an inner map, unlike indexing.
    bool ContainsKey(const K1& key1, const K2& key2) const {
        auto it = this->find(key1);
        return it != this->end() && it->second.count(key2) != 0;
    }
    bool ContainsKey(const K1& key1) const { return this->count(key1) != 0; }
};

}  // namespace Gulpan
