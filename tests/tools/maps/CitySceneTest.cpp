// The committed City scene as a player and the scene set-up meet it: every swallowable object
// a kind of the map with its model's box as collider, none overlapping, all inside the square,
// plenty of small things and a handful of landmarks, something new for every hole level, and
// spawn points, rest points and the menu's spot on open ground. Read straight from the file,
// the score table and the models, apart from the tool's own code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/tools/models/GltfRead.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Checks the City map as data, without starting the engine. The first call of City::Get() parses
// the scene, the CSV tables and the models of the map's kinds, and walks the object tree once to
// gather the swallowable objects and their rectangles on the ground. The tests then share that one
// constant object and compare the three sources: boxes against models, sizes against hole radii,
// and positions against the rectangles. Distances are in scene units, with x and z spanning the
// ground and y pointing up.
constexpr double kSquare = 124.5;  // the hole's boundary on this map
constexpr double kInside = 122;    // where objects must stay
constexpr double kJitter = 1;      // a spawn point is moved up to this far on x and z

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits a table into rows of cells at plain commas, with no handling of quotes. An empty last
// cell is dropped, because getline yields nothing after a final comma, so callers use at() for
// columns that a short row may lack.
std::vector<std::vector<std::string>> CsvRows(const std::string& table) {
    std::istringstream in(ReadAll(fs::path(GULPAN_CONTENT_DIR) / "Resources" / "Excel" / (table + ".csv")));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // The first two lines are skipped as headers; the counter goes up before the test, so
        // blank lines count as lines too.
        if (++n <= 2 || line.empty()) continue;
        if (line.back() == '\r') line.pop_back();
        std::vector<std::string> f;
        std::stringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, ',')) f.push_back(cell);
        rows.push_back(f);
    }
    return rows;
}

// An object's collider seen from above, as a rectangle along the axes in scene coordinates, with
// x0 below x1 and z0 below z1.
struct Footprint {
    std::string name;
    double x0, z0, x1, z1;
};

// The box of a model, with both arrays indexed x, y, z.
struct Kind {
    std::array<double, 3> size{}, centre{};
};

// Everything the tests look at, read once.
struct City {
    // The pointers in swallowable lead into this tree, so it must stay unchanged, and this object
    // uncopied, once Collect has run.
    Json root;
    std::vector<const Json*> swallowable;  // objects with a box collider and a building name
    std::vector<Footprint> footprints;
    std::map<std::string, Kind> kinds;  // every kind of map 0, with its model's box
    std::vector<int> holeRadii;         // by hole level, from 1
    double groundX = 0, groundZ = 0;

    // The object is built on first use, so a model that cannot be read is reported in whichever
    // test gets here first.
    static const City& Get() {
        static const City city;
        return city;
    }

    // Looks at the root's direct children only and returns null if none has the name.
    const Json* Child(const std::string& name) const {
        for (const Json& c : root["children"]) {
            if (c["name"] == name) return &c;
        }
        return nullptr;
    }

  private:
    City() {
        const Json scene = Json::parse(ReadAll(fs::path(GULPAN_CONTENT_DIR) / "Scenes" / "City.json"));
        // The root is copied out of the local document before Collect stores pointers, which would
        // otherwise dangle after the constructor.
        root = scene["objects"][0];
        for (const auto& row : CsvRows("score")) {
            // The cell lists map ids divided by bars. Whole ids are compared, so "0|2" includes
            // this map while "10" does not.
            std::stringstream maps(row.at(6));
            std::string id;
            bool onCity = false;
            while (std::getline(maps, id, '|')) onCity = onCity || id == "0";
            if (!onCity) continue;
            const std::string text =
                ReadAll(fs::path(GULPAN_CONTENT_DIR) / "Resources" / "Models" / (row[0] + ".glb"));
            gulpan_models_test::ReadModel m;
            std::string why;
            // A kind whose model cannot be read is left out of the table, so objects of that kind
            // also fail the later check against it.
            if (!gulpan_models_test::ReadGlb({text.begin(), text.end()}, m, why)) {
                ADD_FAILURE() << row[0] << ": " << why;
                continue;
            }
            // The file stores x mirrored.
            const double lo[3] = {-m.accessorMax[0], m.accessorMin[1], m.accessorMin[2]};
            // Negating x swaps the ends of the range, hence the minimum here and the maximum
            // above. A file range of -1 to 3 becomes -3 to 1, which gives size 4 and centre -1.
            const double hi[3] = {-m.accessorMin[0], m.accessorMax[1], m.accessorMax[2]};
            Kind k;
            for (int i = 0; i < 3; ++i) {
                k.size[std::size_t(i)] = hi[i] - lo[i];
                k.centre[std::size_t(i)] = (hi[i] + lo[i]) / 2;
            }
            kinds[row[0]] = k;
        }
        for (const auto& row : CsvRows("holeLevel")) holeRadii.push_back(std::stoi(row.at(2)));
        for (const auto& row : CsvRows("scenes")) {
            if (row.at(1) != "City") continue;
            // The cell holds x and z divided by a bar: "12|-30" gives 12 and -30.
            const std::size_t bar = row.at(13).find('|');
            groundX = std::stod(row[13].substr(0, bar));
            groundZ = std::stod(row[13].substr(bar + 1));
        }
        // This comes last because it takes addresses inside root, which must be in its final place
        // by then.
        Collect(root);
    }

