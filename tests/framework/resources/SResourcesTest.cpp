/*
 * Checks loading of assets and scenes from the built-in content and from bundle files, together
 * with the dependency records, object caches, file search and path helpers underneath. Each test
 * gets a fresh fixture that writes small bundles and a manifest to a temporary folder; the test
 * then calls the static entry points and looks into the manager's relations and caches to see what
 * they did. The manager comes into being on first use and reads the manifest then, so the files
 * have to be written before it is touched. Asynchronous loads reach their end while the test steps
 * the engine. Failures answer with empty values and a log line, which is why so many checks read
 * the captured log.
 */
#include "framework/resources/SResources.h"

#include <gtest/gtest.h>

#include "framework/core/SceneSingleton.h"
#include "framework/resources/SAssetBundleManifestLoader.h"
#include "framework/resources/SPathTools.h"
#include "framework/resources/SSceneManager.h"
#include "framework/ui/SSoundManager.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSystem.h"
#include "host/content/Bundle.h"
#include "host/content/ContentSceneLoader.h"
#include "host/content/Prefab.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/platform/Application.h"
#include "host/platform/TempFolder.h"
#include "support/BundleWriter.h"
#include "support/LogCapture.h"

using namespace NembraEngine;
using testsupport::BundleWriter;

namespace {

std::string Text(const UObject& asset) {
    auto text = std::dynamic_pointer_cast<const host::TextAsset>(asset);
    return text ? text->text() : "<none>";
}

// Bundles in <data>/Windows with a manifest: a and b depend on c; shop holds "Coin", bank "coin".
class SResourcesTest : public ::testing::Test {
  protected:
    // The old content root is kept before the body replaces it, because the root is a global
    // setting that outlives the test. The other members are already built when the body runs, so
    // it can use data and engine.
    SResourcesTest() : previousRoot_(host::Resources::ContentRoot()) {
        host::Resources::SetContentRoot(std::filesystem::path(GULPAN_TEST_FIXTURES) / "host_content");
        host::Application::SetPersistentDataPath(data.path());
        // The folder has to be called "Windows": that is the platform folder name in these tests,
        // and the manifest's bundle file is looked up under the same name.
        SAssetBundleManager::SetAssetBundlePath((data.path() / "Windows").string());
        // The bundle scene loader is given the content loader, as the scene test takes one scene
        // from a bundle and another from the content folder.
        engine.SetSceneLoader(
            std::make_unique<host::BundleSceneLoader>(std::make_unique<host::ContentSceneLoader>()));
        // Names carry their file extension here, and the same full names are the keys used for
        // relations later on, for example "c.ld".
        Manifest(R"({"bundles": [
            {"name": "a.ld", "dependencies": ["c.ld"]}, {"name": "b.ld", "dependencies": ["c.ld"]},
            {"name": "c.ld", "dependencies": []}, {"name": "shop.ld", "dependencies": []},
            {"name": "bank.ld", "dependencies": []}, {"name": "atlas.ld", "dependencies": []},
            {"name": "scenes.u3d", "dependencies": ["c.ld"]}]})");
        // Folder and file form the path used in the tests: "A/alpha" leads to asset "alpha" in
        // a.ld.
        Write("a.ld", BundleWriter().Asset("alpha", "TextAsset", "A"));
        Write("b.ld", BundleWriter().Asset("beta", "TextAsset", "B"));
        Write("c.ld", BundleWriter().Asset("gamma", "TextAsset", "C"));
        Write("shop.ld", BundleWriter().Asset("Coin", "TextAsset", "upper"));
        Write("bank.ld", BundleWriter().Asset("coin", "TextAsset", "lower"));
        Write("atlas.ld", BundleWriter().Asset("one", "TextAsset", "1").Asset("two", "TextAsset", "2"));
        Write("scenes.u3d", BundleWriter().Scene("Harbour", R"({ "objects": [{ "name": "Pier" }] })"));
    }
    // Puts the global settings back, including the folder name that one test overrides. The body
    // runs before the members are destroyed, so the engine and the folder still exist at this
    // point.
    ~SResourcesTest() override {
        SPathTools::PlatformFolderName.clear();
        host::Application::SetPersistentDataPath({});
        host::Resources::SetContentRoot(previousRoot_);
    }

    // The manifest is an asset inside a bundle file that has the folder's name and no extension,
    // so it lands in <data>/Windows/Windows. A test that wants another manifest must write it
    // before the manager starts.
    void Manifest(const std::string& json) {
        Write("Windows", BundleWriter().Asset("AssetBundleManifest", "AssetBundleManifest", json, ".json"));
    }
    void Write(const std::string& name, const BundleWriter& w) { w.WriteTo(data.path() / "Windows" / name); }
    // Steps the engine by n frames of a sixtieth of a second, which is what lets asynchronous
    // loads proceed.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
    }
    // Instance() creates the manager when there is none. Tests that need to show its absence ask
    // Existing() instead.
    static SAssetBundleManager* Manager() { return SAssetBundleManager::Instance(); }
    // Gives null when the bundle has no relation, and also when the relation has no loader, as
    // happens for a missing file. The shared pointer lets a test ask loaded() even after the
    // manager has dropped the bundle.
    static std::shared_ptr<host::Bundle> FileOf(const std::string& file) {
        SAssetBundleRelationManager* r = Manager()->FindRelation(file);
        return r && r->ResLoader() ? r->ResLoader()->bundle() : nullptr;
    }

    std::filesystem::path previousRoot_;
    // Declared before the engine and so destroyed after it: the bundle files stay on disk until
    // the engine is gone.
    platformtest::TempFolder data;
    testsupport::LogCapture log;
    host::Engine engine;
};

}  // namespace

