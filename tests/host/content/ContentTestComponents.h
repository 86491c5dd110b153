// Components the content tests load from fixtures: one of every field kind, an Awake probe,
// a setter that keeps an invariant, one that throws, and a small class family for references
// by base type.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "host/content/ComponentRegistry.h"
#include "host/content/ProjectSettings.h"
#include "host/core/GameObject.h"

namespace contenttest {

enum class Gear { Park = 0, Drive = 1, Reverse = 2 };

struct Wheel : host::Component {
    float radius = 0.5f;
};

struct Car : host::Component {
    float speed = 1.0f;
    int seats = 4;
    bool electric = false;
    double mileage = 0.0;
    std::string plate;
    host::Vector2 touchArea{0, 0};
    host::Vector3 offset{0, 0, 0};
    host::Vector4 extra{0, 0, 0, 0};
    host::Quaternion tilt{1, 0, 0, 0};
    host::Color paint;
    Gear gear = Gear::Park;
    host::LayerMask hits;
    std::vector<int> stops;
    std::vector<std::string> labels;
    host::OrderedJson extras;
    host::Ref<Wheel> wheel;
    host::Ref<host::Transform> body;
    host::Ref<host::GameObject> driver;
    std::vector<host::Ref<Wheel>> wheels;
};

// Writes down what each Awake saw, to show that the tree was complete by then.
struct AwakeProbe : host::Component {
    float value = 0;
    host::Ref<AwakeProbe> partner;

    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }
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
    void SetLevel(int level) { level_ = level < 0 ? 0 : (level > 10 ? 10 : level); }

  private:
    int level_ = 0;
};

// Its setter refuses values above 10; `raw` lets a test put one there behind its back.
struct Fragile : host::Component {
    int raw = 0;
    int level() const { return raw; }
    void SetLevel(int level) {
        if (level > 10) throw std::out_of_range("level above 10");
        raw = level;
    }
};

struct Shape : host::Component {
    float size = 1;
};
struct BoxShape : Shape {};
struct ShapeUser : host::Component {
    host::Ref<Shape> shape;
    host::Ref<BoxShape> box;
};

struct Unregistered : host::Component {};

inline void RegisterContentTestComponents() {
    using host::ComponentRegistry;
    ComponentRegistry::Register<Wheel>().Field("radius", &Wheel::radius);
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
    ComponentRegistry::Register<Limited>().Property("level", &Limited::level, &Limited::SetLevel);
    ComponentRegistry::Register<Fragile>().Property("level", &Fragile::level, &Fragile::SetLevel);
    ComponentRegistry::Register<Shape>().Field("size", &Shape::size);
    ComponentRegistry::Register<BoxShape>().Field("size", &BoxShape::size);
    ComponentRegistry::Register<ShapeUser>().Field("shape", &ShapeUser::shape).Field("box", &ShapeUser::box);
}

}  // namespace contenttest