    // Returns the first component of the type, or null when the object has no such component or no
    // component list.
    static const Json* Component(const Json& object, const std::string& type) {
        if (!object.contains("components")) return nullptr;
        for (const Json& c : object["components"]) {
            if (c["type"] == type) return &c;
        }
        return nullptr;
    }

    // Walks the tree depth first and records each object that has a box collider and a building's
    // first digit. Positions are used as written, without adding a parent's, so the footprints
    // hold only while the parents stand unturned at the origin.
    void Collect(const Json& object) {
        const std::string name = object["name"];
        if (Component(object, "BoxCollider") && std::string("1234568").find(name[0]) != std::string::npos) {
            swallowable.push_back(&object);
            const Json& box = *Component(object, "BoxCollider");
            const double yaw = object.contains("rotation") ? double(object["rotation"][1]) : 0.0;
            // Turns the yaw into quarter turns from 0 to 3. The mask also brings other angles into
            // range: -90 gives -1 and then 3, the same as 270.
            const int q = int(std::lround(yaw / 90)) & 3;
            // Cosine and sine of a quarter turn are written out as exact whole numbers, so no
            // rounding error enters the overlap checks.
            const double c = q == 0 ? 1 : q == 2 ? -1 : 0, s = q == 1 ? 1 : q == 3 ? -1 : 0;
            // The box centre is turned with the object before the position is added. With one
            // quarter turn, a centre at x 1, z 0 moves to x 0, z -1.
            const double cx = double(box["center"][0]) * c + double(box["center"][2]) * s;
            const double cz = -double(box["center"][0]) * s + double(box["center"][2]) * c;
            // An odd number of quarter turns swaps width and depth: a box of 4 by 2 then reaches 1
            // to each side on x and 2 on z.
            const double hx = (q % 2 ? double(box["size"][2]) : double(box["size"][0])) / 2;
            const double hz = (q % 2 ? double(box["size"][0]) : double(box["size"][2])) / 2;
            const double x = object["position"][0], z = object["position"][2];
            footprints.push_back({name, x + cx - hx, z + cz - hz, x + cx + hx, z + cz + hz});
        }
        if (object.contains("children")) {
            for (const Json& child : object["children"]) Collect(child);
        }
    }

  public:
    static const Json* ComponentOf(const Json& object, const std::string& type) {
        return Component(object, type);
    }
};

// The narrower ground side decides whether a hole can take the object, so a box 3 wide and 8 deep
// counts as 3 and its height plays no part. The object must have a box collider, since the result
// of the lookup is used unchecked.
double EatedSize(const Json& object) {
    const Json& size = (*City::ComponentOf(object, "BoxCollider"))["size"];
    return std::min(double(size[0]), double(size[2]));
}

// The footprints that come within `margin` of a point.
std::vector<std::string> Near(double x, double z, double margin) {
    std::vector<std::string> hits;
    for (const Footprint& f : City::Get().footprints) {
        // The rectangle is grown by the margin on all sides. One from x 10 to 12 with margin 1 is
        // hit between 9 and 13, and a point exactly on the grown edge does not count.
        if (x > f.x0 - margin && x < f.x1 + margin && z > f.z0 - margin && z < f.z1 + margin)
            hits.push_back(f.name);
    }
    return hits;
}

TEST(CityScene, TheRootIsTheSceneToolsWithItsGroupsAndRestPoints) {
    const City& city = City::Get();
    EXPECT_EQ(city.root["name"], "SceneTools");
    const Json* tools = City::ComponentOf(city.root, "SceneTools");
    ASSERT_TRUE(tools);
    EXPECT_EQ((*tools)["TrRes1"], "SceneTools/RestPoints/Res1");
    EXPECT_EQ((*tools)["TrRes2"], "SceneTools/RestPoints/Res2");
    for (const char* name : {"Ground", "CreatePlayerPosition", "GenerateNodes", "RestPoints", "building"})
        EXPECT_TRUE(city.Child(name)) << name;
    // The city has a square boundary: no boundary centre.
    EXPECT_FALSE(city.Child("SphereBoundary"));
    const Json* rest = city.Child("RestPoints");
    ASSERT_TRUE(rest);
    // The order is checked as well as the names, because the test for open ground reads these two
    // by index.
    ASSERT_EQ((*rest)["children"].size(), 2u);
    EXPECT_EQ((*rest)["children"][0]["name"], "Res1");
    EXPECT_EQ((*rest)["children"][1]["name"], "Res2");
}