TEST_F(SResourcesTest, LoadingFromBuiltInResourcesNeverTouchesTheBundleManager) {
    UObject greeting = SResources::Load("Text/greeting", LoadType::Resources);
    ASSERT_TRUE(greeting);
    // Pointers are compared, so the typed and the untyped load must hand out the very same object.
    EXPECT_EQ(SResources::Load<host::TextAsset>("Text/greeting", LoadType::Resources), greeting);
    // A type that does not fit gives null; the asset itself exists, as the lines above show.
    EXPECT_FALSE(SResources::Load<host::Prefab>("Text/greeting", LoadType::Resources));
    EXPECT_EQ(SResources::LoadAll("Text/", LoadType::Resources).size(), 2u);
    // Existing() does not create the manager, so null here proves that none of the loads above did
    // either.
    EXPECT_EQ(SAssetBundleManager::Existing(), nullptr);
    EXPECT_FALSE(log.Contains("AssetBundleManifest"));
}

TEST_F(SResourcesTest, TheManagerStartsByLoadingTheManifestNamedLikeThePlatformFolder) {
    // This first call is what creates the manager and with it starts the manifest load that the
    // log lines below report.
    EXPECT_TRUE(Manager());
    EXPECT_TRUE(log.Contains("[Debug] 第一步:加载AssetBundleManifest: Windows"));
    EXPECT_TRUE(log.Contains("[Critical] AassetBundle File Load : " +
                             (data.path() / "Windows" / "Windows").string()));
    ASSERT_TRUE(SAssetBundleManifestLoader::Instance()->IsLoaded());
    // Dependencies are asked for and answered with full file names, extension included.
    EXPECT_EQ(SAssetBundleManifestLoader::Instance()->GetAllDependencies("a.ld"),
              (std::vector<std::string>{"c.ld"}));
}

// The last slash splits the path. In "UI/UiPlay/UiPlayPanel" the folder "UI/UiPlay" becomes
// "ui.uiplay", with dots for slashes, and the rest becomes "uiplaypanel". The ".ld" extension is
// not part of the result.
TEST_F(SResourcesTest, PathsNameABundleAndAnAssetInLowerCase) {
    struct Case {
        const char* path;
        const char* bundle;
        const char* res;
    };
    for (const Case& c : std::vector<Case>{{"UI/UiPlay/UiPlayPanel", "ui.uiplay", "uiplaypanel"},
                                           {"Prefabs/Hole/Hole_0", "prefabs.hole", "hole_0"},
                                           {"Atlas/Gulpan", "atlas", "gulpan"}}) {
        // Both start as "x" to show that the call overwrites them.
        std::string bundle = "x", res = "x";
        SResources::GetBundleNameAndResNameByResPath(c.path, bundle, res);
        EXPECT_EQ(bundle, c.bundle) << c.path;
        EXPECT_EQ(res, c.res) << c.path;
    }
    std::string bundle = "x", res = "x";
    // Without a slash there is no folder to name a bundle, so both results are cleared, not left
    // at "x", and an error is logged.
    SResources::GetBundleNameAndResNameByResPath("NoSlash", bundle, res);
    EXPECT_EQ(bundle, "");
    EXPECT_EQ(res, "");
    EXPECT_TRUE(log.Contains("[Error] GetBundleNameAndResNameByResPath NoSlash Is Error..."));
    EXPECT_FALSE(SResources::Load("NoSlash", LoadType::AssetBundle));
    // A folder path has no asset part: its closing slash is dropped and all the rest names the
    // bundle.
    EXPECT_EQ(SResources::GetBundleNameByFolderPath("Atlas/"), "atlas");
    EXPECT_EQ(SResources::GetBundleNameByFolderPath("Atlas/HoleSkin/"), "atlas.holeskin");
}

