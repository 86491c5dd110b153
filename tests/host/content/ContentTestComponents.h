// Components the content tests load from fixtures: one of every field kind, an Awake probe,
// a setter that keeps an invariant, one that throws, and a small class family for references
// by base type.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "host/content/Asset.h"
#include "host/content/ComponentRegistry.h"
#include "host/content/Prefab.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"

namespace contenttest {

// Its names are registered further down, so JSON has to use "Drive" and not 1.
enum class Gear { Park = 0, Drive = 1, Reverse = 2 };
// An enum without names: content gives its number.
enum class Mood { Calm = 0, Cross = 1 };
// More names than a message lists.
enum class Month { Jan, Feb, Mar, Apr, May, Jun, Jul, Aug, Sep, Oct, Nov, Dec };

// A plain record, not a component: it has no entry in the registry and is described by
// RecordFields below. Its defaults matter, because a key left out of the JSON keeps them; without
// "wait" the value stays 1.
struct Waypoint {
    host::Vector3 position{0, 0, 0};
    float wait = 1;
    host::Ref<host::GameObject> marker;
};

// A record holding records.
struct Route {
    // A default that differs from an empty string, so a test can tell an untouched route from one
    // that was overwritten.
    std::string name = "unnamed";
    Gear gear = Gear::Drive;
    std::vector<Waypoint> points;
    Waypoint home;
};

}  // namespace contenttest

// Gives Gear its names in JSON. The specialization stands outside contenttest because the template
// belongs to host.
template <>
struct host::EnumNames<contenttest::Gear> {
    // Error messages list the names in this order, as in "(Park, Drive, Reverse)".
    static constexpr EnumName<contenttest::Gear> names[] = {{"Park", contenttest::Gear::Park},
                                                            {"Drive", contenttest::Gear::Drive},
                                                            {"Reverse", contenttest::Gear::Reverse}};
};

template <>
struct host::EnumNames<contenttest::Month> {
    using M = contenttest::Month;
    // Twelve names, enough for an error message to shorten its list: it shows Jan to Aug and then
    // "... 12 in all".
    static constexpr EnumName<M> names[] = {
        {"Jan", M::Jan}, {"Feb", M::Feb}, {"Mar", M::Mar}, {"Apr", M::Apr}, {"May", M::May}, {"Jun", M::Jun},
        {"Jul", M::Jul}, {"Aug", M::Aug}, {"Sep", M::Sep}, {"Oct", M::Oct}, {"Nov", M::Nov}, {"Dec", M::Dec}};
};

template <>
struct host::RecordFields<contenttest::Waypoint> {
    using W = contenttest::Waypoint;
    // The strings are the keys in JSON. A member not listed here could be neither read nor
    // written, and its key would be refused as unknown.
    static void Describe(RecordBuilder<W>& r) {
        r.Field("position", &W::position).Field("wait", &W::wait).Field("marker", &W::marker);
    }
};

template <>
struct host::RecordFields<contenttest::Route> {
    using R = contenttest::Route;
    // points and home are Waypoints, so reading a Route goes on through the Waypoint description
    // above.
    static void Describe(RecordBuilder<R>& r) {
        r.Field("name", &R::name).Field("gear", &R::gear).Field("points", &R::points).Field("home", &R::home);
    }
};

namespace contenttest {

struct Wheel : host::Component {
    float radius = 0.5f;
};

// Carries the range of field kinds the registry handles. The tests for refused values compare
// against these defaults, so changing one changes what they expect.
struct Car : host::Component {
    float speed = 1.0f;
    int seats = 4;
    bool electric = false;
    double mileage = 0.0;
    std::string plate;
    host::Vector2 touchArea{0, 0};
    host::Vector3 offset{0, 0, 0};
    host::Vector4 extra{0, 0, 0, 0};
    // The scalar part comes first, so this is the identity, meaning no rotation.
    host::Quaternion tilt{1, 0, 0, 0};
    host::Color paint;
    Gear gear = Gear::Park;
    host::LayerMask hits;
    std::vector<int> stops;
    std::vector<std::string> labels;
    // Holds JSON as it is, so nested values and nulls come back unchanged.
    host::OrderedJson extras;
    host::Ref<Wheel> wheel;
    host::Ref<host::Transform> body;
    host::Ref<host::GameObject> driver;
    std::vector<host::Ref<Wheel>> wheels;
};

// Writes down what each Awake saw, to show that the tree was complete by then.
struct AwakeProbe : host::Component {
    float value = 0;
    // Two probes can point at each other, which works only if both objects exist before the
    // references are resolved.
    host::Ref<AwakeProbe> partner;

    // One list shared by all probes and kept for the whole run. ContentFixture empties it before
    // each test, otherwise lines from earlier tests would remain.
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }
    // Reading the partner's value shows whether the partner was filled in before the first Awake.
    // ProbeA with 10 and ProbeB with 20 give "ProbeA value=10 children=0 partner=ProbeB
    // partnerValue=20". Without a partner the line ends with "partner=none partnerValue=-1".
    void Awake() override {
        Seen().push_back(fmt::format("{} value={} children={} partner={} partnerValue={}", name(), value,
                                     transform()->childCount(), partner ? partner->name() : "none",
                                     partner ? partner->value : -1.0f));
    }
};

// Keeps its level within 0..10 whatever it is given.
class Limited : public host::Component {
  public:
    int level() const { return level_; }
    // Clamps without reporting anything: 50 becomes 10 and -3 becomes 0.
    void SetLevel(int level) { level_ = level < 0 ? 0 : (level > 10 ? 10 : level); }