TEST(CityScene, TheGroundColliderCoversTheSquareWithItsTopAtZeroAndItsPiecesOnlyShow) {
    const Json* ground = City::Get().Child("Ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ((*ground)["layer"], "Ground");
    const Json* box = City::ComponentOf(*ground, "BoxCollider");
    ASSERT_TRUE(box);
    const Json &c = (*box)["center"], &s = (*box)["size"];
    // The top is the centre plus half the height, so a box of height 2 needs its centre at y -1.
    EXPECT_DOUBLE_EQ(double(c[1]) + double(s[1]) / 2, 0.0);
    EXPECT_GT(double(s[1]), 0.5);
    for (int axis : {0, 2}) {
        // The collider must reach beyond 126.5 on both sides of each ground axis, so there is
        // still floor just past the boundary.
        EXPECT_LT(double(c[std::size_t(axis)]) - double(s[std::size_t(axis)]) / 2, -kSquare - 2);
        EXPECT_GT(double(c[std::size_t(axis)]) + double(s[std::size_t(axis)]) / 2, kSquare + 2);
    }
    ASSERT_TRUE(ground->contains("children"));
    std::set<std::string> names;
    for (const Json& piece : (*ground)["children"]) {
        const std::string name = piece["name"];
        EXPECT_TRUE(names.insert(name).second) << "two pieces named " << name;
        // A first digit from this set would make the scene set-up take the ground piece for a
        // building.
        EXPECT_EQ(std::string("1234568").find(name[0]), std::string::npos) << name;
        EXPECT_FALSE(piece.contains("layer") && piece["layer"] != "Default") << name;
        // With a renderer as its single component, a piece has no collider of its own; the one box
        // on the parent carries everything.
        ASSERT_EQ(piece["components"].size(), 1u) << name;
        EXPECT_EQ(piece["components"][0]["type"], "MeshRenderer") << name;
        EXPECT_TRUE(piece["components"][0].contains("primitive")) << name;
    }
    for (const char* stem :
         {"GroundPavement", "StreetX_", "StreetZ_", "StreetMark_", "StreetZebra_", "GroundLawn_"}) {
        // rfind with start 0 can match only at the beginning, which makes this a prefix test.
        EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                [&](const std::string& n) { return n.rfind(stem, 0) == 0; }))
            << "no " << stem;
    }
}

TEST(CityScene, EverySwallowableObjectIsAKindOfTheMapWithItsModelsBoxAsCollider) {
    const City& city = City::Get();
    ASSERT_FALSE(city.kinds.empty());
    std::set<std::string> names;
    for (const Json* o : city.swallowable) {
        const std::string name = (*o)["name"];
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "two objects of one name";
        // A name is a four-digit kind, an underscore and a four-digit number, such as 1001_0042.
        // The kind part is what the lookup below uses.
        ASSERT_EQ(name.size(), 9u);
        EXPECT_EQ(name[4], '_');
        EXPECT_EQ(name.find_first_not_of("0123456789", 5), std::string::npos);
        const std::string code = name.substr(0, 4);
        const auto kind = city.kinds.find(code);
        ASSERT_NE(kind, city.kinds.end()) << "not a kind of the map";
        EXPECT_EQ((*o)["layer"], "Building");
        EXPECT_EQ((*o)["tag"], "building");
        EXPECT_FALSE(City::ComponentOf(*o, "Rigidbody")) << "the scene set-up adds the bodies";
        const Json* renderer = City::ComponentOf(*o, "MeshRenderer");
        ASSERT_TRUE(renderer);
        EXPECT_EQ((*renderer)["model"], "Models/" + code);
        const Json& box = *City::ComponentOf(*o, "BoxCollider");
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(double(box["size"][i]), kind->second.size[i], 1e-6) << "size axis " << i;
            EXPECT_NEAR(double(box["center"][i]), kind->second.centre[i], 1e-6) << "centre axis " << i;
        }
        // A centre at half the height puts the bottom of the box at the object's own y, which the
        // next check requires to be 0.
        EXPECT_NEAR(double(box["center"][1]), double(box["size"][1]) / 2, 1e-6) << "the base is at y = 0";
        EXPECT_EQ(double((*o)["position"][1]), 0.0);
        if (o->contains("rotation")) {
            const Json& r = (*o)["rotation"];
            EXPECT_EQ(double(r[0]), 0.0);
            EXPECT_EQ(double(r[2]), 0.0);
            // Footprints are worked out for quarter turns only, so a yaw of 45 would make the
            // overlap test wrong. A negative quarter passes, since -0.0 equals 0.0.
            EXPECT_EQ(std::fmod(double(r[1]), 90.0), 0.0) << "turned by quarters only";
        }
        EXPECT_FALSE(o->contains("children"));
    }
}

