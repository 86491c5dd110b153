// The bundle tool against the committed content and against small folders made here: every
// bundle it writes opens and serves what the folder holds, the manifest carries the references
// between folders, the bundle manager follows them, and a second run writes the same bytes.
#include "tools/bundles/BundleBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "framework/resources/SAssetBundleManifestLoader.h"
#include "framework/resources/SResources.h"
#include "game/match/GameComponents.h"
#include "host/content/Bundle.h"
#include "host/content/Prefab.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/platform/Application.h"
#include "host/platform/TempFolder.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using gulpan_bundles::BuildOptions;
using gulpan_bundles::BundlePlan;

// Runs the bundle tool in two steps, planning and writing, and then reads the output back through
// the host's own bundle classes, so that writer and reader are tested against each other. Some
// tests use the committed content, others write a tiny content tree into a temporary folder, where
// the expected bundles and dependencies can be listed in full. The helpers write and read files,
// run the tool and open the manifest. The fixture puts back the process-wide content root, project
// settings and data path that tests change.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the tool reads it.
void Put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Writing starts only if planning succeeded, and error then holds the message of the step that
// failed.
bool Build(const fs::path& content, const fs::path& out, std::string& error) {
    std::vector<BundlePlan> plans;
    return gulpan_bundles::PlanBundles(content, BuildOptions{}, plans, error) &&
           gulpan_bundles::WriteBundles(plans, BuildOptions{}, out, error);
}

// Reads one folder level, keyed by file name, so two outputs can be compared whatever order the
// directory lists them in.
std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = ReadAll(e.path());
    return files;
}

// The manifest is an asset inside the bundle named "Windows". The result is null both when that
// bundle does not open and when the asset is of another type, so callers assert on it once.
std::shared_ptr<const host::AssetBundleManifest> ManifestIn(const fs::path& dir) {
    auto bundle = host::Bundle::LoadFromFile(dir / "Windows");
    return bundle ? std::dynamic_pointer_cast<const host::AssetBundleManifest>(
                        bundle->LoadAsset("AssetBundleManifest"))
                  : nullptr;
}

class BundleTool : public ::testing::Test {
  protected:
    // The content root is remembered before a test body can change it, since it is shared by the
    // whole process.
    BundleTool() : previousRoot_(host::Resources::ContentRoot()) {}
    ~BundleTool() override {
        // This runs before the temp member is destroyed, so the data path no longer points into
        // the folder when that goes.
        host::Application::SetPersistentDataPath({});
        host::ProjectSettings::Reset();
        host::Resources::SetContentRoot(previousRoot_);
    }
    platformtest::TempFolder temp;

  private:
    fs::path previousRoot_;
};

}  // namespace