TEST_F(SResourcesTest, ADependencyStaysLoadedUntilItsLastUserIsUnloaded) {
    // Loading a also brings in c, and so does loading b, which leaves c with two users.
    EXPECT_EQ(Text(SResources::Load("A/alpha", LoadType::AssetBundle)), "A");
    EXPECT_EQ(Text(SResources::Load("B/beta", LoadType::AssetBundle)), "B");
    SAssetBundleRelationManager* c = Manager()->FindRelation("c.ld");
    ASSERT_TRUE(c);
    // The relation is kept in both directions: c lists who uses it, and a lists what it needs.
    // Unloading relies on both lists agreeing.
    EXPECT_EQ(c->ReferBundleList, (std::vector<std::string>{"a.ld", "b.ld"}));
    EXPECT_EQ(Manager()->FindRelation("a.ld")->_depedenceBundle_List, (std::vector<std::string>{"c.ld"}));
    // Held here so that the file's state can still be read after the manager has let go of c.
    std::shared_ptr<host::Bundle> cFile = FileOf("c.ld");
    ASSERT_TRUE(cFile);

    // Unloading a takes it off c's user list, which shrinks from a and b to b alone, so c has to
    // stay.
    SResources::UnLoadAssetBundle("A/alpha", true);
    EXPECT_FALSE(Manager()->IsLoadAssetBundle("a.ld"));
    ASSERT_TRUE(Manager()->IsLoadAssetBundle("c.ld"));
    EXPECT_EQ(Manager()->FindRelation("c.ld")->ReferBundleList, (std::vector<std::string>{"b.ld"}));
    EXPECT_TRUE(cFile->loaded());

    // With b gone the user list of c is empty, and c is unloaded along with its last user.
    SResources::UnLoadAssetBundle("B/beta", true);
    EXPECT_FALSE(Manager()->IsLoadAssetBundle("c.ld"));
    EXPECT_FALSE(cFile->loaded());
    EXPECT_TRUE(log.Contains("[Critical] AssetBundle UnLoad c.ld"));
    EXPECT_TRUE(Manager()->RegisteredBundles().empty());
}

// User lists protect a bundle only when it would go as somebody's dependency. An unload that names
// the bundle goes through although a still lists it, and a itself stays registered.
TEST_F(SResourcesTest, ABundleIsUnloadedWhateverItsOwnUsersHold) {
    Manager()->LoadAssetBundle("a.ld");
    auto cFile = FileOf("c.ld");
    // c is a user-less top bundle too once asked for directly.
    Manager()->UnLoadAssetBundle("c");
    // The unload was given "c" and still hit the relation kept as "c.ld", so the extension may be
    // left out there.
    EXPECT_FALSE(Manager()->IsLoadAssetBundle("c.ld"));
    EXPECT_FALSE(cFile->loaded());
    EXPECT_TRUE(Manager()->IsLoadAssetBundle("a.ld"));
}

TEST_F(SResourcesTest, LoadingABundleTwiceLogsAndGivesTheSameManager) {
    SAssetBundleRelationManager* first = Manager()->LoadAssetBundle("a.ld");
    ASSERT_TRUE(first);
    // Checked before the second load, so the warning counted below can only come from the
    // repetition.
    EXPECT_FALSE(log.Contains("SAssetBundleRelationManager have contain bundle name == a.ld"));
    EXPECT_EQ(Manager()->LoadAssetBundle("a.ld"), first);
    EXPECT_EQ(log.Count("[Warning] SAssetBundleRelationManager have contain bundle name == a.ld"), 1);
    // The repeated load must not enter a as a user of c twice, or one unload would leave c with a
    // user that no longer exists.
    EXPECT_EQ(Manager()->FindRelation("c.ld")->ReferBundleList, (std::vector<std::string>{"a.ld"}));
}