TEST(CityScene, NoOtherObjectCarriesABuildingName) {
    // Only swallowable objects may start with a digit the scene set-up takes for a building.
    int others = 0;
    // An explicit stack visits the whole tree, root included; the order of the visits does not
    // matter to the count.
    std::vector<const Json*> stack{&City::Get().root};
    while (!stack.empty()) {
        const Json* o = stack.back();
        stack.pop_back();
        const std::string name = (*o)["name"];
        if (std::string("1234568").find(name[0]) != std::string::npos &&
            !City::ComponentOf(*o, "BoxCollider")) {
            ADD_FAILURE() << name << " has a building's name but no collider";
            ++others;
        }
        if (o->contains("children")) {
            for (const Json& c : (*o)["children"]) stack.push_back(&c);
        }
    }
    EXPECT_EQ(others, 0);
}

TEST(CityScene, ThereAreAtLeast1500ObjectsSmallOnesPlentifulAndLandmarksAHandful) {
    const City& city = City::Get();
    EXPECT_GE(city.swallowable.size(), 1500u);
    std::map<std::string, int> byKind;
    for (const Json* o : city.swallowable) ++byKind[std::string((*o)["name"]).substr(0, 4)];
    for (const auto& [code, kind] : city.kinds)
        EXPECT_GE(byKind[code], 1) << "kind " << code << " is not on the map";
    int landmarks = 0;
    // Kinds whose code starts with 6 count as landmarks. Kinds the loop above added with a count
    // of 0 change nothing.
    for (const auto& [code, n] : byKind) landmarks += code[0] == '6' ? n : 0;
    EXPECT_GE(landmarks, 3);
    EXPECT_LE(landmarks, 12);
    // Bands by the hole levels that first take them: 1 (radius 2), 2 to 5 (up to 6), 6 to 11
    // (up to 12), and above. Each band is smaller than the one before it, and none is empty
    // of variety.
    const double edges[] = {0, 2, 6, 12, 1e9};
    // The minimum count for each band. A band leaves out its lower edge and includes its upper
    // one, so a size of exactly 2 falls in the first band and 2.1 in the second.
    const int least[] = {800, 150, 40, 6};
    int count[4] = {0, 0, 0, 0};
    std::set<std::string> kinds[4];
    for (const Json* o : city.swallowable) {
        const double e = EatedSize(*o);
        for (int b = 0; b < 4; ++b) {
            if (e > edges[b] && e <= edges[b + 1]) {
                ++count[b];
                kinds[b].insert(std::string((*o)["name"]).substr(0, 4));
            }
        }
    }
    for (int b = 0; b < 4; ++b) {
        EXPECT_GE(count[b], least[b]) << "band " << b;
        EXPECT_GE(kinds[b].size(), 5u) << "band " << b;
        if (b > 0) {
            EXPECT_LT(count[b], count[b - 1]) << "band " << b << " outnumbers the smaller band";
        }
    }
}

TEST(CityScene, EveryHoleLevelFindsANewKindWithinReach) {
    const City& city = City::Get();
    ASSERT_FALSE(city.holeRadii.empty());
    // A hole takes what is no wider than its radius; each level must open up something.
    double previous = 0;
    // Each level is judged by the sizes between the radius before it and its own. With radii 2 and
    // then 3, an object of 2.5 counts for the second level and one of 2 does not, so a radius that
    // fails to grow also fails here.
    for (std::size_t level = 0; level < city.holeRadii.size(); ++level) {
        const double radius = city.holeRadii[level];
        int fresh = 0;
        for (const Json* o : city.swallowable) {
            const double e = EatedSize(*o);
            fresh += e > previous && e <= radius ? 1 : 0;
        }
        EXPECT_GE(fresh, 1) << "nothing new at hole level " << level + 1 << " (radius " << radius << ")";
        previous = radius;
    }
}

