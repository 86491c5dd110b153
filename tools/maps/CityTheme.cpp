// The city theme: a grid of streets with blocks of varied sizes; shops, houses and towers on
// the blocks facing the streets, a landmark on each of the largest blocks, parks with the rest
// points, a square where the menu's hole stands; street furniture and people on the pavements,
// cars and buses parked along the kerbs.
//
// Sections: the kinds table; the street grid; block roles; keeping spawn points and the menu's
// spot clear; buildings; parks and the square; pavements and parking; ground pieces.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/maps/Themes.h"

namespace gulpan_maps {

namespace {

using gulpan_models::Rng;

// ---- The kinds table: where each kind stands and how many the city aims for. ----

std::vector<KindQuota> CityQuotas() {
    using H = Habitat;
    return {
        // People
        {"1005", H::Person, 150},
        {"1006", H::Person, 150},
        {"1007", H::Person, 60},
        {"1008", H::Person, 40},
        {"1009", H::Person, 70},
        // Street furniture
        {"1001", H::Kerb, 40},
        {"1002", H::Kerb, 50},
        {"1003", H::Kerb, 60},
        {"1004", H::Kerb, 30},
        {"1011", H::Kerb, 80},
        {"2001", H::Kerb, 50},
        {"2002", H::Kerb, 110},
        {"2003", H::Kerb, 110},
        {"2004", H::Kerb, 60},
        {"2005", H::Kerb, 40},
        {"2007", H::Kerb, 14},
        {"2009", H::Kerb, 12},
        {"2010", H::Kerb, 40},
        {"2014", H::Kerb, 12},
        {"2015", H::Kerb, 12},
        // In front of shops
        {"1010", H::Front, 60},
        {"2008", H::Front, 20},
        {"2012", H::Front, 24},
        // Parked
        {"2013", H::Parking, 24},
        {"3004", H::Parking, 70},
        {"3005", H::Parking, 30},
        {"3006", H::Parking, 14},
        {"3007", H::Parking, 20},
        // Parks
        {"2011", H::Park, 25},
        {"3001", H::Park, 90},
        {"3002", H::Park, 6},
        {"3003", H::Park, 8},
        {"3008", H::Park, 5},
        // Between buildings
        {"2006", H::Yard, 90},
        {"3009", H::Yard, 8},
        // Buildings, small to large
        {"3011", H::Building, 30},
        {"3012", H::Building, 24},
        {"3013", H::Building, 24},
        {"3014", H::Building, 18},
        {"3015", H::Building, 14},
        {"3017", H::Building, 22},
        {"4002", H::Building, 16},
        {"4003", H::Building, 16},
        {"4004", H::Building, 10},
        {"4005", H::Building, 6},
        {"4006", H::Building, 8},
        {"4007", H::Building, 8},
        {"4009", H::Building, 5},
        {"5001", H::Building, 8},
        {"5002", H::Building, 6},
        {"5003", H::Building, 4},
        {"5004", H::Building, 2},
        {"5005", H::Building, 3},
        // Landmarks: one each
        {"6001", H::Landmark, 1},
        {"6002", H::Landmark, 1},
        {"6003", H::Landmark, 1},
        {"6004", H::Landmark, 1},
        {"6005", H::Landmark, 1},
        {"6006", H::Landmark, 1},
    };
}

// ---- Sizes of the street grid. ----

constexpr double kHalfStreet = 7;      // asphalt: a parking lane of 3 and two lanes of 4
constexpr double kPavement = 4;        // beside a street
constexpr double kEdgePavement = 2.5;  // at the map's edge
constexpr double kGap = 0.4;           // between any two footprints
constexpr int kStreets = 3;            // per axis
constexpr double kSpawnClear = 2.0;    // around each spawn point

constexpr const char* kPavementColor = "#D8D2C8";
constexpr const char* kAsphaltColor = "#4A4D52";
constexpr const char* kMarkColor = "#F4F4F0";
constexpr const char* kLawnColor = "#A8D98A";
constexpr const char* kLotColor = "#C2DDA0";
constexpr const char* kPathColor = "#E6DCC8";
constexpr const char* kSquareColor = "#E9E2D4";

// Sides of a block: 0 north (+z), 1 east (+x), 2 south (-z), 3 west (-x).
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDz[4] = {1, 0, -1, 0};

enum class Role { Built, Park, Square, Landmark };

struct Block {
    Rect rect;  // up to the kerbs (or the map's edge)
    Rect lot;   // inside the pavements
    bool street[4] = {false, false, false, false};
    Role role = Role::Built;
    double CentreX() const { return (lot.x0 + lot.x1) / 2; }
    double CentreZ() const { return (lot.z0 + lot.z1) / 2; }
};

// One side of a lot, walked from corner to corner with the street on the outside.
struct Side {
    double x, z;    // start corner
    int ax, az;     // along
    int nx, nz;     // outward, towards the street
    double length;  // along
    double across;  // the lot's size across this side
    bool street;
};

Side SideOf(const Block& b, int s) {
    const Rect& r = b.lot;
    switch (s) {
        case 0:
            return {r.x0, r.z1, 1, 0, 0, 1, r.Width(), r.Depth(), b.street[0]};
        case 1:
            return {r.x1, r.z1, 0, -1, 1, 0, r.Depth(), r.Width(), b.street[1]};
        case 2:
            return {r.x1, r.z0, -1, 0, 0, -1, r.Width(), r.Depth(), b.street[2]};
        default:
            return {r.x0, r.z0, 0, 1, -1, 0, r.Depth(), r.Width(), b.street[3]};
    }
}

// A point `along` the side and `out` beyond it (negative: into the lot).
Point2 At(const Side& s, double along, double out) {
    return {s.x + s.ax * along + s.nx * out, s.z + s.az * along + s.nz * out};
}

// Street centre lines along one axis: block widths drawn from the seed, scaled to fill the map.
std::vector<double> StreetLines(double edge, Rng& rng) {
    double weights[kStreets + 1];
    double sum = 0;
    for (double& w : weights) {
        w = rng.Range(0.7f, 1.5f);
        sum += w;
    }
    const double blocks = 2 * edge - kStreets * 2 * kHalfStreet;
    std::vector<double> lines;
    double at = -edge;
    for (int i = 0; i < kStreets; ++i) {
        at += blocks * weights[i] / sum;
        lines.push_back(std::round(at + kHalfStreet));
        at = lines.back() + kHalfStreet;
    }
    return lines;
}

class CityLayout {
  public:
    CityLayout(const LayoutInput& in, MapLayout& out)
        : in_(in),
          out_(out),
          rng_(in.map.seed * 0x9E3779B97F4A7C15ull + 17),
          pool_(in.quotas, in.boxes),
          placer_(std::min(in.map.halfX, in.map.halfZ) - 2.5),
          edge_(placer_limit() - 1) {}