// Paths are lowered before the lookup, while the cache stores an asset under the name it has in
// the bundle. A request for "Shop/Coin" looks for "coin", the cache holds "Coin", and so each load
// misses and decodes again.
TEST_F(SResourcesTest, TheCacheHitsOnlyAssetsWhoseOwnNameIsLowerCase) {
    UObject upper1 = SResources::Load("Shop/Coin", LoadType::AssetBundle);
    UObject upper2 = SResources::Load("Shop/Coin", LoadType::AssetBundle);
    EXPECT_EQ(Text(upper1), "upper");
    // Two separate objects with the same text: a caller must not rely on identity for such an
    // asset.
    EXPECT_NE(upper1, upper2);
    EXPECT_EQ(FileOf("shop.ld")->decodeCount(), 2u);
    // The cache keeps the first copy under the asset's own name.
    EXPECT_EQ(Manager()->FindObjects("shop.ld")->GetRes("Coin"), upper1);

    UObject lower1 = SResources::Load("Bank/coin", LoadType::AssetBundle);
    // The different spelling makes no difference here: "Coin" is lowered to "coin", which is the
    // asset's own name, so the cache answers and the decode count stays at 1.
    UObject lower2 = SResources::Load("Bank/Coin", LoadType::AssetBundle);
    EXPECT_EQ(Text(lower1), "lower");
    EXPECT_EQ(lower1, lower2);
    EXPECT_EQ(FileOf("bank.ld")->decodeCount(), 1u);
}

TEST_F(SResourcesTest, TypedLoadsFromBundlesGiveNoneForAnotherType) {
    EXPECT_EQ(SResources::Load<host::TextAsset>("Bank/coin", LoadType::AssetBundle)->text(), "lower");
    // The asset is found and cached, but it is a text, so the typed load for a prefab gives null.
    EXPECT_FALSE(SResources::Load<host::Prefab>("Bank/coin", LoadType::AssetBundle));
}

TEST_F(SResourcesTest, AnAsyncLoadOfACachedAssetCallsBackOnceWithOneAndStartsNoLoad) {
    UObject coin = SResources::Load("Bank/coin", LoadType::AssetBundle);
    std::vector<std::pair<UObject, float>> calls;
    SResources::LoadAsync("Bank/coin", LoadType::AssetBundle,
                          [&](UObject a, float p) { calls.emplace_back(a, p); });
    // Frames are stepped although the asset is cached, to show that no second callback follows
    // later.
    Frames(3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, coin);
    EXPECT_EQ(calls[0].second, 1.0f);
    // Still the one decode of the synchronous load above; the asynchronous call added none.
    EXPECT_EQ(FileOf("bank.ld")->decodeCount(), 1u);
}

TEST_F(SResourcesTest, AnAsyncLoadReportsOnceWhileRunningThenTheAssetWhichIsThenCached) {
    std::vector<std::pair<UObject, float>> calls;
    SResources::LoadAsync("Bank/coin", LoadType::AssetBundle,
                          [&](UObject a, float p) { calls.emplace_back(a, p); });
    // The first report comes from inside LoadAsync, before a single frame has run. It carries no
    // asset and a progress below 1, so callbacks have to cope with an empty asset.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].first);
    EXPECT_LT(calls[0].second, 1.0f);
    Frames(3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(Text(calls[1].first), "lower");
    EXPECT_EQ(calls[1].second, 1.0f);
    // The object handed to the callback is the one put into the cache, not a copy.
    EXPECT_EQ(Manager()->FindObjects("bank.ld")->GetRes("coin"), calls[1].first);
    // Typed callbacks see the asset as their type.
    std::shared_ptr<const host::TextAsset> typed;
    SResources::LoadAsync<host::TextAsset>(
        "Bank/coin", LoadType::AssetBundle,
        [&](std::shared_ptr<const host::TextAsset> t, float) { typed = t; });
    // No frame is stepped before this: the asset is cached by now, so the callback has run before
    // LoadAsync returns.
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->text(), "lower");
}