TEST_F(BundleTool, TheContentsBundlesOpenAndServeEveryFileOfTheirFolder) {
    host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    host::ProjectSettings::Load(fs::path(GULPAN_CONTENT_DIR) / "ProjectSettings");
    Gulpan::RegisterGameComponents();
    std::string error;
    ASSERT_TRUE(Build(GULPAN_CONTENT_DIR, temp.path(), error)) << error;

    auto manifest = ManifestIn(temp.path());
    ASSERT_TRUE(manifest);
    const auto names = manifest->GetAllAssetBundles();
    for (const char* expected : {"config.ld", "excel.ld", "models.ld", "prefabs.ld", "prefabs.hole.ld",
                                 "prefabs.skins.ld", "scenes.u3d"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The map scenes place models.
    const auto sceneDeps = manifest->GetAllDependencies("scenes.u3d");
    EXPECT_NE(std::find(sceneDeps.begin(), sceneDeps.end(), "models.ld"), sceneDeps.end());

    for (const auto& name : names) {
        auto bundle = host::Bundle::LoadFromFile(temp.path() / name);
        ASSERT_TRUE(bundle) << name;
    }
    auto excel = host::Bundle::LoadFromFile(temp.path() / "excel.ld");
    ASSERT_TRUE(excel);
    for (const std::string& path : host::Resources::List("Excel")) {
        // The asset name inside the bundle has no folder: "Excel/score" has its slash at 5, so the
        // name starts at 6 and is "score".
        const std::string name = path.substr(path.find('/') + 1);
        auto text = std::dynamic_pointer_cast<const host::TextAsset>(excel->LoadAsset(name));
        ASSERT_TRUE(text) << name;
        EXPECT_EQ(text->text(), *host::Resources::LoadText(path)) << name;
    }
    auto hole = host::Bundle::LoadFromFile(temp.path() / "prefabs.hole.ld");
    ASSERT_TRUE(hole);
    // The lookup uses lower case while the prefab's path below is expected to keep the case of its
    // file name.
    auto prefab = std::dynamic_pointer_cast<const host::Prefab>(hole->LoadAsset("hole_0"));
    ASSERT_TRUE(prefab) << "Hole_0 decodes as a prefab";
    EXPECT_EQ(prefab->path(), "Hole_0");
    auto scenes = host::Bundle::LoadFromFile(temp.path() / "scenes.u3d");
    ASSERT_TRUE(scenes);
    EXPECT_TRUE(scenes->ContainsScene("City"));
    EXPECT_TRUE(scenes->ContainsScene("game"));
}

TEST_F(BundleTool, ASecondRunWritesTheSameBytes) {
    std::string error;
    ASSERT_TRUE(Build(GULPAN_CONTENT_DIR, temp.path() / "one", error)) << error;
    ASSERT_TRUE(Build(GULPAN_CONTENT_DIR, temp.path() / "two", error)) << error;
    // Over an earlier output too.
    ASSERT_TRUE(Build(GULPAN_CONTENT_DIR, temp.path() / "two", error)) << error;
    auto one = Files(temp.path() / "one"), two = Files(temp.path() / "two");
    ASSERT_FALSE(one.empty());
    ASSERT_EQ(one.size(), two.size());
    // A name missing from the second run yields an empty string here and so differs from any
    // bundle with content. Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure
    // message.
    for (const auto& [name, bytes] : one) EXPECT_TRUE(bytes == two[name]) << name << " differs";
}

TEST_F(BundleTool, ReferencesToOtherFoldersBecomeDependenciesThatTheBundleManagerLoadsFirst) {
    const fs::path content = temp.path() / "content";
    // Four strings look like references, but only two may become dependencies: Wheel and Box lie
    // in other folders, "Text/none" matches no file, and "Prefabs/Car" lies in the prefab's own
    // bundle.
    Put(content / "Resources/Prefabs/Car.json",
        R"({ "prefab": "Prefabs/Parts/Wheel", "children": [{ "name": "Body", "mesh": "Models/Box" }],
             "note": "Text/none", "own": "Prefabs/Car" })");
    Put(content / "Resources/Prefabs/Parts/Wheel.json", R"({ "name": "Wheel" })");
    Put(content / "Resources/Models/Box.glb", "glTF");
    Put(content / "Resources/Excel/score.csv", "a,b\n");
    Put(content / "Resources/Excel/README.md", "not content");
    Put(content / "Resources/top.txt", "a file with no folder has no bundle");
    std::string error;
    const fs::path out = temp.path() / "data" / "Windows";
    ASSERT_TRUE(Build(content, out, error)) << error;
    EXPECT_EQ(Files(out).size(), 5u);  // four bundles and the manifest
    auto manifest = ManifestIn(out);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllAssetBundles(),
              (std::vector<std::string>{"excel.ld", "models.ld", "prefabs.ld", "prefabs.parts.ld"}));
    EXPECT_EQ(manifest->GetDirectDependencies("prefabs.ld"),
              (std::vector<std::string>{"models.ld", "prefabs.parts.ld"}));
    EXPECT_TRUE(manifest->GetDirectDependencies("prefabs.parts.ld").empty());
    auto excel = host::Bundle::LoadFromFile(out / "excel.ld");
    ASSERT_TRUE(excel);
    // Only score.csv counts; README.md in the same folder must not become an asset.
    EXPECT_EQ(excel->assets().size(), 1u);
    EXPECT_EQ(excel->assets()[0].type, "TextAsset");

    // The framework follows the manifest the tool wrote.
    testsupport::LogCapture log;
    // The engine is declared after the log capture, so it is destroyed first and its closing
    // messages are still captured.
    host::Engine engine;
    host::Application::SetPersistentDataPath(temp.path() / "data");
    // The path is set before Instance() is first called here; the manifest is expected to be
    // loaded from there without a further call.
    NembraEngine::SAssetBundleManager::SetAssetBundlePath(out.string());
    auto* manager = NembraEngine::SAssetBundleManager::Instance();
    ASSERT_TRUE(NembraEngine::SAssetBundleManifestLoader::Instance()->IsLoaded());
    auto score =
        NembraEngine::SResources::Load<host::TextAsset>("Excel/score", NembraEngine::LoadType::AssetBundle);
    ASSERT_TRUE(score);
    EXPECT_EQ(score->text(), "a,b\n");
    // Only prefabs.ld is asked for. The two bundles it depends on must come in with it, and each
    // must record prefabs.ld as the bundle that refers to it.
    manager->LoadAssetBundle("prefabs.ld");
    ASSERT_TRUE(manager->IsLoadAssetBundle("models.ld"));
    EXPECT_EQ(manager->FindRelation("models.ld")->ReferBundleList, (std::vector<std::string>{"prefabs.ld"}));
    EXPECT_EQ(manager->FindRelation("prefabs.parts.ld")->ReferBundleList,
              (std::vector<std::string>{"prefabs.ld"}));
    // The name is given without its extension. With their only referrer gone, both dependencies
    // must be unloaded too.
    manager->UnLoadAssetBundle("prefabs");
    EXPECT_FALSE(manager->IsLoadAssetBundle("models.ld"));
    EXPECT_FALSE(manager->IsLoadAssetBundle("prefabs.parts.ld"));
}

TEST_F(BundleTool, ContentThatCannotBeBundledIsRefusedWithItsFile) {
    // One refused content tree: the files to put under Resources, and a fragment that the error
    // message must contain.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* expect;
    };
    // The first case has names that differ in both case and extension, score.csv and Score.txt,
    // yet count as one asset. The last lists no files, so its Resources folder is not created.
    const std::vector<Case> cases = {
        {"two files of one asset name",
         {{"Excel/score.csv", "x"}, {"Excel/Score.txt", "y"}},
         "would be one asset"},
        {"a prefab that is not JSON", {{"Prefabs/Bad.json", "{ nope"}}, "Bad.json: not JSON"},
        {"no resources folder", {}, "is not a folder"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own folder, case0, case1 and so on, so files of one cannot affect the
        // next.
        const fs::path content = temp.path() / ("case" + std::to_string(n++));
        fs::create_directories(content);
        for (const auto& [path, text] : c.files) Put(content / "Resources" / path, text);
        std::vector<BundlePlan> plans;
        std::string error;
        EXPECT_FALSE(gulpan_bundles::PlanBundles(content, BuildOptions{}, plans, error)) << c.what;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
}
