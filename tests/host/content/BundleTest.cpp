/*
 * Builds bundle archives in memory with BundleWriter, opens them, and loads assets from them,
 * either at once or through requests that move on as the engine steps. A refused archive gives no
 * bundle and one line of explanation, which goes to the caller's error string or, without one, to
 * the log. Assets are decoded by the decoders registered with Resources, and scenes are reached by
 * name through a BundleSceneLoader that wraps the content loader. The manifest, which lists how
 * bundles depend on each other, is tested apart from any archive.
 */
#include "host/content/Bundle.h"

#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "host/content/ContentSceneLoader.h"
#include "host/content/Prefab.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/SceneManager.h"
#include "support/BundleWriter.h"
#include "support/LogCapture.h"

using namespace host;
using testsupport::BundleWriter;
using testsupport::LogCapture;

namespace {

class BundleTest : public contenttest::ContentFixture {
  protected:
    // The bundle is opened under the name "test.ld", with no file behind it. Without an error
    // string a refusal goes to the log instead.
    static std::shared_ptr<Bundle> Open(const BundleWriter& w, std::string* error = nullptr) {
        return Bundle::LoadFromMemory(w.Bytes(), "test.ld", error);
    }
    static std::shared_ptr<Bundle> OpenIndex(const BundleWriter& w, const std::string& index,
                                             std::string* error) {
        return Bundle::LoadFromMemory(w.Bytes(&index), "test.ld", error);
    }
};

// A made-up asset type with a decoder only, as other subsystems add theirs.
class Blob : public Asset {
  public:
    // Keeps just the byte count, which is enough for a test to see that the entry's bytes reached
    // the decoder.
    explicit Blob(size_t n) : size(n) {}
    size_t size;
};

}  // namespace

TEST_F(BundleTest, AssetsAreFoundByNameWhateverTheLetterCaseAndDecodedFromTheirBytes) {
    BundleWriter w;
    w.Asset("Coin", "Prefab", R"({ "children": [{ "name": "Shine" }] })", ".json")
        .Asset("score", "TextAsset", "a,b\n");
    auto bundle = Open(w);
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->Contains("Coin"));
    EXPECT_TRUE(bundle->Contains("coin"));
    EXPECT_FALSE(bundle->Contains("Coins"));

    // LoadAsset returns the base type, so the cast also checks that the type named in the index
    // chose the right decoder.
    auto coin = std::dynamic_pointer_cast<const Prefab>(bundle->LoadAsset("coin"));
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->path(), "Coin");  // the asset keeps its own name
    GameObject* copy = Instantiate(*coin);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Coin");
    EXPECT_EQ(copy->transform()->childCount(), 1);

    auto score = std::dynamic_pointer_cast<const TextAsset>(bundle->LoadAsset("score"));
    ASSERT_TRUE(score);
    EXPECT_EQ(score->text(), "a,b\n");
    // Each load decodes again: callers keep their own caches.
    EXPECT_NE(bundle->LoadAsset("score"), score);
    // One decode for the prefab and two for the text. The calls to Contains add none.
    EXPECT_EQ(bundle->decodeCount(), 3u);
    EXPECT_EQ(bundle->LoadAllAssets().size(), 2u);
}

TEST_F(BundleTest, AMissingAssetOrAnUnloadedBundleGivesNoneWithOneLine) {
    BundleWriter w;
    w.Asset("score", "TextAsset", "x");
    auto bundle = Open(w);
    ASSERT_TRUE(bundle);
    LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset("nothing"));
    EXPECT_EQ(log.Count("'nothing' not loaded: no such asset"), 1);
    // Unloading leaves the object usable: it reports that it is not loaded, refuses single loads
    // with a line, and gives an empty list for all assets.
    bundle->Unload(false);
    EXPECT_FALSE(bundle->loaded());
    EXPECT_FALSE(bundle->LoadAsset("score"));
    EXPECT_TRUE(log.Contains("the bundle is unloaded"));
    EXPECT_TRUE(bundle->LoadAllAssets().empty());
}