    bool Run(std::string& error);

  private:
    double placer_limit() const { return std::min(in_.map.halfX, in_.map.halfZ) - 2.5; }

    void MakeBlocks();
    void ChooseRoles();
    void KeepClear();
    void PlaceLandmarks();
    void PlaceBuildings();
    void PlaceParks();
    void PlaceSquare();
    void PlaceYards();
    void PlaceTrafficLights();
    void PlacePavements();
    void PlaceParking();
    void PlacePeople();
    void MakeGround();

    // Tries one kind at a spot; takes it from the pool when it fits.
    bool Try(const std::string& code, double x, double z, int quarter, double gap = kGap) {
        if (code.empty() || pool_.Left(code) <= 0) return false;
        if (!placer_.Place(code, pool_.BoxOf(code), x, z, quarter, gap)) return false;
        pool_.Take(code);
        return true;
    }
    // Buildings along one side of a lot, fronts to the street, no deeper than `depth`.
    // One of the kind along the first street side with room for it.
    bool PlaceOneOnAStreet(const std::string& code);
    // With `skip` > 0 it leaves random gaps up to that long.
    void FillFrontage(const Side& s, double depth, const std::vector<std::string>& codes, double skip);
    // Random tries of `codes` inside a rectangle.
    void Scatter(const Rect& area, const std::vector<std::string>& codes, int tries, double gap,
                 bool (*skip)(const Rect&, double, double) = nullptr);