// With LoadType::Resources neither asynchronous call reports anything, not even progress, so code
// that waits for the callback would wait on. The synchronous calls are the ones that give a result
// for this type.
TEST_F(SResourcesTest, AsyncLoadsFromBuiltInResourcesNeverCallBack) {
    int calls = 0;
    SResources::LoadAsync("Text/greeting", LoadType::Resources, [&](UObject, float) { ++calls; });
    SResources::LoadAllAsync("Text/", LoadType::Resources, [&](std::vector<UObject>, float) { ++calls; });
    Frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(SAssetBundleManager::Existing(), nullptr);
}

TEST_F(SResourcesTest, LoadAllOfABundleCachesEveryAssetAndAsyncServesTheCacheAtOnce) {
    std::vector<UObject> all = SResources::LoadAll("Atlas/", LoadType::AssetBundle);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(Text(all[0]), "1");
    // Two assets, two decodes: the count checked below stays at 2 because this second call is
    // served from the cache.
    EXPECT_EQ(SResources::LoadAll("Atlas/", LoadType::AssetBundle).size(), 2u);
    EXPECT_EQ(FileOf("atlas.ld")->decodeCount(), 2u);
    int calls = 0;
    SResources::LoadAllAsync("Atlas/", LoadType::AssetBundle, [&](std::vector<UObject> assets, float p) {
        ++calls;
        EXPECT_EQ(assets.size(), 2u);
        EXPECT_EQ(p, 1.0f);
    });
    // The count matters because the checks inside the callback would pass unnoticed if it never
    // ran. It is already 1 here without a frame stepped.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(FileOf("atlas.ld")->decodeCount(), 2u);
}

// Nothing is cached at the start, so there are two reports: an empty list while the load runs,
// then both assets with progress 1.
TEST_F(SResourcesTest, AnAsyncLoadAllReportsProgressThenEveryAsset) {
    std::vector<std::pair<size_t, float>> calls;
    SResources::LoadAllAsync("Atlas/", LoadType::AssetBundle, [&](std::vector<UObject> assets, float p) {
        calls.emplace_back(assets.size(), p);
    });
    Frames(4);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, 0u);
    EXPECT_EQ(calls[1], (std::pair<size_t, float>{2u, 1.0f}));
    // The finished load has filled the bundle's cache, one entry for each asset.
    EXPECT_EQ(Manager()->FindObjects("atlas.ld")->_objHelper.size(), 2u);
}

TEST_F(SResourcesTest, FailuresAreLoggedAndAnsweredWithNone) {
    // A bundle file that is not there stays registered without a loader.
    EXPECT_FALSE(SResources::Load("Missing/thing", LoadType::AssetBundle));
    EXPECT_TRUE(log.Contains("[Error] bundle file is not exist == missing.ld"));
    // The relation remains after the failure, so being registered does not mean that a file is
    // open. Check ResLoader() before using it.
    ASSERT_TRUE(Manager()->IsLoadAssetBundle("missing.ld"));
    EXPECT_FALSE(Manager()->FindRelation("missing.ld")->ResLoader());
    // This second attempt meets the relation that is already registered and has no loader, and
    // must still answer with none.
    EXPECT_FALSE(SResources::Load("Missing/thing", LoadType::AssetBundle));
    int calls = 0;
    SResources::LoadAsync("Missing/thing", LoadType::AssetBundle, [&](UObject a, float) {
        ++calls;
        EXPECT_FALSE(a);
    });
    // A failed asynchronous load does call back, once and with no asset, and does so before any
    // frame is stepped.
    EXPECT_EQ(calls, 1);
    // An asset the bundle lacks.
    EXPECT_FALSE(SResources::Load("Bank/gold", LoadType::AssetBundle));
    EXPECT_TRUE(log.Contains("[Warning] res not contain"));
    // Releasing what is not cached.
    SResources::UnLoadAssetBundleRes("Bank/gold", true);
    // The log names the asset part of the path, "gold", without its bundle.
    EXPECT_TRUE(log.Contains("[Warning] release object name is not exit == gold"));
}

