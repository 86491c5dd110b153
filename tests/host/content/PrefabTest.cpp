/*
 * Checks the way from a prefab file to live objects, and from one live tree to another.
 * Resources::LoadPrefab reads fixture JSON, PrefabLoader::Parse takes JSON written in the test,
 * and Instantiate builds a GameObject tree from either result or from an existing object. The
 * tests then read the new tree back by child path and component, looking at references, overrides,
 * shared assets and the moment Awake runs. AwakeProbe::Seen() and TestMesh::loads are static, so
 * exact comparisons need the list or counter to be empty when the measured part begins.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "host/content/ComponentRegistry.h"
#include "host/content/Prefab.h"
#include "host/content/PrefabLoader.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"
#include "support/LogCapture.h"

using namespace host;
using namespace contenttest;

namespace {

// Compares each axis by absolute difference, so one failing axis still lets the other two report.
// Angles are not wrapped: 359.9999 does not count as near 0.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Looks up a slash-separated path counted from the object, without the object's own name. A
// missing path gives null, so assert on the result before using it where the tree itself is in
// doubt.
GameObject* Child(GameObject* object, const char* path) {
    Transform* t = object->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Adds nothing to ContentFixture; TEST_F takes the suite name from the fixture class, so the
// separate type keeps these tests in a suite of their own.
class PrefabTest : public ContentFixture {};

}  // namespace

TEST_F(PrefabTest, APrefabBuildsItsTreeWithNamesLayersTagsAndTransforms) {
    auto prefab = Resources::LoadPrefab("Prefabs/Car");
    ASSERT_TRUE(prefab);
    GameObject* car = Instantiate(prefab);
    ASSERT_TRUE(car);

    EXPECT_EQ(car->name(), "Car");
    EXPECT_EQ(car->layer(), 8);
    EXPECT_EQ(car->tag(), "Vehicle");
    EXPECT_TRUE(car->activeInHierarchy());
    ExpectNear(car->transform()->localPosition(), {1, 2, 3});
    ExpectNear(car->transform()->localEulerAngles(), {0, 90, 0});
    ExpectNear(car->transform()->localScale(), {2, 2, 2});

    GameObject* body = Child(car, "Body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->layer(), LayerMask::NameToLayer("Fixture"));
    // The number is checked as well as the name: if the layer table changed, both sides of the
    // name check would move together and still agree.
    EXPECT_EQ(body->layer(), 17);
    ExpectNear(body->transform()->localPosition(), {0, 1, 0});
    // A fatal check, because GetChild is called with fixed indexes next. Sibling order is part of
    // what the prefab promises, not just the presence of both wheels.
    ASSERT_EQ(body->transform()->childCount(), 2);
    EXPECT_EQ(body->transform()->GetChild(0)->name(), "FrontWheel");
    EXPECT_EQ(body->transform()->GetChild(1)->name(), "BackWheel");

    // FrontWheel is a copy of the Wheel prefab: its layer and child come from there.
    GameObject* front = Child(car, "Body/FrontWheel");
    EXPECT_EQ(front->layer(), 8);
    ExpectNear(front->transform()->localPosition(), {0, 0, 1});
    GameObject* rim = Child(car, "Body/FrontWheel/Rim");
    ASSERT_TRUE(rim);
    ExpectNear(rim->transform()->localScale(), {0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(front->GetComponent<Wheel>()->radius, 0.3f);

    GameObject* back = Child(car, "Body/BackWheel");
    // The path lookup has to reach inactive objects too. The object's active flag and the
    // component's enabled flag are separate states, and the file switches both off here.
    EXPECT_FALSE(back->activeSelf());
    Wheel* backWheel = back->GetComponent<Wheel>();
    ASSERT_TRUE(backWheel);
    EXPECT_FALSE(backWheel->enabled());
    EXPECT_FLOAT_EQ(backWheel->radius, 0.35f);
}

// Covers one field of each kind the loader converts, so a new field kind needs a value in the Car
// fixture and a line here.
TEST_F(PrefabTest, EveryFieldKindIsSetFromTheFile) {
    GameObject* object = Instantiate(Resources::LoadPrefab("Prefabs/Car"));
    ASSERT_TRUE(object);
    Car* car = object->GetComponent<Car>();
    ASSERT_TRUE(car);
    EXPECT_FLOAT_EQ(car->speed, 3.5f);
    EXPECT_EQ(car->seats, 2);
    EXPECT_TRUE(car->electric);
    EXPECT_DOUBLE_EQ(car->mileage, 12345.5);
    EXPECT_EQ(car->plate, "GULP-1");
    EXPECT_EQ(car->touchArea, Vector2(100, 200));
    EXPECT_EQ(car->offset, Vector3(0, 0.5f, -1));
    EXPECT_EQ(car->extra, Vector4(1, 2, 3, 4));
    // The tilt is held as a rotation, so it is turned back into Euler angles and compared with a
    // tolerance.
    ExpectNear(math::ToEuler(car->tilt), {10, 0, 0});
    // Green is 128 out of 255, about 0.502, and not a round 0.5.
    EXPECT_EQ(car->paint, (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(car->gear, Gear::Reverse);
    // One bit per layer number: bits 8 and 10 give 256 + 1024 = 1280.
    EXPECT_EQ(car->hits.value, (1 << 8) | (1 << 10));
    EXPECT_EQ(car->stops, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(car->labels, (std::vector<std::string>{"a", "b"}));
    // This field keeps its JSON as it is, so an array mixing a number and a string survives
    // without a conversion.
    EXPECT_EQ(car->extras, OrderedJson::parse(R"({"any": [1, "thing"]})"));
}

// Makes two copies of one prefab, because a reference that still pointed into the template or into
// the other copy could go unnoticed with a single one.
TEST_F(PrefabTest, ReferencesPointIntoTheirOwnCopy) {
    auto prefab = Resources::LoadPrefab("Prefabs/Car");
    GameObject* first = Instantiate(prefab);
    GameObject* second = Instantiate(prefab);
    ASSERT_TRUE(first && second);
    for (GameObject* copy : {first, second}) {
        Car* car = copy->GetComponent<Car>();
        EXPECT_EQ(car->wheel.Get(), Child(copy, "Body/FrontWheel")->GetComponent<Wheel>());
        EXPECT_EQ(car->body.Get(), Child(copy, "Body")->transform());
        // A reference to the root itself has to become the copy's root, just as references to
        // descendants become the copy's descendants.
        EXPECT_EQ(car->driver.Get(), copy);
        ASSERT_EQ(car->wheels.size(), 2u);
        EXPECT_EQ(car->wheels[0].Get(), Child(copy, "Body/FrontWheel")->GetComponent<Wheel>());
        EXPECT_EQ(car->wheels[1].Get(), Child(copy, "Body/BackWheel")->GetComponent<Wheel>());
    }
    // The loop compares each copy only with itself and would also pass if both were the same
    // object; this rules that out.
    EXPECT_NE(first->GetComponent<Car>()->wheel.Get(), second->GetComponent<Car>()->wheel.Get());
}

TEST_F(PrefabTest, CopiesKeepTheTemplateNameExactly) {
    GameObject* a = Instantiate(Resources::LoadPrefab("Prefabs/Car"));
    GameObject* b = Instantiate(Resources::LoadPrefab("Prefabs/Car"));
    // A root without "name" is named after its file.
    GameObject* wheel = Instantiate(Resources::LoadPrefab("Prefabs/Wheel"));
    ASSERT_TRUE(a && b && wheel);
    EXPECT_EQ(a->name(), "Car");
    EXPECT_EQ(b->name(), "Car");
    EXPECT_EQ(wheel->name(), "Wheel");
    // No suffix is added to a copy's name, so code that looks objects up by name finds copies
    // under the template's name.
    EXPECT_EQ(GameObject::Find("Car(Clone)"), nullptr);
}

TEST_F(PrefabTest, APrefabIsLoadedOnceUntilTheContentRootChanges) {
    auto first = Resources::LoadPrefab("Prefabs/Car");
    auto again = Resources::LoadPrefab("Prefabs/Car");
    ASSERT_TRUE(first);
    // Pointer equality shows that the second call returned the cached prefab instead of parsing
    // the file again.
    EXPECT_EQ(first.get(), again.get());
    Resources::SetContentRoot(FixtureRoot());
    auto reloaded = Resources::LoadPrefab("Prefabs/Car");
    ASSERT_TRUE(reloaded);
    // The old prefab is still held by first, so the new one cannot land at the same address and
    // the comparison is meaningful.
    EXPECT_NE(first.get(), reloaded.get());
}

TEST_F(PrefabTest, ACopyBelowAParentKeepsTheTemplatesLocalPlacement) {
    GameObject* parent = GameObject::Create("Parking");
    // The parent is moved but neither turned nor scaled, so the expected world position is a plain
    // sum: 10 + 1 = 11 on x, with y and z unchanged.
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* car = Instantiate(Resources::LoadPrefab("Prefabs/Car"), parent->transform());
    ASSERT_TRUE(car);
    EXPECT_EQ(car->transform()->parent(), parent->transform());
    ExpectNear(car->transform()->localPosition(), {1, 2, 3});
    ExpectNear(car->transform()->position(), {11, 2, 3});
    EXPECT_TRUE(car->activeInHierarchy());
}

TEST_F(PrefabTest, NestedCopiesTakeTheirOverridesAndKeepTheirOwnReferences) {
    GameObject* garage = Instantiate(Resources::LoadPrefab("Prefabs/Garage"));
    ASSERT_TRUE(garage);
    GameObject* red = Child(garage, "RedCar");
    GameObject* spare = Child(garage, "SpareCar");
    GameObject* keeper = Child(garage, "Keeper");
    ASSERT_TRUE(red && spare && keeper);

    // Overrides on the copy's root; the rest comes from the copied prefab.
    ExpectNear(red->transform()->localPosition(), {5, 0, 0});
    EXPECT_EQ(red->layer(), 8);
    Car* redCar = red->GetComponent<Car>();
    EXPECT_FLOAT_EQ(redCar->speed, 9);
    // Seats is not among the overridden fields, so it keeps the 2 from the Car prefab while speed
    // and paint change.
    EXPECT_EQ(redCar->seats, 2);
    EXPECT_EQ(redCar->paint, (Color{1, 0, 0, 1}));
    // An override for a component type the copy already has must change that component's fields,
    // not add a second Car.
    EXPECT_EQ(red->GetComponents<Car>().size(), 1u);
    // The copied prefab's paths count from the copy's root, the override's from the garage.
    EXPECT_EQ(redCar->wheel.Get(), Child(red, "Body/FrontWheel")->GetComponent<Wheel>());
    EXPECT_EQ(redCar->driver.Get(), red);
    EXPECT_EQ(redCar->body.Get(), keeper->transform());
    // Added children come after the prefab's own.
    ASSERT_EQ(red->transform()->childCount(), 2);
    EXPECT_EQ(red->transform()->GetChild(1)->name(), "Roof");

    EXPECT_FALSE(spare->activeSelf());
    EXPECT_EQ(spare->GetComponent<Car>()->driver.Get(), spare);

    Car* keeperCar = keeper->GetComponent<Car>();
    // A reference in the outer file may reach inside a nested copy, so the nested trees have to
    // exist before the outer file's references are resolved.
    EXPECT_EQ(keeperCar->wheel.Get(), Child(red, "Body/BackWheel")->GetComponent<Wheel>());
    EXPECT_EQ(keeperCar->driver.Get(), spare);
}

// Each probe writes one line as its Awake runs, so the list shows both the order of the calls and
// what was visible at that moment. Fields and references across the whole tree must be set before
// the first Awake.
TEST_F(PrefabTest, AwakeSeesTheFieldsAndReferencesOfTheWholeTree) {
    GameObject* root = Instantiate(Resources::LoadPrefab("Prefabs/Probes"));
    ASSERT_TRUE(root);
    // The root's partner is a child whose Awake has not run yet, and its value is already set.
    EXPECT_EQ(AwakeProbe::Seen(), (std::vector<std::string>{
                                      "ProbeRoot value=1 children=2 partner=Child partnerValue=2",
                                      "Child value=2 children=0 partner=ProbeRoot partnerValue=1",
                                  }));
    // The inactive child wakes when it is first activated.
    Child(root, "Sleeper")->SetActive(true);
    // Two lines came from instantiation and the third from the activation just above. The size is
    // asserted first because the next line reads index 2.
    ASSERT_EQ(AwakeProbe::Seen().size(), 3u);
    EXPECT_EQ(AwakeProbe::Seen()[2], "Sleeper value=3 children=0 partner=none partnerValue=-1");
}

TEST_F(PrefabTest, AnInactiveTemplateGivesAnInactiveCopyThatHasNotAwoken) {
    std::string error;
    // The JSON has no "name", so the root takes the name passed as the third argument, Sleepy.
    auto prefab = PrefabLoader::Parse(
        OrderedJson::parse(R"({"active": false, "components": [{"type": "AwakeProbe", "value": 4}]})"),
        "inline", "Sleepy", &error);
    ASSERT_TRUE(prefab) << error;
    GameObject* copy = Instantiate(*prefab);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Sleepy");
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(AwakeProbe::Seen().empty());
    // Awake runs inside this call, since the list is read straight afterwards with no frame in
    // between.
    copy->SetActive(true);
    EXPECT_EQ(AwakeProbe::Seen(),
              (std::vector<std::string>{"Sleepy value=4 children=0 partner=none partnerValue=-1"}));
}

// One reference is declared with the base type and the other with BoxShape. Both must end at the
// same component, so the lookup has to accept derived types and not just an exact type match.
TEST_F(PrefabTest, AReferenceByBaseTypeFindsADerivedComponent) {
    GameObject* root = Instantiate(Resources::LoadPrefab("Prefabs/Shapes"));
    ASSERT_TRUE(root);
    auto* user = root->GetComponent<ShapeUser>();
    BoxShape* box = Child(root, "Box")->GetComponent<BoxShape>();
    ASSERT_TRUE(user && box);
    EXPECT_EQ(user->shape.Get(), box);
    EXPECT_EQ(user->box.Get(), box);
    EXPECT_FLOAT_EQ(box->size, 2);
}

// Builds a tree in code with references both into itself and out to Depot. A copy has to redirect
// the first kind to its own objects and leave the second kind alone.
TEST_F(PrefabTest, ACopyOfALiveObjectFollowsItsOwnTreeAndKeepsOutsideReferences) {
    GameObject* depot = GameObject::Create("Depot");
    Wheel* depotWheel = depot->AddComponent<Wheel>();

    GameObject* truck = GameObject::Create("Truck");
    truck->SetLayer(8);
    GameObject* cab = GameObject::Create("Cab", truck->transform());
    cab->transform()->SetLocalPosition({0, 1, 2});
    cab->SetTag("Player");
    Wheel* cabWheel = cab->AddComponent<Wheel>();
    cabWheel->radius = 0.9f;
    cabWheel->SetEnabled(false);
    // A type the component registry does not know cannot be copied: the copy goes on without it
    // and says so in the log.
    cab->AddComponent<Unregistered>();
    GameObject::Create("Seat", cab->transform())->SetActive(false);
    Car* car = truck->AddComponent<Car>();
    car->speed = 7;
    car->plate = "LIVE";
    car->driver = cab;
    car->wheel = cabWheel;
    car->body = depot->transform();
    // Mixes both kinds of reference in one list, so the choice between redirecting and keeping has
    // to be made per element, not per field.
    car->wheels = {cabWheel, depotWheel};

    // Capturing starts after the original is built, so the line count below covers the copy alone.
    testsupport::LogCapture log;
    GameObject* copy = Instantiate(truck);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, truck);
    EXPECT_EQ(copy->name(), "Truck");
    EXPECT_EQ(copy->layer(), 8);

    GameObject* copyCab = Child(copy, "Cab");
    ASSERT_TRUE(copyCab);
    EXPECT_NE(copyCab, cab);
    EXPECT_EQ(copyCab->tag(), "Player");
    ExpectNear(copyCab->transform()->localPosition(), {0, 1, 2});
    EXPECT_FALSE(Child(copy, "Cab/Seat")->activeSelf());
    Wheel* copyWheel = copyCab->GetComponent<Wheel>();
    ASSERT_TRUE(copyWheel);
    EXPECT_FLOAT_EQ(copyWheel->radius, 0.9f);
    EXPECT_FALSE(copyWheel->enabled());
    EXPECT_EQ(copyCab->GetComponent<Unregistered>(), nullptr);

    Car* copyCar = copy->GetComponent<Car>();
    EXPECT_FLOAT_EQ(copyCar->speed, 7);
    EXPECT_EQ(copyCar->plate, "LIVE");
    EXPECT_EQ(copyCar->driver.Get(), copyCab);
    EXPECT_EQ(copyCar->wheel.Get(), copyWheel);
    // Depot lies outside the copied tree, so the reference still points at the one original Depot.
    EXPECT_EQ(copyCar->body.Get(), depot->transform());
    ASSERT_EQ(copyCar->wheels.size(), 2u);
    EXPECT_EQ(copyCar->wheels[0].Get(), copyWheel);
    EXPECT_EQ(copyCar->wheels[1].Get(), depotWheel);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("[content]"));
    // The message gives the path from the copied root, so the dropped component can be located in
    // a deep tree.
    EXPECT_TRUE(log.Contains("Unregistered on 'Truck/Cab'"));

    // Writing to the copy must not reach the original: the two components have separate fields.
    copyCar->speed = 1;
    EXPECT_FLOAT_EQ(car->speed, 7);
}

// The failure sits on the child, below a root that carries a probe. If hooks ran while the tree
// was being built, the root could already have woken before the child was refused.
TEST_F(PrefabTest, AFailedCopyLeavesNothingBehindAndRunsNoHook) {
    GameObject* original = GameObject::Create("Original");
    original->AddComponent<AwakeProbe>();
    // A raw value of 11 is just over the limit of 10 named in the expected message, so copying
    // this component fails.
    GameObject::Create("Child", original->transform())->AddComponent<Fragile>()->raw = 11;
    // Drops whatever was recorded while the original was built, leaving only what the copy might
    // add.
    AwakeProbe::Seen().clear();
    // Counted after the original is complete. The count is compared right after the failed call,
    // so a half-built copy has to be gone by then and not merely marked for later removal.
    size_t objects = engine.objectCount();

    testsupport::LogCapture log;
    EXPECT_EQ(Instantiate(original), nullptr);
    EXPECT_EQ(engine.objectCount(), objects);
    EXPECT_TRUE(AwakeProbe::Seen().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("[content] cannot copy 'Original'"));
    EXPECT_TRUE(log.Contains("level above 10"));
}

// Each row pairs a prefab path with two pieces of text that the single log line must contain: the
// file name and the problem. To cover a new kind of error, add a broken fixture and a row.
TEST_F(PrefabTest, BrokenPrefabsLogOneLineNamingTheFileAndLoadNothing) {
    struct Case {
        const char* path;
        const char* file;
        const char* problem;
    };
    // The rows for nested prefabs expect the inner file's name as the problem, so the one line
    // names both the prefab that was asked for and the one that caused the failure. The override
    // rows expect the object path down to the component at fault.
    const Case cases[] = {
        {"Prefabs/DoesNotExist", "DoesNotExist.json", "not found"},
        {"../Scenes/Level", "Level.json", "not found"},
        {"Prefabs/Broken/Malformed", "Malformed.json", "malformed JSON"},
        {"Prefabs/Broken/UnknownComponent", "UnknownComponent.json", "unknown component type 'Spaceship'"},
        {"Prefabs/Broken/BadFieldType", "BadFieldType.json",
         "component Car: field 'speed': expected a number, got string"},
        {"Prefabs/Broken/BadReference", "BadReference.json", "no object at 'Body/Nowhere'"},
        {"Prefabs/Broken/WrongReferenceType", "WrongReferenceType.json", "'Plain' has no BoxShape component"},
        {"Prefabs/Broken/UnknownField", "UnknownField.json", "component Car: no field 'sped'"},
        {"Prefabs/Broken/UnknownLayer", "UnknownLayer.json", "layer 'Lava' is not defined"},
        {"Prefabs/Broken/UnknownTag", "UnknownTag.json", "tag 'Lava' is not defined"},
        {"Prefabs/Broken/UnknownKey", "UnknownKey.json", "unknown key 'postion'"},
        {"Prefabs/Broken/CycleA", "CycleA.json", "includes itself"},
        {"Prefabs/Broken/MissingNested", "MissingNested.json", "Nowhere.json"},
        {"Prefabs/Broken/BrokenNested", "BrokenNested.json", "BadFieldType.json"},
        {"Prefabs/Broken/BadOverridePath", "BadOverridePath.json",
         "object 'BadOverridePath/X': override 'Body/Nowhere': no object at 'Body/Nowhere' ('Body' has no "
         "child "
         "'Nowhere')"},
        {"Prefabs/Broken/BadOverrideKey", "BadOverrideKey.json", "override 'Body': unknown key 'prefab'"},
        {"Prefabs/Broken/BadOverrideField", "BadOverrideField.json",
         "object 'BadOverrideField/X/Body/FrontWheel' component Wheel: field 'radius': expected a number"},
        {"Prefabs/Broken/UnknownAsset", "UnknownAsset.json",
         "object 'UnknownAsset/Part' component MeshUser: field 'mesh': TestMesh 'Meshes/Nowhere' not found"},
        {"Prefabs/Broken/WrongAssetKind", "WrongAssetKind.json",
         "field 'note': expected a resource path or null, got number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Taken anew for each case, so objects left over from one case are not blamed on the next.
        size_t objects = engine.objectCount();
        testsupport::LogCapture log;
        EXPECT_EQ(Resources::LoadPrefab(c.path), nullptr);
        EXPECT_EQ(engine.objectCount(), objects);
        auto lines = log.Lines();
        // Fatal because lines[0] is read next; a failure here also ends the loop, so the remaining
        // rows are not tried.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].channel, LogChannel::Error);
        EXPECT_NE(lines[0].text.find("[content]"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.file), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.problem), std::string::npos) << lines[0].text;
    }
}

TEST_F(PrefabTest, CopyingAMissingPrefabOrObjectLogsOneLineAndGivesNone) {
    testsupport::LogCapture log;
    EXPECT_EQ(Instantiate(std::shared_ptr<const Prefab>()), nullptr);
    // The cast picks the overload for live objects; the line above covers the one for prefabs.
    EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(log.Count("[content] Instantiate"), 2);
    // Together with the count above, this shows that nothing else was logged: two calls, two
    // lines.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(PrefabTest, CopiesShareOneAssetPerPathCheckedWhenThePrefabLoads) {
    // The counter is shared by the whole test program, so it starts again from zero before the
    // prefab is loaded.
    TestMesh::loads = 0;
    auto prefab = Resources::LoadPrefab("Prefabs/Meshy");
    ASSERT_TRUE(prefab);
    // Checked at load: the meshes are already there before any copy.
    EXPECT_EQ(TestMesh::loads, 2);
    GameObject* first = Instantiate(prefab);
    GameObject* second = Instantiate(prefab);
    ASSERT_TRUE(first && second);
    auto cube = Resources::Load<TestMesh>("Meshes/Cube");
    for (GameObject* copy : {first, second}) {
        auto* user = copy->GetComponent<MeshUser>();
        // Compares the pointers, not the contents: the copies, and the child inside each copy,
        // hold the same mesh object.
        EXPECT_EQ(user->mesh.shared(), cube);
        EXPECT_EQ(Child(copy, "Child")->GetComponent<MeshUser>()->mesh.shared(), cube);
        EXPECT_EQ(user->spawn.shared(), Resources::LoadPrefab("Prefabs/Wheel"));
        EXPECT_EQ(user->note->text(), "hello\n");
        ASSERT_EQ(user->extras.size(), 3u);
        EXPECT_EQ(user->extras[0]->shape, "ball");
        EXPECT_EQ(user->extras[1].shared(), cube);
        // A null entry in an asset list keeps its place, which is why the list has three elements
        // and not two.
        EXPECT_FALSE(user->extras[2]);
    }
    // Still two loads after two copies and a direct Resources::Load of the cube, so the later
    // requests were served from the cache.
    EXPECT_EQ(TestMesh::loads, 2);
}

TEST_F(PrefabTest, ACopyOfALiveObjectSharesItsAssetsEvenThoseMadeInCode) {
    GameObject* original = GameObject::Create("Original");
    auto* user = original->AddComponent<MeshUser>();
    auto made = std::make_shared<TestMesh>();
    made->shape = "custom";
    // This mesh did not come from Resources and has no path. A copy has to pass on the pointer
    // itself: going through the written form would turn it into null, as the end of the test
    // shows.
    user->mesh = made;
    user->extras = {Resources::Load<TestMesh>("Meshes/Ball")};

    GameObject* copy = Instantiate(original);
    ASSERT_TRUE(copy);
    auto* copied = copy->GetComponent<MeshUser>();
    EXPECT_EQ(copied->mesh.shared(), made);
    EXPECT_EQ(copied->extras[0].shared(), user->extras[0].shared());

    // A file can only name an asset by its path.
    OrderedJson written = ComponentRegistry::WriteFields(*user, *original);
    EXPECT_TRUE(written["mesh"].is_null());
    EXPECT_EQ(written["extras"], OrderedJson::parse(R"(["Meshes/Ball"])"));
}

// Tuned and Plain are copies of the same prefab side by side, one with overrides below its root
// and one without, so a change that leaks into the shared template shows up in Plain.
TEST_F(PrefabTest, ACopyOverridesObjectsBelowItsRootByPathAndLeavesThePrefabAlone) {
    GameObject* root = Instantiate(Resources::LoadPrefab("Prefabs/Tuned"));
    ASSERT_TRUE(root);
    GameObject* tuned = Child(root, "Tuned");
    GameObject* plain = Child(root, "Plain");
    ASSERT_TRUE(tuned && plain);

    // Every path was found before any override applied, so renaming Body hid nothing.
    EXPECT_EQ(Child(tuned, "Body"), nullptr);
    GameObject* front = Child(tuned, "Chassis/FrontWheel");
    ASSERT_TRUE(front);
    EXPECT_FLOAT_EQ(front->GetComponent<Wheel>()->radius, 0.9f);
    ExpectNear(front->transform()->localScale(), {2, 2, 2});
    // The override sets the scale but not the position, which keeps the value from the Car prefab.
    ExpectNear(front->transform()->localPosition(), {0, 0, 1});
    ExpectNear(Child(tuned, "Chassis/FrontWheel/Rim")->transform()->localPosition(), {0, 1, 0});

    GameObject* back = Child(tuned, "Chassis/BackWheel");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->activeSelf());
    EXPECT_EQ(back->layer(), 8);
    EXPECT_EQ(back->tag(), "Player");
    Wheel* backWheel = back->GetComponent<Wheel>();
    EXPECT_TRUE(backWheel->enabled());
    // The override turns the wheel on without naming its radius, so 0.35 from the Car prefab
    // remains.
    EXPECT_FLOAT_EQ(backWheel->radius, 0.35f);
    // An added component's references count from the file that overrides, not the copy.
    auto* probe = back->GetComponent<AwakeProbe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->partner.Get(), plain->GetComponent<AwakeProbe>());
    ASSERT_TRUE(Child(tuned, "Chassis/BackWheel/Hubcap"));
    // The copy's own references still follow its tree.
    EXPECT_EQ(tuned->GetComponent<Car>()->wheel.Get(), front->GetComponent<Wheel>());

    // The other copy and the prefab itself are untouched.
    EXPECT_FLOAT_EQ(Child(plain, "Body/FrontWheel")->GetComponent<Wheel>()->radius, 0.3f);
    EXPECT_FALSE(Child(plain, "Body/BackWheel")->activeSelf());
    GameObject* car = Instantiate(Resources::LoadPrefab("Prefabs/Car"));
    // A fresh copy has no Hubcap below BackWheel, so the added child went into the tuned copy and
    // not into the cached prefab.
    EXPECT_EQ(Child(car, "Body/BackWheel")->transform()->childCount(), 0);
}

TEST_F(PrefabTest, TheRectKeyMakesAnObjectWithARectTransformPlacedByItsFields) {
    GameObject* panel = Instantiate(Resources::LoadPrefab("Prefabs/Panel"));
    ASSERT_TRUE(panel);
    RectTransform* root = RectTransform::Of(panel);
    ASSERT_TRUE(root);
    // The rectangle is measured from the pivot. With the pivot in the centre it starts at -720 / 2
    // = -360 and -1280 / 2 = -640.
    EXPECT_EQ(root->rect(), (Rect{-360, -640, 720, 1280}));
    RectTransform* title = RectTransform::Of(Child(panel, "Title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->anchorMin(), Vector2(0, 1));
    EXPECT_EQ(title->pivot(), Vector2(0.5f, 1));
    // The width follows the parent: 720 plus a sizeDelta of -40 gives 680. The height does not
    // stretch, so it is the sizeDelta's 100.
    EXPECT_EQ(title->rect().size(), Vector2(680, 100));
    // x and y come from the rectangle, z from "position".
    ExpectNear(title->localPosition(), {0, 630, 5});
    // Without the "rect" key an object gets a plain transform, even below a parent that has a rect
    // transform.
    EXPECT_EQ(RectTransform::Of(Child(panel, "Marker")), nullptr);

    // A copy of a live UI tree keeps its rect transforms; a copied prefab's rect is overridden by field.
    title->SetAnchoredPosition({4, -20});
    GameObject* again = Instantiate(panel);
    ASSERT_TRUE(again);
    ASSERT_TRUE(RectTransform::Of(Child(again, "Title")));
    EXPECT_EQ(RectTransform::Of(Child(again, "Title"))->layout(), title->layout());
    std::string error;
    auto holder = PrefabLoader::Parse(OrderedJson::parse(R"({"children": [{"prefab": "Prefabs/Panel",
        "rect": {"sizeDelta": [100, 200]}, "overrides": {"Title": {"rect": {"anchoredPosition": [0, 0]}}}}]})"),
                                      "inline", "Holder", &error);
    ASSERT_TRUE(holder) << error;
    GameObject* copy = Instantiate(*holder);
    ASSERT_TRUE(copy);
    RectTransform* small = RectTransform::Of(Child(copy, "Panel"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->sizeDelta(), Vector2(100, 200));
    // Only sizeDelta was overridden; the pivot still comes from the Panel prefab.
    EXPECT_EQ(small->pivot(), Vector2(0.5f, 0.5f));
    RectTransform* smallTitle = RectTransform::Of(Child(copy, "Panel/Title"));
    EXPECT_EQ(smallTitle->anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(smallTitle->sizeDelta(), Vector2(-40, 100));
    // The parent is now 200 high, so its top edge is at 100. The title is anchored there with no
    // offset, which gives y = 100, and z keeps its 5.
    ExpectNear(smallTitle->localPosition(), {0, 100, 5});
}

// Calls Parse directly, so the message arrives through the error argument. The rows cover a wrong
// element count, an unknown field and a value that is not an object; each message has to name
// 'rect' first.
TEST_F(PrefabTest, ABadRectIsRefusedWithTheFieldItNames) {
    struct Case {
        const char* json;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"rect": {"anchorMin": [0]}})", "'rect': 'anchorMin': expected an array of 2 numbers"},
        {R"({"rect": {"size": [1, 1]}})", "'rect': RectLayout has no field 'size'"},
        {R"({"rect": true})", "'rect': expected a RectLayout (a JSON object of its fields)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(PrefabLoader::Parse(OrderedJson::parse(c.json), "inline", "Bad", &error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

// Places references inside records: one in a list of records and one two records deep. Redirecting
// references has to go down into both, not only through the component's direct fields.
TEST_F(PrefabTest, RecordsAndNamedEnumsOfALiveObjectFollowItsCopy) {
    GameObject* original = GameObject::Create("Guard");
    GameObject* post = GameObject::Create("Post", original->transform());
    auto* patrol = original->AddComponent<Patrol>();
    patrol->month = Month::Oct;
    // The marker is a child of the original, so in the copy it has to become the copy's own Post.
    patrol->waypoints = {{{1, 2, 3}, 4, post}};
    patrol->route.gear = Gear::Park;
    // Points back at the root being copied, which has to become the copy itself.
    patrol->route.home.marker = original;

    GameObject* copy = Instantiate(original);
    ASSERT_TRUE(copy);
    auto* copied = copy->GetComponent<Patrol>();
    EXPECT_EQ(copied->month, Month::Oct);
    EXPECT_EQ(copied->route.gear, Gear::Park);
    ASSERT_EQ(copied->waypoints.size(), 1u);
    EXPECT_EQ(copied->waypoints[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(copied->waypoints[0].marker.Get(), Child(copy, "Post"));
    EXPECT_EQ(copied->route.home.marker.Get(), copy);
}