    const LayoutInput& in_;
    MapLayout& out_;
    Rng rng_;
    KindPool pool_;
    Placer placer_;
    double edge_;  // the blocks' outer edge
    std::vector<double> xs_, zs_;
    std::vector<Block> blocks_;
    int parks_[3] = {-1, -1, -1};
};

bool CityLayout::Run(std::string& error) {
    xs_ = StreetLines(edge_, rng_);
    zs_ = StreetLines(edge_, rng_);
    MakeBlocks();
    ChooseRoles();
    KeepClear();
    PlaceLandmarks();
    PlaceBuildings();
    PlaceSquare();
    PlaceParks();
    PlaceYards();
    PlaceTrafficLights();
    PlaceParking();
    PlacePavements();
    PlacePeople();
    MakeGround();
    out_.objects = placer_.placements();
    std::string missing;
    for (const KindQuota& q : in_.quotas) {
        if (q.count > 0 && pool_.Left(q.code) == q.count) missing += " " + q.code;
    }
    if (!missing.empty()) {
        error = "city: no room for any of" + missing;
        return false;
    }
    return true;
}

// ---- Blocks and their roles. ----

void CityLayout::MakeBlocks() {
    std::vector<double> bx{-edge_}, bz{-edge_};
    for (double x : xs_) {
        bx.push_back(x - kHalfStreet);
        bx.push_back(x + kHalfStreet);
    }
    for (double z : zs_) {
        bz.push_back(z - kHalfStreet);
        bz.push_back(z + kHalfStreet);
    }
    bx.push_back(edge_);
    bz.push_back(edge_);
    for (std::size_t j = 0; j + 1 < bz.size(); j += 2) {
        for (std::size_t i = 0; i + 1 < bx.size(); i += 2) {
            Block b;
            b.rect = {bx[i], bz[j], bx[i + 1], bz[j + 1]};
            b.street[0] = j + 2 < bz.size();
            b.street[1] = i + 2 < bx.size();
            b.street[2] = j > 0;
            b.street[3] = i > 0;
            auto pave = [&](int s) { return b.street[s] ? kPavement : kEdgePavement; };
            b.lot = {b.rect.x0 + pave(3), b.rect.z0 + pave(2), b.rect.x1 - pave(1), b.rect.z1 - pave(0)};
            blocks_.push_back(b);
        }
    }
}

void CityLayout::ChooseRoles() {
    // The square: the block nearest the menu's spot.
    auto nearest = [&](double x, double z, Role role) {
        int best = -1;
        double bestD = 1e18;
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            if (blocks_[i].role != Role::Built) continue;
            const double d = std::hypot(blocks_[i].CentreX() - x, blocks_[i].CentreZ() - z);
            if (d < bestD) {
                bestD = d;
                best = int(i);
            }
        }
        if (best >= 0) blocks_[std::size_t(best)].role = role;
        return best;
    };
    nearest(in_.map.groundX, in_.map.groundZ, Role::Square);
    // Parks in opposite corners of the map hold the two rest points; a third lies at random.
    const double far = edge_ * 0.55;
    const double jx = rng_.Range(-0.2f, 0.2f) * edge_, jz = rng_.Range(-0.2f, 0.2f) * edge_;
    parks_[0] = nearest(-far + jx, far + jz, Role::Park);
    parks_[1] = nearest(far - jz, -far + jx, Role::Park);
    parks_[2] = nearest(rng_.Range(-1, 1) * edge_, rng_.Range(-1, 1) * edge_, Role::Park);
    const Block& a = blocks_[std::size_t(parks_[0])];
    const Block& b = blocks_[std::size_t(parks_[1])];
    out_.res1 = {std::round(a.CentreX()), std::round(a.CentreZ())};
    out_.res2 = {std::round(b.CentreX()), std::round(b.CentreZ())};
}

// ---- Spawn areas and spots kept clear. ----

void CityLayout::KeepClear() {
    // Spawn points run along the street centre lines out from a crossing, so they stay on the
    // asphalt wherever the group is moved among the crossings.
    for (int k = 1; k <= 7; ++k) {
        for (int s = 0; s < 4; ++s) out_.spawnOffsets.push_back({kDx[s] * 4.0 * k, kDz[s] * 4.0 * k});
    }
    std::vector<Point2> crossings;
    const double reach = placer_limit() - 30;
    for (double x : xs_) {
        for (double z : zs_) {
            if (std::fabs(x) <= reach && std::fabs(z) <= reach) crossings.push_back({x, z});
        }
    }
    // Five spawn areas spread over the map: each next one the crossing farthest from those taken.
    if (!crossings.empty()) {
        out_.nodes.push_back(crossings[std::size_t(rng_.Below(int(crossings.size())))]);
        while (out_.nodes.size() < 5 && out_.nodes.size() < crossings.size()) {
            double bestD = -1;
            Point2 best{};
            for (const Point2& c : crossings) {
                double d = 1e18;
                for (const Point2& n : out_.nodes) d = std::min(d, std::hypot(c.x - n.x, c.z - n.z));
                if (d > bestD) {
                    bestD = d;
                    best = c;
                }
            }
            out_.nodes.push_back(best);
        }
    }
    for (const Point2& n : out_.nodes) {
        placer_.KeepClearCircle(n.x, n.z, kSpawnClear);
        for (const Point2& o : out_.spawnOffsets) placer_.KeepClearCircle(n.x + o.x, n.z + o.z, kSpawnClear);
    }
    // The menu's preview hole stands at the ground position at six times its unit size.
    placer_.KeepClearCircle(in_.map.groundX, in_.map.groundZ, 9);
    placer_.KeepClearCircle(out_.res1.x, out_.res1.z, 6);
    placer_.KeepClearCircle(out_.res2.x, out_.res2.z, 6);
}

// ---- Buildings. ----

void CityLayout::PlaceLandmarks() {
    std::vector<std::string> marks = pool_.Codes(Habitat::Landmark);
    // Largest first, onto the largest lots.
    std::sort(marks.begin(), marks.end(), [&](const std::string& a, const std::string& b) {
        const Box &ba = pool_.BoxOf(a), &bb = pool_.BoxOf(b);
        return ba.sx * ba.sz > bb.sx * bb.sz || (ba.sx * ba.sz == bb.sx * bb.sz && a < b);
    });
    std::vector<std::size_t> lots;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].role == Role::Built) lots.push_back(i);
    }
    std::sort(lots.begin(), lots.end(), [&](std::size_t a, std::size_t b) {
        const Rect &ra = blocks_[a].lot, &rb = blocks_[b].lot;
        const double ma = std::min(ra.Width(), ra.Depth()), mb = std::min(rb.Width(), rb.Depth());
        return ma > mb || (ma == mb && a < b);
    });
    for (const std::string& code : marks) {
        const Box& box = pool_.BoxOf(code);
        for (std::size_t i : lots) {
            Block& b = blocks_[i];
            if (b.role != Role::Built) continue;
            bool done = false;
            // Face the street nearest the map's centre first.
            int order[4] = {0, 1, 2, 3};
            std::sort(order, order + 4, [&](int p, int q) {
                const double dp = std::hypot(b.CentreX() + kDx[p] * 50, b.CentreZ() + kDz[p] * 50);
                const double dq = std::hypot(b.CentreX() + kDx[q] * 50, b.CentreZ() + kDz[q] * 50);
                return dp < dq || (dp == dq && p < q);
            });
            for (int s : order) {
                if (!b.street[s] || done) continue;
                const Side side = SideOf(b, s);
                if (box.sx + 2 > side.length || box.sz + 2 > side.across) continue;
                const Point2 p = At(side, side.length / 2, -(side.across / 2));
                // Set towards the street so that the back of the lot keeps room for yards.
                const double shift = std::max(0.0, (side.across - box.sz) / 2 - 1.5);
                done =
                    Try(code, p.x + side.nx * shift, p.z + side.nz * shift, QuarterFacing(side.nx, side.nz));
            }
            if (done) {
                b.role = Role::Landmark;
                break;
            }
        }
    }
}