TEST_F(SResourcesTest, AFileThatIsNotABundleIsRefusedLikeAMissingOne) {
    std::filesystem::create_directories(data.path() / "Windows");
    // Replaces the good shop.ld of the fixture, so the file exists but its content cannot be read
    // as a bundle.
    platformtest::WriteRaw(data.path() / "Windows" / "shop.ld", "PK\x03\x04 truncated");
    EXPECT_FALSE(SResources::Load("Shop/Coin", LoadType::AssetBundle));
    EXPECT_TRUE(log.Contains("shop.ld refused"));
    // The refusal is logged first for its own reason, and then the load ends with the same line as
    // for a missing file.
    EXPECT_TRUE(log.Contains("bundle file is not exist == shop.ld"));
}

TEST_F(SResourcesTest, UnloadsDoNothingUnlessTheFlagSaysTheAssetCameFromABundle) {
    SResources::Load("Bank/coin", LoadType::AssetBundle);
    // Four kinds of unload with the flag false, from one asset up to everything; the bundle and
    // its cached asset must survive them all.
    SResources::UnLoadAssetBundleRes("Bank/coin", false);
    SResources::UnLoadAssetBundleAllRes("Bank/coin", false);
    SResources::UnLoadAssetBundle("Bank/coin", false);
    SResources::UnLoadAllAssetBundle(false);
    EXPECT_TRUE(Manager()->IsLoadAssetBundle("bank.ld"));
    EXPECT_TRUE(Manager()->FindObjects("bank.ld")->Contains("coin"));

    // Releases one cached object and leaves the bundle open. The load that follows has to decode
    // again, which brings the count to 2.
    SResources::UnLoadAssetBundleRes("Bank/coin", true);
    EXPECT_FALSE(Manager()->FindObjects("bank.ld")->Contains("coin"));
    SResources::Load("Bank/coin", LoadType::AssetBundle);
    EXPECT_EQ(FileOf("bank.ld")->decodeCount(), 2u);
    // The asset part of the path plays no role here: the bundle's whole cache is emptied while the
    // bundle stays registered.
    SResources::UnLoadAssetBundleAllRes("Bank/coin", true);
    EXPECT_TRUE(Manager()->FindObjects("bank.ld")->_objHelper.empty());
    EXPECT_TRUE(Manager()->IsLoadAssetBundle("bank.ld"));

    // Taken before the unload, since FileOf finds nothing once the relation is gone.
    auto bank = FileOf("bank.ld");
    SResources::Load("A/alpha", LoadType::AssetBundle);
    // Covers a bundle with a dependency as well, a with c, next to the independent bank.
    SResources::UnLoadAllAssetBundle(true);
    EXPECT_TRUE(Manager()->RegisteredBundles().empty());
    EXPECT_FALSE(bank->loaded());
}

TEST_F(SResourcesTest, DestroyingTheManagerUnloadsEveryBundleAndTheManifest) {
    SResources::Load("A/alpha", LoadType::AssetBundle);
    auto a = FileOf("a.ld");
    // Both handles are taken while the manager lives; afterwards they are the means to see that
    // the files were really closed.
    auto manifest = SAssetBundleManifestLoader::Instance()->_manifestBundle;
    ASSERT_TRUE(manifest);
    // Takes effect at once, so the checks below need no frame.
    host::DestroyImmediate(Manager()->gameObject());
    EXPECT_FALSE(a->loaded());
    EXPECT_FALSE(manifest->loaded());
    EXPECT_FALSE(SAssetBundleManifestLoader::Instance()->IsLoaded());
}

// The first progress report, which comes from inside LoadAsync, destroys the manager in the middle
// of its own load. The rest of the load has to notice this: calls stays at 1, so the report with
// the asset never comes.
TEST_F(SResourcesTest, ACallbackThatDestroysTheManagerEndsTheLoadQuietly) {
    int calls = 0;
    SResources::LoadAsync("Bank/coin", LoadType::AssetBundle, [&](UObject, float) {
        ++calls;
        host::DestroyImmediate(SAssetBundleManager::Existing()->gameObject());
    });
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SAssetBundleManager::Existing(), nullptr);
}