TEST_F(BundleTest, BadFilesAreRefusedWithOneLineAndNeverServed) {
    BundleWriter good;
    good.Asset("score", "TextAsset", "x");
    const std::vector<uint8_t> whole = good.Bytes();
    // The expect field is a piece of the message, so a case fails if the file is refused for some
    // other reason.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expect;
    };
    // Swaps in another index and keeps the archive entries, so these cases differ only in their
    // JSON and assets/score.txt is really there to point at.
    auto indexed = [&](const std::string& index) { return good.Bytes(&index); };
    // A ZIP is read from the directory at its end, so a file cut by one byte, and even 100 letters
    // with no such end, are reported as truncated. Paths that climb, start at the root, use a
    // backslash or name the index are turned away as outside the archive. Coin and coin clash
    // because asset names ignore letter case.
    std::vector<Case> cases = {
        {"truncated", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), "truncated"},
        {"cut by one byte", std::vector<uint8_t>(whole.begin(), whole.end() - 1), "truncated"},
        {"empty", {}, "empty file"},
        {"not a ZIP", std::vector<uint8_t>(100, 'x'), "truncated"},
        {"no index", BundleWriter::Zip({{"assets/score.txt", "x"}}), "bad index"},
        {"index not JSON", indexed("{ nope"), "bad index"},
        {"index not an object", indexed("[1]"), "bad index"},
        {"no format", indexed(R"({"assets": []})"), "format"},
        {"assets not a list", indexed(R"({"format": 1, "assets": {}})"), "must be a list"},
        {"entry without type",
         indexed(R"({"format": 1, "assets": [{"name": "a", "path": "assets/score.txt"}]})"), "lacks"},
        {"path climbing out",
         indexed(R"({"format": 1, "assets": [{"name": "a", "path": "../score.txt", "type": "TextAsset"}]})"),
         "outside the archive"},
        {"absolute path",
         indexed(R"({"format": 1, "assets": [{"name": "a", "path": "/etc/passwd", "type": "TextAsset"}]})"),
         "outside the archive"},
        {"backslash path",
         indexed(
             R"({"format": 1, "assets": [{"name": "a", "path": "assets\\score.txt", "type": "TextAsset"}]})"),
         "outside the archive"},
        {"the index itself",
         indexed(R"({"format": 1, "assets": [{"name": "a", "path": "bundle.json", "type": "TextAsset"}]})"),
         "outside the archive"},
        {"missing entry",
         indexed(
             R"({"format": 1, "assets": [{"name": "a", "path": "assets/gone.txt", "type": "TextAsset"}]})"),
         "which is missing"},
        {"duplicate names", indexed(R"({"format": 1, "assets": [
             {"name": "Coin", "path": "assets/score.txt", "type": "TextAsset"},
             {"name": "coin", "path": "assets/score.txt", "type": "TextAsset"}]})"),
         "named 'coin'"},
        {"duplicate scenes", indexed(R"({"format": 1, "scenes": [
             {"name": "City", "path": "assets/score.txt"}, {"name": "City", "path": "assets/score.txt"}]})"),
         "named 'City'"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string error;
        EXPECT_FALSE(Bundle::LoadFromMemory(c.bytes, "bad.ld", &error)) << c.what;
        // The name given at opening has to appear in the message, so a reader of the log knows
        // which bundle was refused.
        EXPECT_NE(error.find("bad.ld refused"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        // Without an error text the same line is logged once.
        EXPECT_FALSE(Bundle::LoadFromMemory(c.bytes, "bad.ld"));
        // A count of one also shows that the first call, which was given an error string, logged
        // nothing.
        EXPECT_EQ(log.Count("bad.ld refused"), 1) << c.what;
    }
}

TEST_F(BundleTest, AnEntryOverTheSizeCapIsRefusedWithoutBeingRead) {
    BundleWriter w;
    // One byte over the limit. The refusal comes on opening the bundle, before the asset is asked
    // for.
    w.Asset("huge", "TextAsset", std::string(Bundle::kMaxEntryBytes + 1, '\0'));
    std::string error;
    EXPECT_FALSE(Open(w, &error));
    EXPECT_NE(error.find("over the cap"), std::string::npos) << error;
}

TEST_F(BundleTest, AFileThatCannotBeReadIsRefusedByName) {
    std::string error;
    EXPECT_FALSE(Bundle::LoadFromFile("/nonexistent/dir/x.ld", &error));
    EXPECT_NE(error.find("/nonexistent/dir/x.ld refused"), std::string::npos) << error;
}