void CityLayout::FillFrontage(const Side& s, double depth, const std::vector<std::string>& codes,
                              double skip) {
    double along = rng_.Range(0.3f, 1.5f);
    while (along < s.length - 2) {
        // Leave room now and then, for the smaller kinds of the next pass.
        if (skip > 0 && rng_.Unit() < 0.3f) {
            along += rng_.Range(float(skip / 2), float(skip));
            continue;
        }
        const double room = s.length - along - 0.3;
        const std::string code =
            pool_.Draw(codes, rng_, [&](const Box& b) { return b.sx <= room && b.sz <= depth; });
        if (code.empty()) {
            if (skip > 0) {
                along += 2.0;
                continue;
            }
            return;
        }
        const Box& box = pool_.BoxOf(code);
        const double setback = 0.4 + rng_.Unit() * 0.8;
        const Point2 p = At(s, along + box.sx / 2, -(setback + box.sz / 2));
        if (Try(code, p.x, p.z, QuarterFacing(s.nx, s.nz))) {
            along += box.sx + 0.8 + rng_.Range(0, 2.5f);
        } else {
            along += 1.0;
        }
    }
}

bool CityLayout::PlaceOneOnAStreet(const std::string& code) {
    if (pool_.Left(code) <= 0) return false;
    const Box& box = pool_.BoxOf(code);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].role == Role::Built || blocks_[i].role == Role::Landmark) order.push_back(i);
    }
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[std::size_t(rng_.Below(int(i)))]);
    for (std::size_t i : order) {
        for (int s = 0; s < 4; ++s) {
            const Side side = SideOf(blocks_[i], s);
            if (!side.street || box.sz + 1 > side.across) continue;
            for (double along = 0.5; along + box.sx < side.length - 0.3; along += 1.0) {
                const Point2 p = At(side, along + box.sx / 2, -(0.6 + box.sz / 2));
                if (Try(code, p.x, p.z, QuarterFacing(side.nx, side.nz))) return true;
            }
        }
    }
    return false;
}

