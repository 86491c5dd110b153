/*
 * Checks how component fields are read from JSON and written back, and how registered types are
 * found, replaced and compared. The fixture builds a small object tree, and references in the JSON
 * are paths below its root, Rig. Read passes JSON text to ReadFields with that root, and
 * WriteFields gives JSON that is compared directly or read into a second component. The
 * table-driven tests add a fresh component for each row, so no row sees values left by another.
 * Types local to this file are registered inside the tests that use them, and since registering
 * again replaces the earlier fields, those tests do not depend on their order.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "host/content/ComponentRegistry.h"
#include "support/LogCapture.h"

using namespace host;
using namespace contenttest;

namespace {

// Two plain ints that the tests register under different field names, so a change in the
// registered set can be told from a change in the class.
struct Scratch : Component {
    int a = 0;
    int b = 0;
};

class ComponentRegistryTest : public ContentFixture {
  protected:
    // A small live tree: Rig (Car) / Body / Wheel (Wheel).
    ComponentRegistryTest() {
        // The base fixture's constructor has already run here, so the engine exists and the test
        // components are registered. Parents come first because each child needs its parent's
        // transform.
        rig = GameObject::Create("Rig");
        body = GameObject::Create("Body", rig->transform());
        wheelObject = GameObject::Create("Wheel", body->transform());
        wheel = wheelObject->AddComponent<Wheel>();
        car = rig->AddComponent<Car>();
    }

    // References in the JSON are resolved from rig, so "Body/Wheel" means the Wheel child of Body
    // and "." means rig itself. The result is false when a field is refused, and the reason goes
    // to error if one is given.
    bool Read(Component& component, const char* json, std::string* error = nullptr) {
        return ComponentRegistry::ReadFields(component, OrderedJson::parse(json), *rig, error);
    }

    // Plain pointers that do not own their objects. A test that destroys wheelObject must not use
    // it or wheel afterwards.
    GameObject* rig;
    GameObject* body;
    GameObject* wheelObject;
    Wheel* wheel;
    Car* car;
};

}  // namespace

// Each row sets one field and checks it with its own predicate, so a failure names the JSON that
// caused it.
TEST_F(ComponentRegistryTest, EveryFieldKindReadsFromJson) {
    struct Case {
        const char* json;
        // Returns true when the component holds the value that the row's JSON should have
        // produced.
        std::function<bool(const Car&)> holds;
    };
    // Several rows pin down a conversion. A whole number is accepted for a float, and tilt is
    // given as three angles in degrees: 90 about Y turns the Z axis onto the X axis, within 1e-5
    // for rounding. A layer mask may mix names and numbers, so ["Building", 10] sets bits 8 and
    // 10, which is 256 + 1024 = 1280. The mask also takes 4294967295, whose 32 set bits are the
    // same as -1 in a signed int.
    const Case cases[] = {
        {R"({"speed": 2.5})", [](const Car& c) { return c.speed == 2.5f; }},
        {R"({"speed": 3})", [](const Car& c) { return c.speed == 3.0f; }},
        {R"({"seats": -7})", [](const Car& c) { return c.seats == -7; }},
        {R"({"electric": true})", [](const Car& c) { return c.electric; }},
        {R"({"mileage": 0.125})", [](const Car& c) { return c.mileage == 0.125; }},
        {R"({"plate": "AB 12"})", [](const Car& c) { return c.plate == "AB 12"; }},
        {R"({"touchArea": [3, 4]})", [](const Car& c) { return c.touchArea == Vector2(3, 4); }},
        {R"({"offset": [1, 2, 3]})", [](const Car& c) { return c.offset == Vector3(1, 2, 3); }},
        {R"({"extra": [1, 2, 3, 4]})", [](const Car& c) { return c.extra == Vector4(1, 2, 3, 4); }},
        {R"({"tilt": [0, 90, 0]})",
         [](const Car& c) { return glm::length(c.tilt * Vector3(0, 0, 1) - Vector3(1, 0, 0)) < 1e-5f; }},
        {R"({"paint": "#00FF00"})",
         [](const Car& c) {
             // Six hex digits carry no alpha, so it becomes 1.
             return c.paint == Color{0, 1, 0, 1};
         }},
        {R"({"paint": "0000ff"})",
         [](const Car& c) {
             // The leading # is optional and lower-case digits are accepted.
             return c.paint == Color{0, 0, 1, 1};
         }},
        {R"({"paint": "#FF000080"})",
         [](const Car& c) {
             // The last hex pair is alpha: 80 is 128, and 128 / 255 is about 0.502.
             return c.paint == Color{1, 0, 0, 128 / 255.0f};
         }},
        {R"({"paint": [0.5, 0.25, 0]})",
         [](const Car& c) {
             // An array of three channels also gets an alpha of 1, and its numbers are taken as
             // they are, not divided by 255.
             return c.paint == Color{0.5f, 0.25f, 0, 1};
         }},
        {R"({"paint": [0.5, 0.25, 0, 0.5]})",
         [](const Car& c) {
             return c.paint == Color{0.5f, 0.25f, 0, 0.5f};
         }},
        {R"({"gear": "Drive"})", [](const Car& c) { return c.gear == Gear::Drive; }},
        {R"({"hits": ["Building", 10]})",
         [](const Car& c) { return c.hits.value == ((1 << 8) | (1 << 10)); }},
        {R"({"hits": -1})", [](const Car& c) { return c.hits.value == -1; }},
        {R"({"hits": 4294967295})", [](const Car& c) { return c.hits.value == -1; }},
        {R"({"stops": [5, 6]})",
         [](const Car& c) {
             return c.stops == std::vector<int>{5, 6};
         }},
        {R"({"stops": []})", [](const Car& c) { return c.stops.empty(); }},
        {R"({"labels": ["x", ""]})",
         [](const Car& c) {
             return c.labels == std::vector<std::string>{"x", ""};
         }},
        {R"({"extras": {"k": [1, null]}})",
         [](const Car& c) { return c.extras == OrderedJson::parse(R"({"k": [1, null]})"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The new Car starts from the defaults, and rig may hold several Cars at once, so the one
        // made by the fixture does not matter here.
        Car* fresh = rig->AddComponent<Car>();
        std::string error;
        // An assertion stops the test at the first refused row, because the predicate would say
        // nothing useful about a component that was not filled.
        ASSERT_TRUE(Read(*fresh, c.json, &error)) << error;
        EXPECT_TRUE(c.holds(*fresh));
    }
}

// A refused value must give a message that tells a content author what to mend, and must leave the
// component as it was.
TEST_F(ComponentRegistryTest, AValueOfTheWrongKindIsRefusedAndLeavesTheFieldAlone) {
    struct Case {
        const char* json;
        // Only a part of the message is given, since it is searched for with find; the text around
        // it may change without breaking the row.
        const char* problem;
    };
    // The less obvious rows: 3000000000 is an integer but exceeds the int limit of 2147483647.
    // Enum names are case-sensitive, so "drive" is refused. "Body" is an existing object but
    // carries no Wheel, so the path resolves and the component lookup fails. "Body//Wheel" has an
    // empty step and is refused as a path before any lookup. A key that matches no field is an
    // error too, not something skipped.
    const Case cases[] = {
        {R"({"speed": "fast"})", "field 'speed': expected a number, got string"},
        {R"({"seats": 1.5})", "field 'seats': expected an integer"},
        {R"({"seats": 3000000000})", "does not fit"},
        {R"({"electric": 1})", "field 'electric': expected true or false"},
        {R"({"touchArea": [1]})", "expected an array of 2 numbers, got 1 elements"},
        {R"({"offset": [1, "2", 3]})", "element 1 is not"},
        {R"({"tilt": [1, 2]})", "field 'tilt': expected an array of 3 numbers"},
        {R"({"paint": "#GG0000"})", "is not a colour"},
        {R"({"paint": [1, 2]})", "3 to 4 numbers"},
        {R"({"paint": true})", "expected a colour"},
        {R"({"gear": "Neutral"})", "field 'gear': \"Neutral\" is not a Gear (Park, Drive, Reverse)"},
        {R"({"gear": 1})", "field 'gear': expected the name of a Gear (Park, Drive, Reverse), got number"},
        {R"({"gear": "drive"})", "is not a Gear"},
        {R"({"hits": ["Lava"]})", "\"Lava\" names no layer"},
        {R"({"hits": "Building"})", "expected a layer mask"},
        {R"({"stops": [1, "x"]})", "field 'stops': element 1: expected an integer"},
        {R"({"stops": 3})", "expected an array"},
        {R"({"plate": 5})", "field 'plate': expected a string"},
        {R"({"wheel": 5})", "field 'wheel': expected a path string or null"},
        {R"({"wheel": "Body"})", "names no Wheel"},
        {R"({"driver": "Body/Missing"})", "no object at 'Body/Missing' ('Body' has no child 'Missing')"},
        {R"({"driver": "Body//Wheel"})", "is not a path"},
        {R"({"nonsense": 1})", "no field 'nonsense'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Car* fresh = rig->AddComponent<Car>();
        std::string error;
        EXPECT_FALSE(Read(*fresh, c.json, &error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // Built directly and attached to no object; it only supplies the default values to compare
        // with.
        Car defaults;
        EXPECT_EQ(fresh->speed, defaults.speed);
        EXPECT_EQ(fresh->seats, defaults.seats);
        EXPECT_EQ(fresh->touchArea, defaults.touchArea);
        EXPECT_EQ(fresh->paint, defaults.paint);
        EXPECT_TRUE(fresh->stops.empty());
        EXPECT_FALSE(fresh->wheel);
        EXPECT_FALSE(fresh->driver);
    }
}

TEST_F(ComponentRegistryTest, ReferencesReadAndWriteAsPathsBelowTheRoot) {
    std::string error;
    // The same path syntax serves three kinds of target: a component, a transform and a game
    // object. The type of the field decides which one is taken from the object at the path.
    ASSERT_TRUE(Read(
        *car, R"({"wheel": "Body/Wheel", "body": "Body", "driver": ".", "wheels": ["Body/Wheel", null]})",
        &error))
        << error;
    EXPECT_EQ(car->wheel.Get(), wheel);
    EXPECT_EQ(car->body.Get(), body->transform());
    EXPECT_EQ(car->driver.Get(), rig);
    ASSERT_EQ(car->wheels.size(), 2u);
    EXPECT_EQ(car->wheels[0].Get(), wheel);
    // A null inside a list keeps its place as an empty reference, so the list still has two
    // entries and later ones do not shift.
    EXPECT_FALSE(car->wheels[1]);

    // Writing from the same root gives back the same paths, including "." for the root itself.
    // Another root would give different paths.
    OrderedJson written = ComponentRegistry::WriteFields(*car, *rig);
    EXPECT_EQ(written["wheel"], "Body/Wheel");
    EXPECT_EQ(written["body"], "Body");
    EXPECT_EQ(written["driver"], ".");
    EXPECT_EQ(written["wheels"], OrderedJson::parse(R"(["Body/Wheel", null])"));

    // Outside the root's tree there is no path to write.
    car->driver = GameObject::Create("Elsewhere");
    // The reference itself is still set here; only its written form is null, because Elsewhere is
    // not below rig.
    EXPECT_TRUE(ComponentRegistry::WriteFields(*car, *rig)["driver"].is_null());
    // A destroyed target reads back as none.
    DestroyImmediate(wheelObject);
    EXPECT_TRUE(ComponentRegistry::WriteFields(*car, *rig)["wheel"].is_null());
}

TEST_F(ComponentRegistryTest, WrittenFieldsReadBackIntoAnEqualComponent) {
    // Every field of Car is set, to values other than the defaults spelled out in the struct, so a
    // field lost in writing or reading shows up as a difference below.
    ASSERT_TRUE(Read(*car, R"({"speed": 0.1, "seats": 3, "electric": true, "mileage": 1e10, "plate": "Ü-1",
        "touchArea": [0.3, 7], "offset": [-1, 0, 1e-3], "extra": [4, 3, 2, 1], "tilt": [30, 45, 10],
        "paint": "#102030", "gear": "Reverse", "hits": ["Ground"], "stops": [9], "labels": ["l"],
        "extras": {"x": 1}, "wheel": "Body/Wheel", "body": "Body/Wheel", "driver": "Body", "wheels": ["Body/Wheel"]})"));
    // The written JSON is both checked for its form and used as the input for the copy.
    OrderedJson written = ComponentRegistry::WriteFields(*car, *rig);
    // Floats are written in their shortest form and colours as four channels.
    EXPECT_EQ(written["speed"].dump(), "0.1");
    // The input "#102030" had no alpha, but the written colour includes it.
    EXPECT_EQ(written["paint"].size(), 4u);
    // A mask is written as a number, not as layer names: Ground is layer 10, so the value is 1024.
    EXPECT_EQ(written["hits"], 1 << 10);
    EXPECT_EQ(written["gear"], "Reverse");

    Car* copy = rig->AddComponent<Car>();
    std::string error;
    // Calls ReadFields directly, since Read takes text and the written value is already parsed.
    ASSERT_TRUE(ComponentRegistry::ReadFields(*copy, written, *rig, &error)) << error;
    EXPECT_EQ(copy->speed, car->speed);
    EXPECT_EQ(copy->seats, car->seats);
    EXPECT_EQ(copy->electric, car->electric);
    EXPECT_EQ(copy->mileage, car->mileage);
    EXPECT_EQ(copy->plate, car->plate);
    EXPECT_EQ(copy->touchArea, car->touchArea);
    EXPECT_EQ(copy->offset, car->offset);
    EXPECT_EQ(copy->extra, car->extra);
    // A quaternion and its negative describe the same rotation, and the trip through angles may
    // return either. The absolute dot product is 1 for both, where comparing the components could
    // fail.
    EXPECT_NEAR(std::abs(glm::dot(copy->tilt, car->tilt)), 1.0f, 1e-5f);
    EXPECT_EQ(copy->paint, car->paint);
    EXPECT_EQ(copy->gear, car->gear);
    EXPECT_EQ(copy->hits.value, car->hits.value);
    EXPECT_EQ(copy->stops, car->stops);
    EXPECT_EQ(copy->labels, car->labels);
    EXPECT_EQ(copy->extras, car->extras);
    // The wheel and body fields were given the same path, yet one yields the Wheel component and
    // the other that object's transform.
    EXPECT_EQ(copy->wheel.Get(), wheel);
    EXPECT_EQ(copy->body.Get(), wheelObject->transform());
    EXPECT_EQ(copy->driver.Get(), body);
    EXPECT_EQ(copy->wheels, car->wheels);
}

TEST_F(ComponentRegistryTest, APropertyGoesThroughItsSetter) {
    Limited* limited = rig->AddComponent<Limited>();
    // The value 50 is legal JSON for the property, so reading succeeds; the setter then cuts it to
    // 10. A write straight to the member would have left 50.
    ASSERT_TRUE(Read(*limited, R"({"level": 50})"));
    EXPECT_EQ(limited->level(), 10);
    // Writing goes through the getter, so the stored 10 appears and not the 50 that was read.
    EXPECT_EQ(ComponentRegistry::WriteFields(*limited, *rig), OrderedJson::parse(R"({"level": 10})"));
}

TEST_F(ComponentRegistryTest, TypesAreFoundByNameAndByTheirExactClass) {
    const ComponentType* type = ComponentRegistry::Find("Car");
    ASSERT_TRUE(type);
    EXPECT_EQ(type->name(), "Car");
    // Comparing pointers shows that the name, the C++ type and a live component all lead to one
    // and the same entry.
    EXPECT_EQ(ComponentRegistry::Find(typeid(Car)), type);
    EXPECT_EQ(ComponentRegistry::Of(*car), type);
    EXPECT_EQ(ComponentRegistry::Find("Spaceship"), nullptr);
    // A derived class is its own type, not its base.
    BoxShape* box = rig->AddComponent<BoxShape>();
    EXPECT_EQ(ComponentRegistry::Of(*box), ComponentRegistry::Find("BoxShape"));
    // A class that was never registered gives null and does not fall back to the entry of a base
    // class.
    EXPECT_EQ(ComponentRegistry::Of(*rig->AddComponent<Unregistered>()), nullptr);
    auto names = ComponentRegistry::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "AwakeProbe"), names.end());
    // Created components are of the registered class.
    EXPECT_NE(dynamic_cast<Car*>(type->Create().get()), nullptr);
}

TEST_F(ComponentRegistryTest, RegisteringATypeAgainReplacesItsFieldsAndKeepsTheEntry) {
    ComponentRegistry::Register<Scratch>().Field("a", &Scratch::a);
    const ComponentType* first = ComponentRegistry::Find("Scratch");
    ComponentRegistry::Register<Scratch>().Field("b", &Scratch::b);
    // Code may hold on to a ComponentType pointer, so a second registration has to update the
    // entry in place. The pointer taken before it must stay valid and show the new fields.
    EXPECT_EQ(ComponentRegistry::Find("Scratch"), first);
    EXPECT_EQ(first->FieldNames(), std::vector<std::string>{"b"});

    Scratch* scratch = rig->AddComponent<Scratch>();
    std::string error;
    // Field a is still a member of the struct, but it left the registered set and its key is now
    // unknown.
    EXPECT_FALSE(Read(*scratch, R"({"a": 1})", &error));
    EXPECT_TRUE(Read(*scratch, R"({"b": 2})"));
    EXPECT_EQ(scratch->b, 2);
}

TEST_F(ComponentRegistryTest, TheContentFormatsOwnKeysCannotBeFieldNames) {
    // The capture has to exist before the registration, because the refusals are logged while the
    // Field calls run.
    testsupport::LogCapture log;
    ComponentRegistry::Register<Scratch>()
        .Field("type", &Scratch::a)
        .Field("enabled", &Scratch::b)
        .Field("a", &Scratch::a);
    // One line for "type" and one for "enabled". A refused name does not end the chain, so the "a"
    // after them is still registered.
    EXPECT_EQ(log.Count("[content] Scratch: a field cannot be named"), 2);
    EXPECT_EQ(ComponentRegistry::Find("Scratch")->FieldNames(), std::vector<std::string>{"a"});
}

namespace {
// Counts its constructions, to show how often a type check makes an instance.
struct CountedShape : Shape {
    // Runs for each instance however it is made, including those a type check builds for itself.
    CountedShape() { ++made; }
    static inline int made = 0;
};
}  // namespace

TEST_F(ComponentRegistryTest, ATypeCheckAnswersForBasesWithoutThrowingAndRemembersItsAnswer) {
    ComponentRegistry::Register<CountedShape>();
    const ComponentType& counted = *ComponentRegistry::Find("CountedShape");
    // Registering or finding the type may already have made instances, so the count starts again
    // here.
    CountedShape::made = 0;
    // Its own class needs no instance at all.
    EXPECT_TRUE(ComponentTypeIsA<CountedShape>(counted));
    // The answer for the exact class follows from the type alone.
    EXPECT_EQ(CountedShape::made, 0);
    EXPECT_TRUE(ComponentTypeIsA<Shape>(counted));
    EXPECT_TRUE(ComponentTypeIsA<Component>(counted));
    EXPECT_FALSE(ComponentTypeIsA<Wheel>(counted));
    EXPECT_FALSE(ComponentTypeIsA<BoxShape>(counted));
    int made = CountedShape::made;
    // Four checks against other classes made three instances, so one of the four was answered
    // without building any. Refusals cost an instance just as matches do.
    EXPECT_EQ(made, 3);
    // Asked again, the answers come from memory.
    EXPECT_TRUE(ComponentTypeIsA<Shape>(counted));
    // A negative answer is remembered as well, so repeated failed checks stay cheap.
    EXPECT_FALSE(ComponentTypeIsA<Wheel>(counted));
    EXPECT_EQ(CountedShape::made, made);
    // A base class is not its derived class.
    EXPECT_FALSE(ComponentTypeIsA<BoxShape>(*ComponentRegistry::Find("Shape")));
    // Registering again forgets what was learned.
    ComponentRegistry::Register<CountedShape>();
    EXPECT_TRUE(ComponentTypeIsA<Shape>(counted));
    // The reference counted is still valid because the entry was kept, but its remembered answers
    // are gone, so the same question costs one more instance.
    EXPECT_EQ(CountedShape::made, made + 1);
}

TEST_F(ComponentRegistryTest, NamedEnumsAndNestedRecordsReadAndWriteBack) {
    Patrol* patrol = rig->AddComponent<Patrol>();
    std::string error;
    // Mood has no registered names and is given by number, while Month and Gear use names. Records
    // may leave out fields, and a marker path inside a record is resolved from rig just like a
    // reference at the top level.
    ASSERT_TRUE(Read(*patrol, R"({
        "waypoints": [{"position": [1, 0, 2], "wait": 0.5, "marker": "Body"}, {"position": [3, 0, 4]}],
        "route": {"name": "ring", "gear": "Reverse", "points": [{"wait": 2}], "home": {"wait": 5}},
        "mood": 1, "month": "Dec"})",
                     &error))
        << error;
    ASSERT_EQ(patrol->waypoints.size(), 2u);
    EXPECT_EQ(patrol->waypoints[0].position, Vector3(1, 0, 2));
    EXPECT_EQ(patrol->waypoints[0].wait, 0.5f);
    // The reference was reached through a list and a record, so the root has been passed down
    // through both.
    EXPECT_EQ(patrol->waypoints[0].marker.Get(), body);
    // What a record leaves out keeps its default.
    EXPECT_EQ(patrol->waypoints[1].wait, 1.0f);
    EXPECT_FALSE(patrol->waypoints[1].marker);
    EXPECT_EQ(patrol->route.name, "ring");
    EXPECT_EQ(patrol->route.gear, Gear::Reverse);
    ASSERT_EQ(patrol->route.points.size(), 1u);
    EXPECT_EQ(patrol->route.points[0].wait, 2.0f);
    EXPECT_EQ(patrol->route.home.wait, 5.0f);
    EXPECT_EQ(patrol->mood, Mood::Cross);
    EXPECT_EQ(patrol->month, Month::Dec);

    OrderedJson written = ComponentRegistry::WriteFields(*patrol, *rig);
    EXPECT_EQ(written["month"], "Dec");
    EXPECT_EQ(written["mood"], 1);
    EXPECT_EQ(written["route"]["gear"], "Reverse");
    EXPECT_EQ(written["waypoints"][0]["marker"], "Body");
    // Only wait was given for home, yet the written record holds all its fields, with the default
    // position and a null marker.
    EXPECT_EQ(written["route"]["home"],
              OrderedJson::parse(R"({"position": [0, 0, 0], "wait": 5, "marker": null})"));

    Patrol* copy = rig->AddComponent<Patrol>();
    ASSERT_TRUE(ComponentRegistry::ReadFields(*copy, written, *rig, &error)) << error;
    // Patrol is compared through its written form, which covers the nested lists and records
    // without a comparison for each struct.
    EXPECT_EQ(ComponentRegistry::WriteFields(*copy, *rig), written);
    EXPECT_EQ(copy->waypoints[0].marker.Get(), body);
    EXPECT_EQ(copy->route.points[0].wait, 2.0f);
}

// The message for a nested value must lead from the field down to the exact spot, and a fault deep
// inside must not leave the outer field half filled.
TEST_F(ComponentRegistryTest, ABadRecordOrEnumNameIsRefusedInOneLineAndLeavesTheFieldAlone) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // "positon" is misspelled on purpose, to stand for an author's typo. Elements count from 0, so
    // in the points row the empty record is element 0 and is valid, and the fault is reported at
    // element 1. The Month message lists eight of the twelve names and then gives the total, which
    // keeps it short.
    const Case cases[] = {
        {R"({"waypoints": [{"positon": [0, 0, 0]}]})",
         "field 'waypoints': element 0: Waypoint has no field 'positon'"},
        {R"({"route": {"points": [{}, {"wait": "x"}]}})",
         "field 'route': 'points': element 1: 'wait': expected a number, got string"},
        {R"({"route": 3})", "field 'route': expected a Route (a JSON object of its fields), got number"},
        {R"({"route": {"gear": "Fly"}})", "'gear': \"Fly\" is not a Gear (Park, Drive, Reverse)"},
        {R"({"waypoints": [{"marker": "Nowhere"}]})", "'marker': no object at 'Nowhere'"},
        {R"({"month": "Foo"})",
         "\"Foo\" is not a Month (Jan, Feb, Mar, Apr, May, Jun, Jul, Aug, ... 12 in all)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Patrol* fresh = rig->AddComponent<Patrol>();
        std::string error;
        EXPECT_FALSE(Read(*fresh, c.json, &error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // A message goes into the log as a single line, so it may not contain a line break.
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_TRUE(fresh->waypoints.empty());
        EXPECT_EQ(fresh->route.name, "unnamed");
        // In the second row the first point was valid by itself, but it must not remain in the
        // field when the second one fails.
        EXPECT_TRUE(fresh->route.points.empty());
        EXPECT_EQ(fresh->month, Month::Jan);
    }
}
