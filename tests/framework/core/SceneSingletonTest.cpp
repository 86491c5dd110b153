/*
 * Checks the scene-bound singleton against a live engine: first use builds an object or takes one
 * already placed, a second copy removes itself, and a destroyed one is built anew. Tests that
 * destroy something step the engine once before looking, because removal is deferred to the frame.
 * The last test covers the plain singleton, which needs no engine.
 */
#include <gtest/gtest.h>

#include "framework/core/SceneSingleton.h"
#include "host/core/Engine.h"
#include "support/LogCapture.h"

using namespace NembraEngine;

namespace {

class RadioManager : public SceneSingleton<RadioManager> {
  public:
    int awakes = 0;
    void Awake() override {
        // The override replaces the base step, so it has to be called by hand, or the singleton's
        // own wake-up work would be skipped.
        SceneSingleton<RadioManager>::Awake();
        ++awakes;
    }
};

struct Counter {
    int value = 0;
};

class SceneSingletonTest : public ::testing::Test {
  protected:
    // Declared before the engine, so it is built first and destroyed last and outlives whatever
    // the engine does on teardown.
    testsupport::LogCapture log;
    host::Engine engine;
};

}  // namespace

TEST_F(SceneSingletonTest, FirstUseCreatesAnObjectNamedAfterTheClassThatSurvivesSceneLoads) {
    RadioManager* m = RadioManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "[RadioManager]");
    EXPECT_EQ(RadioManager::Instance(), m);
    EXPECT_EQ(m->awakes, 1);
    EXPECT_EQ(m->gameObject()->scene(), engine.keptScene());
    EXPECT_TRUE(log.Contains("RadioManager Awake..."));
}

TEST_F(SceneSingletonTest, AnInstanceAlreadyInTheSceneIsTakenInsteadOfANewOne) {
    host::GameObject* placed = host::GameObject::Create("PlacedRadio");
    auto* existing = placed->AddComponent<RadioManager>();
    EXPECT_EQ(RadioManager::Instance(), existing);
    EXPECT_EQ(host::GameObject::Find("[RadioManager]"), nullptr);
}

TEST_F(SceneSingletonTest, ASecondCopyDestroysItselfAndTheFirstStays) {
    RadioManager* first = RadioManager::Instance();
    host::GameObject* other = host::GameObject::Create("Other");
    other->AddComponent<RadioManager>();
    // A raw pointer would dangle after the step; the handle can still be tested and turns false.
    host::Ref<host::GameObject> second(other);
    engine.Step(1.0f / 60);
    EXPECT_FALSE(second);
    EXPECT_EQ(RadioManager::Instance(), first);
}

TEST_F(SceneSingletonTest, ADestroyedInstanceIsCreatedAgainOnNextUse) {
    RadioManager* first = RadioManager::Instance();
    host::Ref<RadioManager> handle(first);
    host::Destroy(first->gameObject());
    engine.Step(1.0f / 60);
    EXPECT_FALSE(handle);
    RadioManager* again = RadioManager::Instance();
    ASSERT_NE(again, nullptr);
    // Comparing with the old pointer would prove nothing, since a new object may reuse the same
    // address.
    EXPECT_TRUE(host::Ref<RadioManager>(again));
}

TEST_F(SceneSingletonTest, AddingTheSameSingleTwiceLogsTheSameCountTwice) {
    RadioManager* m = RadioManager::Instance();
    log.Clear();
    SceneSingletonBuffer::AddSingle(m);
    SceneSingletonBuffer::AddSingle(m);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Keeps only the tail from the count on. If the marker were missing, substr would throw and
    // fail the test.
    auto count = [](const std::string& s) { return s.substr(s.find("single count:")); };
    EXPECT_EQ(count(lines[0].text), count(lines[1].text));
}

TEST_F(SceneSingletonTest, ClearDestroysEverySingletonObject) {
    host::Ref<RadioManager> radio(RadioManager::Instance());
    host::Ref<CommonSingleton> common(CommonSingleton::Instance());
    SceneSingletonBuffer::Clear();
    engine.Step(1.0f / 60);
    EXPECT_FALSE(radio);
    EXPECT_FALSE(common);
    EXPECT_TRUE(SceneSingletonBuffer::SingleBuffer.empty());
}

TEST(SingletonTest, InstanceIsCreatedOnceAndKept) {
    struct Holder : Singleton<Counter> {};
    Counter* a = Holder::Instance();
    // A freshly built Counter would read 0, so finding 5 later shows the same object came back.
    a->value = 5;
    EXPECT_EQ(Holder::Instance(), a);
    EXPECT_EQ(Holder::Instance()->value, 5);
}
