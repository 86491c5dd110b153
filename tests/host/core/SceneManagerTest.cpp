/*
 * Checks when scene loads finish, fail or give way to one another, using a loader that knows two
 * scene names. A load request only queues the work; stepping the engine carries it out, so the
 * tests step frames before looking at the active scene. An unknown name is the exception and fails
 * without any step.
 */
#include "host/core/SceneManager.h"

#include <gtest/gtest.h>

#include <set>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

// Scenes by name from a fixed list; each holds one object named after it.
class ListLoader : public SceneLoader {
  public:
    std::set<std::string> names{"Menu", "City"};
    bool Exists(const std::string& name) const override { return names.count(name) > 0; }
    // Naming the object after the scene lets a test prove that the scene was filled, by finding
    // "CityRoot" for example.
    bool Populate(Scene&, const std::string& name) override {
        return GameObject::Create(name + "Root") != nullptr;
    }
};

class SceneManagerTest : public ::testing::Test {
  protected:
    SceneManagerTest() {
        auto owned = std::make_unique<ListLoader>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        loader = owned.get();
        engine.SetSceneLoader(std::move(owned));
    }
    // Declared before the engine, so it is built first and destroyed after it.
    testsupport::LogCapture log;
    Engine engine;
    ListLoader* loader = nullptr;
};

}  // namespace

TEST_F(SceneManagerTest, AnAsyncLoadWaitsAtNineTenthsUntilTheSceneIsActive) {
    engine.Step(1.0f / 60);
    auto op = SceneManager::LoadSceneAsync("City");
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    engine.Step(1.0f / 60);  // the load runs at the end of a frame
    engine.Step(1.0f / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "City");
    EXPECT_TRUE(GameObject::Find("CityRoot"));
}

// No frame has run yet when the load is requested, unlike in the test above.
TEST_F(SceneManagerTest, AnAsyncLoadAskedBetweenFramesFinishesToo) {
    auto op = SceneManager::LoadSceneAsync("Menu");
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
}

TEST_F(SceneManagerTest, AnUnknownSceneFailsAtOnceWithOneLine) {
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    // A failed operation also counts as done, so isDone alone doesn't tell success from failure.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_LT(op->progress(), 1.0f);
    EXPECT_EQ(log.Count("no scene named 'Nowhere'"), 1);
}

// Both requests are made before any step, so the later one wins and the earlier one must report
// failure instead of staying pending.
TEST_F(SceneManagerTest, ALoadOverriddenByALaterOneInTheSameFrameFails) {
    auto first = SceneManager::LoadSceneAsync("Menu");
    auto second = SceneManager::LoadSceneAsync("City");
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(first->failed());
    EXPECT_TRUE(second->isDone());
    EXPECT_FALSE(second->failed());
}

TEST_F(SceneManagerTest, AnAdditiveLoadIsLoggedAndReplacesTheScene) {
    SceneManager::LoadScene("City", LoadSceneMode::Additive);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(log.Contains("loading it as the only one"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "City");
}
