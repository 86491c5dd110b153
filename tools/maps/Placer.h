// Where things stand on a map being laid out: the footprints placed so far (kept apart by a
// gap), the areas kept clear (spawn points, the menu's spot, rest points) and the map's edge.
// Every swallowable object is placed through it, so no two colliders overlap.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "tools/maps/KindBounds.h"

namespace gulpan_maps {

struct Rect {
    double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    double Width() const { return x1 - x0; }
    double Depth() const { return z1 - z0; }
    bool Overlaps(const Rect& o, double gap) const {
        return x0 < o.x1 + gap && o.x0 < x1 + gap && z0 < o.z1 + gap && o.z0 < z1 + gap;
    }
};

// A swallowable object: its kind, base position and a turn of quarter * 90 degrees about y.
struct Placement {
    std::string code;
    double x = 0, z = 0;
    int quarter = 0;
};

// The footprint of a box turned by quarter * 90 degrees (a positive turn takes +z to +x) and
// moved to (x, z).
Rect Footprint(const Box& box, double x, double z, int quarter);
// The turn that makes a model's front (+z) face the direction (dx, dz), one of the four axes.
int QuarterFacing(int dx, int dz);

class Placer {
  public:
    explicit Placer(double limit) : limit_(limit) {}

    void KeepClearCircle(double x, double z, double r);
    void KeepClearRect(const Rect& r);
    // Places the kind when its footprint lies inside the limit, away from every kept-clear area
    // and at least `gap` from every placed footprint.
    bool Place(const std::string& code, const Box& box, double x, double z, int quarter, double gap);
    bool IsFree(const Rect& r, double gap) const;

    const std::vector<Placement>& placements() const { return placements_; }
    const std::vector<Rect>& footprints() const { return rects_; }

  private:
    static constexpr double kCell = 8;
    long long Key(int cx, int cz) const { return (long long)(cx + 1000) * 4096 + (cz + 1000); }

    double limit_;
    std::vector<Placement> placements_;
    std::vector<Rect> rects_;
    std::unordered_map<long long, std::vector<std::size_t>> cells_;
    struct Circle {
        double x, z, r;
    };
    std::vector<Circle> circles_;
    std::vector<Rect> clearRects_;
};

}  // namespace gulpan_maps
