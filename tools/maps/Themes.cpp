/*
 * Looks up a theme by its id and keeps, per object kind, the number still to be placed together
 * with its box and habitat.
 */
#include "tools/maps/Themes.h"

#include <stdexcept>

namespace gulpan_maps {

const Theme* FindTheme(const std::string& id) {
    if (id == CityTheme().id) return &CityTheme();
    return nullptr;
}

KindPool::KindPool(const std::vector<KindQuota>& quotas, const std::map<std::string, Box>& boxes) {
    for (const KindQuota& q : quotas) {
        const auto it = boxes.find(q.code);
        // A kind without a box is left out of the pool, so Left gives 0 for it and BoxOf throws.
        if (it == boxes.end()) continue;
        entries_.push_back({q.code, q.habitat, q.count, it->second});
    }
}

// An unknown code is ignored, and the count may fall below zero, so check Left first.
void KindPool::Take(const std::string& code) {
    for (Entry& e : entries_) {
        if (e.code == code) {
            --e.left;
            return;
        }
    }
}

const KindPool::Entry* KindPool::Find(const std::string& code) const {
    for (const Entry& e : entries_) {
        if (e.code == code) return &e;
    }
    return nullptr;
}

// Used-up kinds stay in the list, in quota order.
std::vector<std::string> KindPool::Codes(Habitat habitat) const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) {
        if (e.habitat == habitat) out.push_back(e.code);
    }
    return out;
}

int KindPool::Left(const std::string& code) const {
    for (const Entry& e : entries_) {
        if (e.code == code) return e.left;
    }
    return 0;
}

const Box& KindPool::BoxOf(const std::string& code) const {
    for (const Entry& e : entries_) {
        if (e.code == code) return e.box;
    }
    throw std::logic_error("no box for kind " + code);
}

}  // namespace gulpan_maps