void CityLayout::PlaceBuildings() {
    const std::vector<std::string> codes = pool_.Codes(Habitat::Building);
    std::vector<std::string> large;
    for (const std::string& code : codes) {
        if (pool_.BoxOf(code).sx >= 7) large.push_back(code);
    }
    // One of every kind first, largest first, wherever it fits along a street, so that every
    // hole level finds its new kinds somewhere on the map.
    std::vector<std::string> bySize = codes;
    std::sort(bySize.begin(), bySize.end(), [&](const std::string& a, const std::string& b) {
        const Box &ba = pool_.BoxOf(a), &bb = pool_.BoxOf(b);
        return ba.sx * ba.sz > bb.sx * bb.sz || (ba.sx * ba.sz == bb.sx * bb.sz && a < b);
    });
    for (const std::string& code : bySize) PlaceOneOnAStreet(code);
    // Larger buildings, with gaps; then every size fills what is left of each side.
    for (const std::vector<std::string>* pass :
         std::initializer_list<const std::vector<std::string>*>{&large, &codes}) {
        for (Block& b : blocks_) {
            if (b.role == Role::Park) continue;
            int order[4] = {0, 1, 2, 3};
            for (int i = 3; i > 0; --i) std::swap(order[i], order[rng_.Below(i + 1)]);
            for (int s : order) {
                const Side side = SideOf(b, s);
                if (!side.street) continue;
                // Rows on opposite sides stand back to back.
                FillFrontage(side, std::min(side.across / 2 - 0.6, 22.0), *pass, pass == &large ? 14.0 : 0.0);
            }
        }
    }
    // What room is left inside the larger lots takes more buildings, turned to any street.
    for (Block& b : blocks_) {
        if (b.role != Role::Built && b.role != Role::Landmark) continue;
        for (int t = 0; t < 120; ++t) {
            const std::string code = pool_.Draw(codes, rng_);
            if (code.empty()) break;
            const Box& box = pool_.BoxOf(code);
            const double x = rng_.Range(float(b.lot.x0), float(b.lot.x1));
            const double z = rng_.Range(float(b.lot.z0), float(b.lot.z1));
            const int q = rng_.Below(4);
            const Rect r = Footprint(box, x, z, q);
            if (r.x0 < b.lot.x0 || r.x1 > b.lot.x1 || r.z0 < b.lot.z0 || r.z1 > b.lot.z1) continue;
            Try(code, x, z, q, 1.2);
        }
    }
}

void CityLayout::Scatter(const Rect& area, const std::vector<std::string>& codes, int tries, double gap,
                         bool (*skip)(const Rect&, double, double)) {
    for (int t = 0; t < tries; ++t) {
        const std::string code = pool_.Draw(codes, rng_);
        if (code.empty()) return;
        const double x = rng_.Range(float(area.x0), float(area.x1));
        const double z = rng_.Range(float(area.z0), float(area.z1));
        if (skip && skip(area, x, z)) continue;
        const int q = rng_.Below(4);
        const Rect r = Footprint(pool_.BoxOf(code), x, z, q);
        if (r.x0 < area.x0 || r.x1 > area.x1 || r.z0 < area.z0 || r.z1 > area.z1) continue;
        Try(code, x, z, q, gap);
    }
}

