/*
 * Loads scenes from the fixture content through the engine and checks what is built, replaced or
 * kept. The fixture installs a ContentSceneLoader in the engine, which then serves both ways of
 * loading: LoadSceneNow acts at once and reports success, while SceneManager::LoadScene only asks
 * for a change that happens during the next Step. Failed loads must leave the scene in play
 * untouched and log one line each. The last test moves the content root to the game's own content
 * and inspects the scene file without building it.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "host/content/ContentSceneLoader.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/SceneManager.h"
#include "host/platform/Json.h"
#include "support/LogCapture.h"

using namespace host;
using namespace contenttest;

namespace {

class ContentSceneLoaderTest : public ContentFixture {
  protected:
    // The engine is a member of the base fixture and is built before this body runs. The loader is
    // handed over to it.
    ContentSceneLoaderTest() { engine.SetSceneLoader(std::make_unique<ContentSceneLoader>()); }

    // Lists the roots in the scene's own order, so a comparison checks order as well as names.
    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (GameObject* g : SceneManager::GetActiveScene()->GetRootGameObjects()) names.push_back(g->name());
        return names;
    }
};

}  // namespace

TEST_F(ContentSceneLoaderTest, ASceneBuildsItsRootsInOrderWithReferencesAcrossThem) {
    ASSERT_TRUE(engine.LoadSceneNow("Level"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Level");
    EXPECT_EQ(RootNames(),
              (std::vector<std::string>{"World", "Keeper", "Parked", "ProbeA", "ProbeB", "Dormant"}));

    Car* keeper = GameObject::Find("Keeper")->GetComponent<Car>();
    ASSERT_TRUE(keeper);
    // Keeper's driver is an object under another root, so references are resolved across the whole
    // scene and not just within one root.
    EXPECT_EQ(keeper->driver.Get(), GameObject::Find("World/Spawn"));
    EXPECT_EQ(keeper->wheel.Get(), GameObject::Find("Parked/Body/FrontWheel")->GetComponent<Wheel>());
    // The prefab copy's own references stay inside the copy.
    GameObject* parked = GameObject::Find("Parked");
    // The driver is Parked itself, the root of this copy, and not the prefab it was made from.
    EXPECT_EQ(parked->GetComponent<Car>()->driver.Get(), parked);

    // Every root existed, fields set, before the first Awake.
    EXPECT_EQ(AwakeProbe::Seen(), (std::vector<std::string>{
                                      "ProbeA value=10 children=0 partner=ProbeB partnerValue=20",
                                      "ProbeB value=20 children=0 partner=ProbeA partnerValue=10",
                                  }));
    // Dormant is the last root in the list checked above, so back() returns it.
    GameObject* dormant = SceneManager::GetActiveScene()->GetRootGameObjects().back();
    EXPECT_FALSE(dormant->activeSelf());
}

TEST_F(ContentSceneLoaderTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrameAndKeepsKeptObjects) {
    ASSERT_TRUE(engine.LoadSceneNow("Level"));
    GameObject* kept = GameObject::Create("Kept");
    DontDestroyOnLoad(kept);
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle. That is
    // how the test can ask about World after the scene has gone.
    Ref<GameObject> world = GameObject::Find("World");
    Ref<GameObject> keptRef = kept;

    SceneManager::LoadScene("Other");
    // The request alone changes nothing: the old scene is still active and its objects are alive
    // until the frame is stepped.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Level");
    EXPECT_TRUE(world);
    engine.Step(1.0f / 60);

    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Other");
    // Kept survives but is not among the roots of the new scene; it is found by name below.
    EXPECT_EQ(RootNames(), std::vector<std::string>{"OtherRoot"});
    EXPECT_EQ(GameObject::Find("OtherRoot")->tag(), "Player");
    EXPECT_FALSE(world);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(GameObject::Find("Kept"), kept);
}

TEST_F(ContentSceneLoaderTest, AnUnknownSceneKeepsTheCurrentOne) {
    ASSERT_TRUE(engine.LoadSceneNow("Other"));
    Ref<GameObject> root = GameObject::Find("OtherRoot");
    testsupport::LogCapture log;
    // The second name is shaped like a path. It is refused although a scene called Other exists,
    // so scene names cannot be used to walk through folders.
    for (const char* name : {"Nowhere", "../Scenes/Other", ""}) {
        SceneManager::LoadScene(name);
        // The request is only acted on during a step, so each name needs its own.
        engine.Step(1.0f / 60);
    }
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Other");
    EXPECT_TRUE(root);
    // One line for each of the three refused names.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(ContentSceneLoaderTest, ABrokenSceneLogsOneLineNamingItsFileAndKeepsTheCurrentScene) {
    GameObject* kept = GameObject::Create("Kept");
    DontDestroyOnLoad(kept);
    Ref<GameObject> current(GameObject::Create("Current"));
    std::string sceneName = SceneManager::GetActiveScene()->name();
    // Counted after Kept and Current exist, so the comparison at the end shows only what the
    // failed load left behind.
    size_t objects = engine.objectCount();
    testsupport::LogCapture log;
    EXPECT_FALSE(engine.LoadSceneNow("Broken"));
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("[content]"), std::string::npos);
    EXPECT_NE(lines[0].text.find("Broken.json"), std::string::npos) << lines[0].text;
    // The line gives the cause as well as the file: a reference in the scene points at an object
    // that does not exist.
    EXPECT_NE(lines[0].text.find("no object at 'Nobody'"), std::string::npos) << lines[0].text;
    EXPECT_TRUE(current) << "the scene in play stays";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), sceneName);
    // No step has run since the load failed, so anything built on the way must already be gone
    // when LoadSceneNow returns.
    EXPECT_EQ(engine.objectCount(), objects);
}

// Its components belong to the game, which registers them; here only its shape is checked.
TEST_F(ContentSceneLoaderTest, TheShippedStartSceneHasTheGameRoot) {
    // Replaces the fixture's content root for this test only; the fixture's destructor restores
    // the earlier one.
    Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    ASSERT_TRUE(engine.sceneLoader()->Exists("game"));
    auto text = Resources::ReadFile(ContentSceneLoader::SceneFile("game"));
    ASSERT_TRUE(text);
    auto document = ParseJson(*text);
    // Both parts are needed: the parse may give nothing, and the lookup below relies on the
    // objects key being there.
    ASSERT_TRUE(document && document->contains("objects"));
    ASSERT_FALSE((*document)["objects"].empty());
    bool found = false;
    for (auto& o : (*document)["objects"]) found = found || o["name"] == "GameRoot";
    EXPECT_TRUE(found);
}