TEST_F(SResourcesTest, BundleFilesAreSearchedInTheBundleFolderThenThePlatformFolders) {
    // Only in the persistent platform folder: found there when the bundle folder lacks it.
    const auto other = data.path() / "elsewhere";
    std::filesystem::create_directories(other);
    SAssetBundleManager::SetAssetBundlePath(other.string());
    EXPECT_TRUE(log.Contains("[Debug] AssetBundle Path: " + other.string()));
    // An empty path is ignored and the earlier folder stays set.
    SAssetBundleManager::SetAssetBundlePath("");
    EXPECT_EQ(SAssetBundleManager::AssetBundlePath(), other.string());
    EXPECT_EQ(SAssetBundleLoader::LocateBundleFile("bank.ld"),
              (data.path() / "Windows" / "bank.ld").string());
    // A file of the same name in the bundle folder now wins over the persistent one, so the load
    // below gives "first" and not the fixture's "lower".
    BundleWriter().Asset("coin", "TextAsset", "first").WriteTo(other / "bank.ld");
    EXPECT_EQ(SAssetBundleLoader::LocateBundleFile("bank.ld"), (other / "bank.ld").string());
    EXPECT_EQ(Text(SResources::Load("Bank/coin", LoadType::AssetBundle)), "first");
    // Found nowhere, the file is given its path in the streaming folder. A returned path is
    // therefore no proof that the file exists.
    EXPECT_EQ(SAssetBundleLoader::LocateBundleFile("nowhere.ld"),
              (host::Application::StreamingAssetsPath() / "Windows" / "nowhere.ld").string());
}

TEST_F(SResourcesTest, PlatformFolderNamesFollowThePlatformUnlessOverridden) {
    EXPECT_EQ(SPathTools::GetPlatformFolderName(RuntimePlatform::Android), "Android");
    EXPECT_EQ(SPathTools::GetPlatformFolderName(RuntimePlatform::IPhonePlayer), "IOS");
    EXPECT_EQ(SPathTools::GetPlatformFolderName(RuntimePlatform::WindowsEditor), "Windows");
    EXPECT_EQ(SPathTools::GetPlatformFolderName(RuntimePlatform::OSXPlayer), "Windows");
    // Without an argument the running platform counts, and the fixture depends on this answer for
    // the name of its bundle folder.
    EXPECT_EQ(SPathTools::GetPlatformFolderName(), "Windows");
    // A platform without a folder of its own gives an empty name, not a default.
    EXPECT_EQ(SPathTools::GetPlatformFolderName(RuntimePlatform::WebGLPlayer), "");
    EXPECT_EQ(SPathTools::GetPlatformPersistentDataPath(), (data.path() / "Windows").string());
    EXPECT_EQ(SPathTools::GetAppFilePath(), SPathTools::GetPlatformPersistentDataPath());
    // The override wins over every lookup below, even for the platform that has no name. It is a
    // global, which the fixture's destructor clears.
    SPathTools::PlatformFolderName = "Android";
    EXPECT_EQ(SPathTools::GetPlatformFolderName(RuntimePlatform::WebGLPlayer), "Android");
    EXPECT_EQ(SPathTools::GetPlatformStreamingAssetsPathDataPath(),
              host::Application::StreamingAssetsPath().string() + "/Android");
}

TEST_F(SResourcesTest, ChangedPathsDropEmptySegmentsAndEndWithASlash) {
    // The path is cut at its slashes, empty parts are dropped, and parts equal to the second
    // argument are replaced: "a//b" leaves a and b, b becomes c, and each part is written back
    // with a slash.
    EXPECT_EQ(SPathTools::GetChangePath("a//b", "b", "c"), "a/c/");
    EXPECT_EQ(SPathTools::GetChangePath("a/b/c", "b", "x"), "a/x/c/");
    // All matching parts are replaced, not just the first, and the leading slash is lost with the
    // empty part before it.
    EXPECT_EQ(SPathTools::GetChangePath("/b/b/", "b", "y"), "y/y/");
    // With no parts left there is no closing slash either.
    EXPECT_EQ(SPathTools::GetChangePath("", "b", "y"), "");
}