void CityLayout::PlaceYards() {
    std::vector<std::string> codes = pool_.Codes(Habitat::Yard);
    codes.push_back("3001");
    for (const Block& b : blocks_) {
        if (b.role == Role::Built || b.role == Role::Landmark) Scatter(b.lot, codes, 160, 0.8);
    }
}

// ---- Parks and the square. ----

// Park paths cross at the lot's centre, three units wide.
bool OnPath(const Rect& lot, double x, double z) {
    return std::fabs(x - (lot.x0 + lot.x1) / 2) < 2.5 || std::fabs(z - (lot.z0 + lot.z1) / 2) < 2.5;
}

void CityLayout::PlaceParks() {
    const std::vector<std::string> trees{"3001", "2003"};
    std::vector<std::string> things = pool_.Codes(Habitat::Park);
    things.push_back("2001");
    things.push_back("2006");
    for (int p : parks_) {
        if (p < 0) continue;
        const Block& b = blocks_[std::size_t(p)];
        const Rect& lot = b.lot;
        // A fountain or a statue in the middle of a park without a rest point.
        if (p == parks_[2]) {
            for (const char* focal : {"3002", "3003"}) {
                if (Try(focal, b.CentreX(), b.CentreZ(), rng_.Below(4), 1.0)) break;
            }
        }
        // A playground in a corner quarter of each park.
        {
            const double qx = (lot.x0 + b.CentreX()) / 2, qz = (lot.z0 + b.CentreZ()) / 2;
            for (int q = 0; q < 4 && !Try("3008", qx, qz, q, 1.0); ++q) {
            }
        }
        // Trees around the edge.
        for (int s = 0; s < 4; ++s) {
            const Side side = SideOf(b, s);
            for (double along = 2.5; along < side.length - 2; along += rng_.Range(4.5f, 7.0f)) {
                const Point2 at = At(side, along, -2.0);
                Try(pool_.Draw(trees, rng_), at.x, at.z, rng_.Below(4), 0.6);
            }
        }
    }
    // One of every park kind somewhere off the paths before the parks fill up.
    for (const std::string& code : pool_.Codes(Habitat::Park)) {
        bool done = false;
        for (int p : parks_) {
            if (p < 0 || done) continue;
            const Rect& lot = blocks_[std::size_t(p)].lot;
            for (double z = lot.z0 + 4; z < lot.z1 - 4 && !done; z += 1.5) {
                for (double x = lot.x0 + 4; x < lot.x1 - 4 && !done; x += 1.5) {
                    done = !OnPath(lot, x, z) && Try(code, x, z, 0, 1.0);
                }
            }
        }
    }
    for (int p : parks_) {
        if (p < 0) continue;
        const Rect& lot = blocks_[std::size_t(p)].lot;
        const Rect inner{lot.x0 + 3.5, lot.z0 + 3.5, lot.x1 - 3.5, lot.z1 - 3.5};
        Scatter(inner, things, 60, 1.0, OnPath);
    }
}

void CityLayout::PlaceSquare() {
    for (const Block& b : blocks_) {
        if (b.role != Role::Square) continue;
        // A ring of benches, flower beds, lamps and trees round the open middle.
        const std::vector<std::string> ring{"2001", "2011", "2002", "2003", "3003", "1010"};
        const double cx = in_.map.groundX, cz = in_.map.groundZ;
        for (int k = 0; k < 16; ++k) {
            const double a = k * 3.14159265358979 / 8;
            const double r = 11.5;
            const double x = cx + r * std::sin(a), z = cz + r * std::cos(a);
            if (x < b.lot.x0 + 1 || x > b.lot.x1 - 1 || z < b.lot.z0 + 1 || z > b.lot.z1 - 1) continue;
            // Face the middle, to the nearest quarter.
            const double dx = cx - x, dz = cz - z;
            const int q = std::fabs(dx) > std::fabs(dz) ? QuarterFacing(dx > 0 ? 1 : -1, 0)
                                                        : QuarterFacing(0, dz > 0 ? 1 : -1);
            Try(pool_.Draw(ring, rng_), x, z, q, 0.6);
        }
    }
}

// ---- Pavements, crossings and parking. ----