TEST(CityScene, NoTwoCollidersOverlapAndAllStayInsideTheSquare) {
    // A copy, because the sort below must not reorder the shared list.
    std::vector<Footprint> f = City::Get().footprints;
    ASSERT_FALSE(f.empty());
    for (const Footprint& a : f) {
        EXPECT_TRUE(a.x0 >= -kInside && a.x1 <= kInside && a.z0 >= -kInside && a.z1 <= kInside)
            << a.name << " reaches outside";
    }
    // Sorting by the left edge lets the inner loop stop at the first rectangle that starts at or
    // beyond the right edge of the current one, as those after it start no earlier. This avoids
    // comparing all pairs of well over a thousand objects.
    std::sort(f.begin(), f.end(), [](const Footprint& a, const Footprint& b) { return a.x0 < b.x0; });
    int overlaps = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        for (std::size_t j = i + 1; j < f.size() && f[j].x0 < f[i].x1; ++j) {
            // The shared length on each axis, negative when the two are apart. Spans 0 to 2 and
            // 1.5 to 4 share 0.5.
            const double dx = std::min(f[i].x1, f[j].x1) - std::max(f[i].x0, f[j].x0);
            const double dz = std::min(f[i].z1, f[j].z1) - std::max(f[i].z0, f[j].z0);
            // Both axes must overlap by more than a rounding error, so boxes that merely touch
            // pass. The count covers all overlaps, but only the first ten are named.
            if (dx > 1e-6 && dz > 1e-6 && ++overlaps <= 10)
                ADD_FAILURE() << f[i].name << " overlaps " << f[j].name;
        }
    }
    EXPECT_EQ(overlaps, 0);
}

TEST(CityScene, SpawnPointsStayClearWhereverTheGroupStands) {
    const City& city = City::Get();
    const Json* group = city.Child("CreatePlayerPosition");
    const Json* nodes = city.Child("GenerateNodes");
    ASSERT_TRUE(group && nodes);
    const Json& points = (*group)["children"];
    const Json& areas = (*nodes)["children"];
    // A survival match has 20 holes; more points keep the draw varied.
    EXPECT_GE(points.size(), 24u);
    EXPECT_GE(areas.size(), 4u);
    EXPECT_LE(areas.size(), 6u);
    for (const Json& p : points) {
        EXPECT_FALSE(p.contains("components")) << p["name"];
        // A point's position is an offset from its group, and the limit keeps the points within 30
        // of the area on each axis.
        EXPECT_LE(std::fabs(double(p["position"][0])), 30.0) << p["name"];
        EXPECT_LE(std::fabs(double(p["position"][2])), 30.0) << p["name"];
    }
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const double nx = areas[i]["position"][0], nz = areas[i]["position"][2];
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_GT(std::hypot(nx - double(areas[j]["position"][0]), nz - double(areas[j]["position"][2])),
                      40.0)
                << "spawn areas " << i << " and " << j << " are not spread";
        }
        for (const Json& p : points) {
            // The group can be moved to any of the areas, so each point is tried at each area by
            // adding the two positions.
            const double x = nx + double(p["position"][0]), z = nz + double(p["position"][2]);
            // The limit is 124.5 - 2 - 1 = 121.5, which leaves 2 units to the boundary even after
            // the largest shift.
            EXPECT_LT(std::max(std::fabs(x), std::fabs(z)), kSquare - 2 - kJitter);
            const std::vector<std::string> hits = Near(x, z, kJitter);
            // The message is evaluated only on failure, so front() is not called on an empty list.
            EXPECT_TRUE(hits.empty())
                << p["name"] << " at area " << areas[i]["name"] << " lies on " << hits.front();
        }
    }
}

TEST(CityScene, RestPointsAndTheMenusSpotAreOpenGround) {
    const City& city = City::Get();
    const Json& rest = (*city.Child("RestPoints"))["children"];
    // Index 0 is Res1 and index 1 is Res2, an order the test of the root checks.
    const double x1 = rest[0]["position"][0], z1 = rest[0]["position"][2];
    const double x2 = rest[1]["position"][0], z2 = rest[1]["position"][2];
    EXPECT_GT(std::hypot(x1 - x2, z1 - z2), 80.0) << "the two rest points lie close together";
    // No footprint may come within 4 units of a rest point on both axes at once.
    EXPECT_EQ(Near(x1, z1, 4).size(), 0u);
    EXPECT_EQ(Near(x2, z2, 4).size(), 0u);
    // The menu's preview hole stands there at scale 6.
    const std::vector<std::string> hits = Near(city.groundX, city.groundZ, 6);
    EXPECT_TRUE(hits.empty()) << hits.front() << " stands where the menu shows the hole";
}

}  // namespace
