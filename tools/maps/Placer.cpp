/*
 * Tests and records footprints on a map: Place turns a box into a world rectangle with Footprint,
 * asks IsFree about it and, if it is free, stores it for later tests. Clear areas are not compared
 * with what already stands, so they must be added before the objects they should keep out. Stored
 * rectangles are found through a grid of square cells kCell wide.
 */
#include "tools/maps/Placer.h"

#include <algorithm>
#include <cmath>

namespace gulpan_maps {

Rect Footprint(const Box& box, double x, double z, int quarter) {
    // The extra + 4 brings negative turns into 0..3: -1 % 4 is -1, which becomes 3.
    const int q = ((quarter % 4) + 4) % 4;
    // Turning by q quarters: x' = x cos + z sin, z' = -x sin + z cos.
    static const int kCos[4] = {1, 0, -1, 0};
    static const int kSin[4] = {0, 1, 0, -1};
    const double cx = box.cx * kCos[q] + box.cz * kSin[q];
    const double cz = -box.cx * kSin[q] + box.cz * kCos[q];
    const double hx = (q % 2 ? box.sz : box.sx) / 2, hz = (q % 2 ? box.sx : box.sz) / 2;
    return {x + cx - hx, z + cz - hz, x + cx + hx, z + cz + hz};
}

// The result matches Footprint, where quarter 1 takes +z to +x; (-1, 0) falls through to 3.
int QuarterFacing(int dx, int dz) {
    if (dz > 0) return 0;
    if (dx > 0) return 1;
    if (dz < 0) return 2;
    return 3;
}

void Placer::KeepClearCircle(double x, double z, double r) {
    circles_.push_back({x, z, r});
}

void Placer::KeepClearRect(const Rect& r) {
    clearRects_.push_back(r);
}

bool Placer::IsFree(const Rect& r, double gap) const {
    if (r.x0 < -limit_ || r.z0 < -limit_ || r.x1 > limit_ || r.z1 > limit_) return false;
    for (const Circle& c : circles_) {
        // The rectangle's nearest point to the centre; just touching the circle is allowed.
        const double nx = std::clamp(c.x, r.x0, r.x1), nz = std::clamp(c.z, r.z0, r.z1);
        if ((nx - c.x) * (nx - c.x) + (nz - c.z) * (nz - c.z) < c.r * c.r) return false;
    }
    for (const Rect& c : clearRects_) {
        if (r.Overlaps(c, 0)) return false;
    }
    // Place files footprints under their bare cells, so the search widens by the gap to reach
    // neighbours: x0 = 9 with gap 2 starts in cell 0, not 1.
    const int cx0 = int(std::floor((r.x0 - gap) / kCell)), cx1 = int(std::floor((r.x1 + gap) / kCell));
    const int cz0 = int(std::floor((r.z0 - gap) / kCell)), cz1 = int(std::floor((r.z1 + gap) / kCell));
    for (int cx = cx0; cx <= cx1; ++cx) {
        for (int cz = cz0; cz <= cz1; ++cz) {
            const auto it = cells_.find(Key(cx, cz));
            if (it == cells_.end()) continue;
            for (std::size_t i : it->second) {
                if (rects_[i].Overlaps(r, gap)) return false;
            }
        }
    }
    return true;
}

bool Placer::Place(const std::string& code, const Box& box, double x, double z, int quarter, double gap) {
    // Positions are written rounded; place at the rounded spot so the check holds for the file.
    x = std::round(x * 1000) / 1000;
    z = std::round(z * 1000) / 1000;
    const Rect r = Footprint(box, x, z, quarter);
    if (!IsFree(r, gap)) return false;
    // One index serves rects_ and placements_, which grow together.
    const std::size_t index = rects_.size();
    rects_.push_back(r);
    placements_.push_back({code, x, z, ((quarter % 4) + 4) % 4});
    const int cx0 = int(std::floor(r.x0 / kCell)), cx1 = int(std::floor(r.x1 / kCell));
    const int cz0 = int(std::floor(r.z0 / kCell)), cz1 = int(std::floor(r.z1 / kCell));
    for (int cx = cx0; cx <= cx1; ++cx) {
        for (int cz = cz0; cz <= cz1; ++cz) cells_[Key(cx, cz)].push_back(index);
    }
    return true;
}

}  // namespace gulpan_maps