void CityLayout::PlaceTrafficLights() {
    for (const Block& b : blocks_) {
        for (int s = 0; s < 4; ++s) {
            const int t = (s + 1) % 4;  // the side that follows at the corner
            if (!b.street[s] || !b.street[t]) continue;
            // The corner where side s ends and side t begins, on the pavement by both kerbs.
            const Side side = SideOf(b, s);
            const Point2 c = At(side, side.length + kPavement - 0.8, kPavement - 0.8);
            Try("2004", c.x, c.z, QuarterFacing(side.nx, side.nz), 0.3);
        }
    }
}

void CityLayout::PlacePavements() {
    const std::vector<std::string> kerb = pool_.Codes(Habitat::Kerb);
    const std::vector<std::string> front = pool_.Codes(Habitat::Front);
    for (const Block& b : blocks_) {
        for (int s = 0; s < 4; ++s) {
            const Side side = SideOf(b, s);
            if (!side.street) continue;
            // Street furniture along the kerb, long sides along it.
            for (double along = rng_.Range(1.5f, 3.0f); along < side.length - 1;
                 along += rng_.Range(2.5f, 5.0f)) {
                const std::string code =
                    pool_.Draw(kerb, rng_, [](const Box& x) { return std::min(x.sx, x.sz) <= 2.0; });
                if (code.empty()) break;
                const Box& box = pool_.BoxOf(code);
                const bool lengthwise = box.sz > box.sx;
                const int q = lengthwise ? QuarterFacing(side.ax, side.az) + 2 * rng_.Below(2)
                                         : QuarterFacing(side.nx, side.nz);
                const double across = lengthwise ? box.sx : box.sz;
                const Point2 p = At(side, along, kPavement - 0.3 - across / 2);
                Try(code, p.x, p.z, q, 0.3);
            }
            // Shop fronts: pots, vending machines and parasol tables by the buildings.
            for (double along = rng_.Range(1.0f, 4.0f); along < side.length - 1;
                 along += rng_.Range(3.0f, 8.0f)) {
                if (rng_.Unit() < 0.35f) continue;
                const std::string code = pool_.Draw(front, rng_);
                if (code.empty()) break;
                const Box& box = pool_.BoxOf(code);
                const Point2 p = At(side, along, 0.25 + box.sz / 2);
                Try(code, p.x, p.z, QuarterFacing(side.nx, side.nz), 0.3);
            }
        }
    }
}

void CityLayout::PlaceParking() {
    const std::vector<std::string> parked = pool_.Codes(Habitat::Parking);
    for (const Block& b : blocks_) {
        for (int s = 0; s < 4; ++s) {
            const Side side = SideOf(b, s);
            if (!side.street) continue;
            double along = rng_.Range(5.0f, 9.0f);
            while (along < side.length - 5) {
                const std::string code = pool_.Draw(parked, rng_);
                if (code.empty()) break;
                const Box& box = pool_.BoxOf(code);
                if (along + box.sz > side.length - 5) break;
                if (rng_.Unit() < 0.55f) {
                    // In the parking lane, nose along the street either way.
                    const Point2 p = At(side, along + box.sz / 2, kPavement + 1.5);
                    const int q = QuarterFacing(side.ax, side.az) + 2 * rng_.Below(2);
                    Try(code, p.x, p.z, q, 0.3);
                    along += box.sz + rng_.Range(0.8f, 2.0f);
                } else {
                    along += rng_.Range(4.0f, 8.0f);
                }
            }
        }
    }
}

void CityLayout::PlacePeople() {
    const std::vector<std::string> people = pool_.Codes(Habitat::Person);
    // Parks and the square first, then the pavements take the rest.
    for (const Block& b : blocks_) {
        if (b.role == Role::Park || b.role == Role::Square) Scatter(b.lot, people, 40, 0.4);
    }
    int round = 0;
    while (round++ < 4) {
        for (const Block& b : blocks_) {
            for (int s = 0; s < 4; ++s) {
                const Side side = SideOf(b, s);
                if (!side.street) continue;
                const int tries = int(side.length / 8);
                for (int t = 0; t < tries; ++t) {
                    const std::string code = pool_.Draw(people, rng_);
                    if (code.empty()) return;
                    const Point2 p =
                        At(side, rng_.Range(0.5f, float(side.length - 0.5)), rng_.Range(1.2f, 2.8f));
                    Try(code, p.x, p.z, QuarterFacing(side.ax, side.az) + 2 * rng_.Below(2), 0.4);
                }
            }
        }
    }
}

