// Ordered children of a transform (or roots of a scene) with removal in constant time: a
// removed entry leaves a hole, and the next read that needs positions closes all holes in
// one pass, keeping the order. Each item knows its index (SiblingSlot), so removal needs no
// search; destroying many children one by one stays linear.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class GameObject;
class Transform;

namespace detail {
uint32_t& SiblingSlot(Transform* item);
uint32_t& SiblingSlot(GameObject* item);
}  // namespace detail

template <class T>
class SiblingList {
  public:
    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }

    void PushBack(T* item) {
        // Appending keeps the order, so holes may stay; only a list mostly made of holes is
        // closed here, so that adding and removing forever never grows it.
        if (holes_ > 32 && holes_ * 2 > items_.size()) Compact();
        detail::SiblingSlot(item) = static_cast<uint32_t>(items_.size());
        items_.push_back(item);
    }
    void Remove(T* item) {
        size_t slot = detail::SiblingSlot(item);
        if (slot >= items_.size() || items_[slot] != item) return;
        items_[slot] = nullptr;
        ++holes_;
        while (!items_.empty() && !items_.back()) {
            items_.pop_back();
            --holes_;
        }
    }
    bool Contains(T* item) const {
        size_t slot = detail::SiblingSlot(item);
        return slot < items_.size() && items_[slot] == item;
    }
    // In order, without holes.
    const std::vector<T*>& Items() const {
        Compact();
        return items_;
    }
    T* At(size_t index) const {
        Compact();
        return index < items_.size() ? items_[index] : nullptr;
    }
    size_t IndexOf(T* item) const {
        Compact();
        return detail::SiblingSlot(item);
    }
    void MoveTo(T* item, size_t index) {
        Compact();
        size_t from = detail::SiblingSlot(item);
        if (from >= items_.size() || items_[from] != item) return;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from));
        index = std::min(index, items_.size());
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
        Renumber(std::min(from, index));
    }
    void Clear() {
        items_.clear();
        holes_ = 0;
    }

  private:
    void Compact() const {
        if (holes_ == 0) return;
        size_t first = 0;
        while (first < items_.size() && items_[first]) ++first;
        items_.erase(std::remove(items_.begin() + static_cast<std::ptrdiff_t>(first), items_.end(), nullptr),
                     items_.end());
        holes_ = 0;
        Renumber(first);
    }
    void Renumber(size_t from) const {
        for (size_t i = from; i < items_.size(); ++i)
            detail::SiblingSlot(items_[i]) = static_cast<uint32_t>(i);
    }

    mutable std::vector<T*> items_;
    mutable size_t holes_ = 0;
};

}  // namespace host
