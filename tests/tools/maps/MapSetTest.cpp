// The committed scenes and prefabs are exactly what the map tool writes today, the tool writes
// the same bytes every run, and it refuses a map whose kinds and theme disagree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/maps/MapScene.h"
#include "tools/maps/MapSet.h"
#include "tools/maps/Themes.h"

namespace {

namespace fs = std::filesystem;
using gulpan_maps::OutputFile;

// Runs BuildAll, WriteAll and BuildScene and judges the output by its bytes. BuildToday makes the
// whole file set in memory from the content directory; the tests then hold it against the
// committed files or a second build, and anything written to disk goes into a TempDir. The last
// two tests pass BuildScene a map row and a box table filled from the city theme's quotas, so they
// don't depend on the content tables. The tool's calls return false on failure and leave the
// reason in the error string, which the tests print or search.
const char* const kRegenerate =
    "regenerate with `cmake --build --preset release --target gulpan_maps_update` and commit the result";

// Binary mode keeps line endings as they are on disk. A file that can't be opened reads as an
// empty string, so a missing file shows up as a difference in content.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id in the name keeps test processes that run at the same time apart. Within one
// process the path is the same each time, so two live at once would delete each other's files. The
// constructor clears the path but doesn't create it; that is left to WriteAll.
class TempDir {
  public:
    TempDir() : path_(fs::temp_directory_path() / ("gulpan_maps_" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Uses EXPECT because a gtest ASSERT can't be used in a function that returns a value. After a
// failed build the test goes on with whatever was filled in.
std::vector<OutputFile> BuildToday() {
    std::vector<OutputFile> files;
    std::string error;
    EXPECT_TRUE(gulpan_maps::BuildAll(GULPAN_CONTENT_DIR, {}, files, error)) << error;
    return files;
}

TEST(MapSet, CommittedScenesAndPrefabsAreByteForByteWhatTheToolWritesToday) {
    const std::vector<OutputFile> files = BuildToday();
    ASSERT_FALSE(files.empty());
    TempDir dir;
    std::string error;
    ASSERT_TRUE(gulpan_maps::WriteAll(files, dir.path().string(), error)) << error;
    std::set<std::string> written;
    for (const OutputFile& f : files) {
        written.insert(f.path);
        const std::string fresh = ReadBytes(dir.path() / f.path);
        ASSERT_EQ(fresh, f.text) << f.path;
        // Comparing with == inside EXPECT_TRUE prints the path and the command to run in place of
        // two whole files, and the loop goes on to name each file that differs.
        EXPECT_TRUE(fresh == ReadBytes(fs::path(GULPAN_CONTENT_DIR) / f.path))
            << f.path << " differs: " << kRegenerate;
    }
    for (const char* must :
         {"Scenes/City.json", "Resources/Prefabs/Hole/Hole_0.json", "Resources/Prefabs/PlayerInfo.json",
          "Resources/Prefabs/SceneCanvas.json", "Resources/Prefabs/Skins/Skin_0.json",
          "Resources/Prefabs/Skins/Skin_31.json", "Resources/Effect/tx/hole_0_jiasu_tx.json"})
        EXPECT_TRUE(written.count(must)) << must;
    // Nothing stale lies beside them in the folders the tool owns, except the screens' own
    // prefabs, made by hand where their code loads them.
    for (const char* handMade : {"Resources/Prefabs/FlapText.json"}) written.insert(handMade);
    // The reverse check: the loop above catches changed or missing files, this one catches files
    // the tool doesn't write. generic_string gives forward slashes, as in the paths held in the
    // set.
    for (const char* folder : {"Resources/Prefabs", "Resources/Effect"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(GULPAN_CONTENT_DIR) / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string rel = fs::relative(entry.path(), GULPAN_CONTENT_DIR).generic_string();
            EXPECT_TRUE(written.count(rel)) << rel << " is not written by the tool";
        }
    }
}

TEST(MapSet, TwoRunsWriteTheSameBytes) {
    const std::vector<OutputFile> a = BuildToday(), b = BuildToday();
    ASSERT_EQ(a.size(), b.size());
    // Files are paired by index, so the order of the output has to repeat as well as the contents.
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].path, b[i].path);
        EXPECT_TRUE(a[i].text == b[i].text) << a[i].path;
    }
}

TEST(MapSet, WritingLeavesWholeFilesAndNoTemporaries) {
    TempDir dir;
    std::string error;
    std::vector<OutputFile> files{{"Scenes/A.json", "{}\n"}, {"Resources/Prefabs/B.json", "[]\n"}};
    ASSERT_TRUE(gulpan_maps::WriteAll(files, dir.path().string(), error)) << error;
    // The second WriteAll runs over files that already exist: one with new text, one unchanged.
    files[0].text = "{\"x\":1}\n";
    ASSERT_TRUE(gulpan_maps::WriteAll(files, dir.path().string(), error)) << error;
    EXPECT_EQ(ReadBytes(dir.path() / "Scenes/A.json"), "{\"x\":1}\n");
    EXPECT_EQ(ReadBytes(dir.path() / "Resources/Prefabs/B.json"), "[]\n");
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    // A folder that cannot be made is reported.
    std::ofstream(dir.path() / "file") << "x";
    // "file" is a regular file by now, closed at the end of the statement above, so no folder can
    // be made beneath it.
    EXPECT_FALSE(gulpan_maps::WriteAll({{"file/Scenes/A.json", "{}"}}, dir.path().string(), error));
    EXPECT_NE(error.find("cannot"), std::string::npos) << error;
}

TEST(MapSet, AMapIsRefusedWhenItsKindsAndItsThemeDisagree) {
    gulpan_maps::MapRow city;
    city.scene = "City";
    city.theme = "city";
    city.halfX = city.halfZ = 124.5;
    city.seed = 1;
    std::map<std::string, gulpan_maps::Box> boxes;
    // One box for each quota code, so the kinds match the theme until a case below adds or removes
    // one.
    for (const auto& q : gulpan_maps::CityTheme().quotas) boxes[q.code] = {0, 0.5, 0, 1, 1, 1};
    gulpan_maps::Json doc;
    std::string error;

    auto extra = boxes;
    extra["1999"] = {0, 0.5, 0, 1, 1, 1};
    EXPECT_FALSE(gulpan_maps::BuildScene(city, extra, doc, error));
    EXPECT_NE(error.find("1999"), std::string::npos) << "a new kind must be given its place: " << error;

    auto fewer = boxes;
    fewer.erase("3011");
    EXPECT_FALSE(gulpan_maps::BuildScene(city, fewer, doc, error));
    EXPECT_NE(error.find("3011"), std::string::npos) << error;

    gulpan_maps::MapRow island = city;
    island.theme = "nowhere";
    EXPECT_FALSE(gulpan_maps::BuildScene(island, boxes, doc, error));
    EXPECT_NE(error.find("nowhere"), std::string::npos) << error;

    // A map too small for the city's blocks is refused, not squeezed.
    gulpan_maps::MapRow small = city;
    small.halfX = small.halfZ = 30;
    EXPECT_FALSE(gulpan_maps::BuildScene(small, boxes, doc, error));
}

TEST(MapSet, TheSeedChangesTheCityAndTheSameSeedGivesItBack) {
    gulpan_maps::MapRow city;
    city.scene = "City";
    city.theme = "city";
    city.halfX = city.halfZ = 124.5;
    std::map<std::string, gulpan_maps::Box> boxes;
    // A box is its centre, then its size: 1.2 wide, 1 high, 1.6 long, with its base at 0.5 - 1/2 =
    // 0.
    for (const auto& q : gulpan_maps::CityTheme().quotas) boxes[q.code] = {0, 0.5, 0, 1.2, 1, 1.6};
    gulpan_maps::Json a, b, c;
    std::string error;
    city.seed = 7;
    ASSERT_TRUE(gulpan_maps::BuildScene(city, boxes, a, error)) << error;
    ASSERT_TRUE(gulpan_maps::BuildScene(city, boxes, b, error)) << error;
    // Only the seed changes here, so a difference in the third document can come from nothing
    // else.
    city.seed = 8;
    ASSERT_TRUE(gulpan_maps::BuildScene(city, boxes, c, error)) << error;
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_NE(a.dump(), c.dump());
}

}  // namespace