TEST_F(BundleTest, DecodersRegisteredBesideThePathLoadersServeBundlesAndUnknownTypesAreRefused) {
    // The decoder is tied to the extension and to the type's name, and "Blob" is also the type the
    // bundle entry below is given. The bundle has no knowledge of Blob beyond this.
    Resources::RegisterDecoder<Blob>({".blob"},
                                     [](std::span<const uint8_t> bytes, std::string_view, std::string*) {
                                         return std::make_shared<Blob>(bytes.size());
                                     });
    EXPECT_EQ(Resources::DecoderTypeForExtension(".blob"), "Blob");
    EXPECT_EQ(Resources::DecoderTypeForExtension(".json"), "Prefab");
    // An extension nobody registered gives an empty name, not an error.
    EXPECT_EQ(Resources::DecoderTypeForExtension(".nope"), "");
    BundleWriter w;
    w.Asset("data", "Blob", "12345", ".blob").Asset("sound", "AudioClipNobodyDecodes", "RIFF", ".wav");
    // A type without a decoder does not stop the bundle from opening. Its asset is refused when it
    // is asked for, and the others stay available.
    auto bundle = Open(w);
    ASSERT_TRUE(bundle);
    auto blob = std::dynamic_pointer_cast<const Blob>(bundle->LoadAsset("data"));
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->size, 5u);
    std::string error;
    EXPECT_FALSE(bundle->LoadAsset("sound", &error));
    EXPECT_NE(error.find("no decoder for AudioClipNobodyDecodes"), std::string::npos) << error;
    // A prefab whose bytes are not a prefab is refused by its decoder.
    BundleWriter broken;
    broken.Asset("Coin", "Prefab", "{ not json", ".json");
    auto b = Open(broken);
    // Likewise the broken prefab is found out on loading, not on opening, since entries are not
    // decoded up front.
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->LoadAsset("Coin", &error));
    EXPECT_NE(error.find("is not JSON"), std::string::npos) << error;
}

TEST_F(BundleTest, UntypedLoadsOfBuiltInResourcesGoByExtensionAndShareTheTypedCache) {
    auto any = Resources::LoadAny("Prefabs/Car", nullptr);
    ASSERT_TRUE(any);
    // The same pointer comes back from the typed load, so the untyped one before it has filled the
    // cache they share.
    EXPECT_EQ(any, Resources::Load<Prefab>("Prefabs/Car"));
    std::string error;
    EXPECT_FALSE(Resources::LoadAny("Prefabs/NoSuch", &error));
    EXPECT_NE(error.find("not found"), std::string::npos);
}

TEST_F(BundleTest, AnAsyncLoadStepsOncePerFrameWithRisingProgressThenGivesTheAsset) {
    BundleWriter w;
    // Big enough for several chunks.
    w.Asset("big", "TextAsset", std::string(Bundle::kAsyncChunkBytes * 3 + 10, 'a'));
    auto bundle = Open(w);
    ASSERT_TRUE(bundle);
    // The name is asked for in capitals to show that letter case does not matter here either.
    auto request = bundle->LoadAssetAsync("BIG");
    EXPECT_FALSE(request->isDone());
    // Nothing is read at the call itself; progress starts with the first step of the engine.
    EXPECT_EQ(request->progress(), 0.0f);
    std::vector<float> seen;
    // The limit of 10 frames makes a request that never finishes fail the check below instead of
    // hanging the test.
    for (int frame = 0; frame < 10 && !request->isDone(); ++frame) {
        engine.Step(1.0f / 60);
        seen.push_back(request->progress());
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(seen.size(), 4u);  // three full chunks, then the last bytes and the decoding
    // Sorted allows two equal values in a row. The check after it makes sure that the load was not
    // finished in the first frame.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(seen.front(), 1.0f);
    EXPECT_EQ(request->progress(), 1.0f);
    auto text = std::dynamic_pointer_cast<const TextAsset>(request->asset());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text().size(), Bundle::kAsyncChunkBytes * 3 + 10);
    EXPECT_TRUE(request->error().empty());
}

TEST_F(BundleTest, AnAsyncLoadOfAMissingAssetOrFromAnUnloadedBundleEndsWithAnError) {
    BundleWriter w;
    w.Asset("a", "TextAsset", "1").Asset("b", "TextAsset", "2");
    auto bundle = Open(w);
    ASSERT_TRUE(bundle);
    LogCapture log;
    auto missing = bundle->LoadAssetAsync("zzz");
    // A name that is not in the bundle ends the request at once, without waiting for a step.
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->asset());
    EXPECT_FALSE(missing->error().empty());

    auto all = bundle->LoadAllAssetsAsync();
    // The bundle goes away between the request and its first step. The request notices on that
    // step and ends with an error, so code waiting for it is not left hanging.
    bundle->Unload(true);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(all->isDone());
    EXPECT_NE(all->error().find("unloaded"), std::string::npos);

    // The bundle pointer here is a temporary and is gone after this statement. The request still
    // delivers both assets, so a caller need not hold the bundle while it waits.
    auto again = Open(w)->LoadAllAssetsAsync();
    for (int i = 0; i < 5 && !again->isDone(); ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(again->allAssets().size(), 2u);
}

