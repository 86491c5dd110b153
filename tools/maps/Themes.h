// A map theme: a table of the kinds it places (where each stands and how many) and a layout
// function that lays out streets, ground pieces, objects, spawn areas and rest points from the
// map's row. Only "city" is written today; the other maps' themes join this table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/maps/KindBounds.h"
#include "tools/maps/MapTables.h"
#include "tools/maps/Placer.h"
#include "tools/models/Rng.h"

namespace gulpan_maps {

// Where a kind stands, which decides who places it.
enum class Habitat {
    Person,    // on pavements, in parks and squares
    Kerb,      // street furniture along the kerb
    Front,     // in front of shops: pots, parasol tables, vending machines
    Parking,   // parked along the kerb on the street
    Park,      // in parks
    Yard,      // between the buildings of a block
    Building,  // on blocks, facing a street
    Landmark,  // one to a large block
};

struct KindQuota {
    std::string code;
    Habitat habitat;
    int count;  // how many the layout aims for; balance is tuned here
};

// A ground piece: a flat primitive that only shows (no collider).
struct Visual {
    std::string name;
    std::string primitive;  // "Plane", "Disc", "Ring", "Box"
    double x = 0, y = 0, z = 0;
    double sx = 1, sy = 1, sz = 1;
    std::string color;       // "#RRGGBB"
    double innerRadius = 0;  // rings only
};

struct Point2 {
    double x = 0, z = 0;
};

struct MapLayout {
    std::vector<Visual> ground;
    std::vector<Placement> objects;
    std::vector<Point2> nodes;         // spawn area centres
    std::vector<Point2> spawnOffsets;  // spawn points, relative to a node
    Point2 res1, res2;                 // rest points
};

struct LayoutInput {
    const MapRow& map;
    const std::map<std::string, Box>& boxes;  // every kind of the map
    const std::vector<KindQuota>& quotas;
};

using LayoutFn = bool (*)(const LayoutInput&, MapLayout&, std::string& error);

struct Theme {
    std::string id;
    std::vector<KindQuota> quotas;
    LayoutFn layout = nullptr;
};

const Theme& CityTheme();
// nullptr for a theme the tool cannot lay out yet.
const Theme* FindTheme(const std::string& id);

// The kinds still to place, drawn in proportion to how many of each are left, so that every
// kind of a habitat comes up and the plentiful ones most often.
class KindPool {
  public:
    KindPool(const std::vector<KindQuota>& quotas, const std::map<std::string, Box>& boxes);

    // One of `codes` (weighted by how many of each are left) whose box passes `fits`, or ""
    // when none is left.
    template <typename Fits>
    std::string Draw(const std::vector<std::string>& codes, gulpan_models::Rng& rng, Fits fits) const {
        int total = 0;
        std::vector<std::pair<const std::string*, int>> options;
        for (const std::string& code : codes) {
            const Entry* e = Find(code);
            if (!e || e->left <= 0 || !fits(e->box)) continue;
            options.push_back({&e->code, e->left});
            total += e->left;
        }
        if (total == 0) return {};
        int roll = rng.Below(total);
        for (const auto& [code, left] : options) {
            if (roll < left) return *code;
            roll -= left;
        }
        return {};
    }
    std::string Draw(const std::vector<std::string>& codes, gulpan_models::Rng& rng) const {
        return Draw(codes, rng, [](const Box&) { return true; });
    }
    // The kinds of a habitat, in table order.
    std::vector<std::string> Codes(Habitat habitat) const;
    void Take(const std::string& code);
    int Left(const std::string& code) const;
    const Box& BoxOf(const std::string& code) const;

  private:
    struct Entry {
        std::string code;
        Habitat habitat;
        int left;
        Box box;
    };
    const Entry* Find(const std::string& code) const;

    std::vector<Entry> entries_;
};

}  // namespace gulpan_maps