// ---- Ground pieces. ----

void CityLayout::MakeGround() {
    auto plane = [&](const std::string& name, double x, double y, double z, double sx, double sz,
                     const char* color) {
        Visual v;
        v.name = name;
        v.primitive = "Plane";
        v.x = x;
        v.y = y;
        v.z = z;
        v.sx = sx;
        v.sz = sz;
        v.color = color;
        out_.ground.push_back(v);
    };
    const double span = 2 * edge_;
    plane("GroundPavement", 0, 0, 0, 260, 260, kPavementColor);
    for (std::size_t i = 0; i < xs_.size(); ++i)
        plane("StreetX_" + std::to_string(i), xs_[i], 0.01, 0, 2 * kHalfStreet, span, kAsphaltColor);
    for (std::size_t i = 0; i < zs_.size(); ++i)
        plane("StreetZ_" + std::to_string(i), 0, 0.011, zs_[i], span, 2 * kHalfStreet, kAsphaltColor);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const Block& b = blocks_[i];
        const Rect& r = b.lot;
        const double cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2;
        const std::string n = std::to_string(i);
        switch (b.role) {
            case Role::Park:
                plane("GroundLawn_" + n, cx, 0.012, cz, r.Width(), r.Depth(), kLawnColor);
                plane("GroundPathX_" + n, cx, 0.014, cz, r.Width(), 3, kPathColor);
                plane("GroundPathZ_" + n, cx, 0.015, cz, 3, r.Depth(), kPathColor);
                break;
            case Role::Square: {
                plane("GroundSquare_" + n, cx, 0.012, cz, r.Width(), r.Depth(), kSquareColor);
                Visual ring;
                ring.name = "GroundSquareRing_" + n;
                ring.primitive = "Ring";
                ring.x = in_.map.groundX;
                ring.y = 0.014;
                ring.z = in_.map.groundZ;
                ring.sx = ring.sz = 19;
                ring.innerRadius = 0.9;
                ring.color = kPathColor;
                out_.ground.push_back(ring);
                break;
            }
            default:
                plane("GroundLot_" + n, cx, 0.012, cz, r.Width(), r.Depth(), kLotColor);
                break;
        }
    }
    // Dashed centre lines between crossings, zebra crossings at the ends of each crossing.
    int dash = 0, zebra = 0;
    auto marks = [&](const std::vector<double>& lines, const std::vector<double>& cross, bool alongZ) {
        for (double c : lines) {
            for (double t = -edge_ + 2; t < edge_ - 2; t += 6) {
                bool nearCrossing = false;
                for (double k : cross)
                    nearCrossing = nearCrossing || std::fabs(t + 1.5 - k) < kHalfStreet + 6;
                if (nearCrossing) continue;
                if (alongZ)
                    plane("StreetMark_" + std::to_string(dash++), c, 0.02, t + 1.5, 0.25, 3, kMarkColor);
                else
                    plane("StreetMark_" + std::to_string(dash++), t + 1.5, 0.02, c, 3, 0.25, kMarkColor);
            }
            for (double k : cross) {
                for (int side = -1; side <= 1; side += 2) {
                    const double at = k + side * (kHalfStreet + 2.2);
                    for (int stripe = 0; stripe < 6; ++stripe) {
                        const double off = -kHalfStreet + 1.2 + stripe * 2.3;
                        const std::string name = "StreetZebra_" + std::to_string(zebra++);
                        if (alongZ)
                            plane(name, c + off, 0.021, at, 1.1, 3.2, kMarkColor);
                        else
                            plane(name, at, 0.021, c + off, 3.2, 1.1, kMarkColor);
                    }
                }
            }
        }
    };
    marks(xs_, zs_, true);
    marks(zs_, xs_, false);
}

bool LayoutCity(const LayoutInput& in, MapLayout& out, std::string& error) {
    if (in.map.halfX < 60 || in.map.halfX != in.map.halfZ) {
        error = "city: the boundary must be a square of half side 60 or more";
        return false;
    }
    CityLayout layout(in, out);
    return layout.Run(error);
}

}  // namespace

const Theme& CityTheme() {
    static const Theme theme{"city", CityQuotas(), LayoutCity};
    return theme;
}

}  // namespace gulpan_maps