TEST_F(BundleTest, TheManifestListsEveryLevelOfDependenciesInAStableOrder) {
    auto manifest = AssetBundleManifest::Parse(R"({"bundles": [
        {"name": "a.ld", "dependencies": ["b.ld", "c.ld"]},
        {"name": "b.ld", "dependencies": ["d.ld"]},
        {"name": "c.ld", "dependencies": ["d.ld", "a.ld"]},
        {"name": "d.ld", "dependencies": []}]})",
                                               nullptr);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"a.ld", "b.ld", "c.ld", "d.ld"}));
    EXPECT_EQ(manifest->GetDirectDependencies("a.ld"), (std::vector<std::string>{"b.ld", "c.ld"}));
    // Depth first, each once; the cycle back to a.ld ends there.
    EXPECT_EQ(manifest->GetAllDependencies("a.ld"), (std::vector<std::string>{"b.ld", "d.ld", "c.ld"}));
    // A name the manifest does not list has no dependencies and is not an error.
    EXPECT_TRUE(manifest->GetAllDependencies("nobody.ld").empty());
    // It reads back what it writes.
    auto again = AssetBundleManifest::Parse(manifest->ToJson(), nullptr);
    ASSERT_TRUE(again);
    // For c.ld the walk gives d.ld, then a.ld, then b.ld below it; d.ld is already listed, and
    // c.ld is where it began.
    EXPECT_EQ(again->GetAllDependencies("c.ld"), manifest->GetAllDependencies("c.ld"));

    // Refused in turn: a top level that is not an object, bundles that are not a list, the same
    // name twice, a dependency on a bundle that is not listed, and a dependency that is not a
    // string.
    for (const char* bad :
         {"[]", R"({"bundles": {}})", R"({"bundles": [{"name": "a.ld"}, {"name": "a.ld"}]})",
          R"({"bundles": [{"name": "a.ld", "dependencies": ["x.ld"]}]})",
          R"({"bundles": [{"name": "a.ld", "dependencies": [3]}]})"}) {
        std::string error;
        EXPECT_FALSE(AssetBundleManifest::Parse(bad, &error)) << bad;
        EXPECT_NE(error.find("manifest"), std::string::npos) << bad;
    }
}

TEST_F(BundleTest, ScenesOfALoadedSceneBundleLoadByNameUntilItIsUnloaded) {
    // The bundle loader wraps the content loader, so scenes from either source load by the same
    // call.
    engine.SetSceneLoader(std::make_unique<BundleSceneLoader>(std::make_unique<ContentSceneLoader>()));
    BundleWriter w;
    w.Scene("Harbour", R"({ "objects": [{ "name": "Pier" }, { "name": "Boat" }] })");
    auto bundle = Bundle::LoadFromMemory(w.Bytes(), "scenes.u3d");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->isStreamedSceneAssetBundle());
    // Opening the bundle was enough to make its scene known by name; nothing was registered by
    // hand.
    ASSERT_TRUE(engine.LoadSceneNow("Harbour"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Harbour");
    EXPECT_TRUE(GameObject::Find("Boat"));
    // Content scenes still load through the wrapped loader.
    ASSERT_TRUE(engine.LoadSceneNow("Other"));
    bundle->Unload(false);
    LogCapture log;
    // The scene came from the bundle and cannot be loaded again after the unload. The failed
    // attempt leaves the scene loaded before it active.
    EXPECT_FALSE(engine.LoadSceneNow("Harbour"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Other");
}

TEST_F(BundleTest, ABrokenSceneInABundleKeepsTheCurrentScene) {
    engine.SetSceneLoader(std::make_unique<BundleSceneLoader>(std::make_unique<ContentSceneLoader>()));
    // Starts from a scene that loads, so there is a current one that the failure could disturb.
    ASSERT_TRUE(engine.LoadSceneNow("Other"));
    BundleWriter w;
    // The JSON itself is well formed and the bundle opens. The unknown component type comes to
    // light when the scene is loaded, and by then the old scene must not have been given up.
    w.Scene("Bad", R"({ "objects": [{ "name": "X", "components": [{ "type": "NoSuchType" }] }] })");
    auto bundle = Bundle::LoadFromMemory(w.Bytes(), "scenes.u3d");
    ASSERT_TRUE(bundle);
    LogCapture log;
    EXPECT_FALSE(engine.LoadSceneNow("Bad"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Other");
    EXPECT_EQ(log.Count("scene 'Bad' not loaded"), 1);
}