  private:
    int level_ = 0;
};

// Its setter refuses values above 10; `raw` lets a test put one there behind its back.
struct Fragile : host::Component {
    int raw = 0;
    int level() const { return raw; }
    // The check comes before the assignment, so a refused value leaves raw as it was. 10 is
    // accepted and 11 throws; there is no lower limit.
    void SetLevel(int level) {
        if (level > 10) throw std::out_of_range("level above 10");
        raw = level;
    }
};

struct Shape : host::Component {
    float size = 1;
};
struct BoxShape : Shape {};
// One reference is typed by the base class and one by the derived class: a BoxShape fits both, a
// plain Shape only the first.
struct ShapeUser : host::Component {
    host::Ref<Shape> shape;
    host::Ref<BoxShape> box;
};

// Left out of RegisterContentTestComponents on purpose, so that tests have a component the
// registry does not know.
struct Unregistered : host::Component {};

// A stand-in for the renderer's meshes: Meshes/<name>.txt holds the shape's name.
struct TestMesh : host::Asset {
    std::string shape;
    static inline int loads = 0;  // how often the loader ran
};

// Holds references to assets instead of objects: three asset types and a list.
struct MeshUser : host::Component {
    host::AssetRef<TestMesh> mesh;
    host::AssetRef<host::Prefab> spawn;
    host::AssetRef<host::TextAsset> note;
    std::vector<host::AssetRef<TestMesh>> extras;
};

inline std::shared_ptr<TestMesh> LoadTestMesh(std::string_view path, std::string* error) {
    // Counted before the file is looked up, so failed loads count too.
    ++TestMesh::loads;
    std::string shown(path);
    // The path carries no extension; .txt is what the lookup may add.
    auto file = host::Resources::Resolve(path, {".txt"});
    if (!file) {
        // The caller may pass no error string, so it is checked before being written to.
        if (error) *error = fmt::format("TestMesh '{}' not found", shown);
        return nullptr;
    }
    auto mesh = std::make_shared<TestMesh>();
    // If the read yields nothing, the shape is left empty and the mesh is still returned. Trailing
    // line breaks are then removed, so a file holding "cube" and a newline gives "cube".
    mesh->shape = host::Resources::ReadFile(*file).value_or("");
    while (!mesh->shape.empty() && mesh->shape.back() == '\n') mesh->shape.pop_back();
    return mesh;
}

struct Patrol : host::Component {
    std::vector<Waypoint> waypoints;
    Route route;
    Mood mood = Mood::Calm;
    Month month = Month::Jan;
};

// Runs for every test, as the fixture's constructor calls it. Repeating it is fine because a new
// registration replaces the fields of the old one.
inline void RegisterContentTestComponents() {
    using host::ComponentRegistry;
    ComponentRegistry::Register<Wheel>().Field("radius", &Wheel::radius);
    // The name is passed explicitly here; the other types are registered without one and are found
    // under their class name.
    ComponentRegistry::Register<Car>("Car")
        .Field("speed", &Car::speed)
        .Field("seats", &Car::seats)
        .Field("electric", &Car::electric)
        .Field("mileage", &Car::mileage)
        .Field("plate", &Car::plate)
        .Field("touchArea", &Car::touchArea)
        .Field("offset", &Car::offset)
        .Field("extra", &Car::extra)
        .Field("tilt", &Car::tilt)
        .Field("paint", &Car::paint)
        .Field("gear", &Car::gear)
        .Field("hits", &Car::hits)
        .Field("stops", &Car::stops)
        .Field("labels", &Car::labels)
        .Field("extras", &Car::extras)
        .Field("wheel", &Car::wheel)
        .Field("body", &Car::body)
        .Field("driver", &Car::driver)
        .Field("wheels", &Car::wheels);
    ComponentRegistry::Register<AwakeProbe>()
        .Field("value", &AwakeProbe::value)
        .Field("partner", &AwakeProbe::partner);
    // A property is read through its setter and written through its getter, so the limits in
    // SetLevel apply to content as well.
    ComponentRegistry::Register<Limited>().Property("level", &Limited::level, &Limited::SetLevel);
    ComponentRegistry::Register<Fragile>().Property("level", &Fragile::level, &Fragile::SetLevel);
    ComponentRegistry::Register<Shape>().Field("size", &Shape::size);
    // A derived class has an entry of its own, so the inherited size is registered again here.
    ComponentRegistry::Register<BoxShape>().Field("size", &BoxShape::size);
    ComponentRegistry::Register<ShapeUser>().Field("shape", &ShapeUser::shape).Field("box", &ShapeUser::box);
    // From here on, loading a TestMesh goes through LoadTestMesh.
    host::Resources::RegisterLoader<TestMesh>(LoadTestMesh);
    ComponentRegistry::Register<MeshUser>()
        .Field("mesh", &MeshUser::mesh)
        .Field("spawn", &MeshUser::spawn)
        .Field("note", &MeshUser::note)
        .Field("extras", &MeshUser::extras);
    // Waypoint and Route need no registration of their own, since their RecordFields descriptions
    // are found through the member types.
    ComponentRegistry::Register<Patrol>()
        .Field("waypoints", &Patrol::waypoints)
        .Field("route", &Patrol::route)
        .Field("mood", &Patrol::mood)
        .Field("month", &Patrol::month);
}

}  // namespace contenttest