TEST_F(SResourcesTest, ScenesLoadFromASceneBundleByPath) {
    SResources::LoadScene("Scenes/Harbour", LoadType::AssetBundle);
    // Scene bundles are registered with the extension .u3d in place of .ld, though the path has
    // the same form.
    EXPECT_TRUE(Manager()->IsLoadAssetBundle("scenes.u3d"));
    EXPECT_TRUE(Manager()->IsLoadAssetBundle("c.ld"));  // its dependency came first
    // The scene becomes active with the next engine step, not within LoadScene.
    Frames(1);
    // The name comes out of the path in lower case, unlike the "Harbour" stored in the bundle. The
    // scene taken from the content folder below keeps its spelling.
    EXPECT_EQ(host::SceneManager::GetActiveScene()->name(), "harbour");
    EXPECT_TRUE(host::GameObject::Find("Pier"));
    SResources::LoadScene("Other", LoadType::Resources);
    Frames(1);
    EXPECT_EQ(host::SceneManager::GetActiveScene()->name(), "Other");
}

TEST_F(SResourcesTest, AnAsyncSceneLoadCallsBackOnceWhenTheSceneIsActive) {
    int finished = 0;
    SSceneManager::LoadSceneAsync("Other", [&] {
        ++finished;
        EXPECT_EQ(host::SceneManager::GetActiveScene()->name(), "Other");
    });
    // More frames than the load needs, so that a repeated callback would be counted too.
    Frames(5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(log.Count("[Critical] Load Scene Async Finish: Other"), 1);
    // An unknown scene never finishes.
    SSceneManager::LoadSceneAsync("Nowhere", [&] { ++finished; });
    // The callback is the only signal here, and for an unknown scene it does not come within these
    // frames.
    Frames(5);
    EXPECT_EQ(finished, 1);
}

TEST_F(SResourcesTest, DebuggerLogsEachAssetByName) {
    // Takes the list as LoadAll returns it and writes one line for each asset.
    SResources::Debugger(SResources::LoadAll("Atlas/", LoadType::AssetBundle));
    EXPECT_TRUE(log.Contains("[Debug] obj: one"));
    EXPECT_TRUE(log.Contains("obj: two"));
}

namespace {

// A mono 16-bit WAV file of a short tone.
std::string ToneWav(int frames) {
    std::string data;
    for (int i = 0; i < frames; ++i) {
        // A square wave of 40 samples, 20 up and 20 down, which at 22050 samples a second is about
        // 551 Hz.
        const auto v = static_cast<int16_t>((i % 40 < 20) ? 6000 : -6000);
        // WAV stores numbers with the low byte first, so the bytes are written one by one and do
        // not depend on the machine's byte order.
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    // The braces build the string from single characters, so zero bytes are kept; a C string would
    // end at the first one.
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    const uint32_t rate = 22050;
    // The RIFF size counts everything after itself: 4 bytes for "WAVE", 24 for the format chunk, 8
    // for the data chunk's head, 36 in all, plus the samples. 2205 frames make 4410 bytes of
    // samples and a size of 4446. The format fields are PCM, one channel, the rate, bytes per
    // second, 2 bytes a frame and 16 bits.
    std::string wav = "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVE" + "fmt " + u32(16) +
                      u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
                      u32(static_cast<uint32_t>(data.size())) + data;
    return wav;
}

}  // namespace

TEST_F(SResourcesTest, ASoundInABundleDecodesAndPlaysThroughTheSoundManager) {
    host::AudioSystem& audio = engine.AddSubsystem<host::AudioSystem>(host::AudioMode::Null);
    // Replaces the fixture's manifest and must come before the first bundle load, when the manager
    // starts and reads it.
    Manifest(R"({"bundles": [{"name": "sounds.ld", "dependencies": []}]})");
    Write("sounds.ld", BundleWriter().Asset("pop", "AudioClip", ToneWav(2205), ".wav"));
    host::AudioSource* channel = SSoundManager::PlaySound("Sounds/pop", LoadType::AssetBundle);
    ASSERT_NE(channel, nullptr);
    ASSERT_FALSE(audio.log().empty());
    // The audio system keeps a log of its events, so the test can see what was played without
    // listening.
    EXPECT_EQ(audio.log().back().kind, host::AudioEvent::Kind::OneShot);
    EXPECT_EQ(audio.log().back().clip, "pop");
    auto clip = SResources::Load<host::AudioClip>("Sounds/pop", LoadType::AssetBundle);
    ASSERT_NE(clip, nullptr);
    // 2205 frames at 22050 a second last 0.1 s; the tolerance allows for float rounding.
    EXPECT_NEAR(clip->length(), 0.1f, 1e-4f);
}
