// The committed models under content/Resources/Models: exactly what the tool writes from
// today's score table, one per row, and each a small valid mesh that fills its row's bounds.
// Relies on the score table, tinygltf and the generator library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/tools/models/GltfRead.h"
#include "tools/models/ModelSet.h"
#include "tools/models/ScoreTable.h"

namespace {

namespace fs = std::filesystem;
using gulpan_models::KindRow;
using gulpan_models::ModelFile;
using gulpan_models_test::ReadGlb;
using gulpan_models_test::ReadModel;

// Rebuilds the models from the score table and holds them against the committed .glb files, then
// checks the committed geometry on its own. ScoreRows supplies the rows, BuildModels turns them
// into files in memory, WriteModels puts those into a TempDir, and ReadBytes fetches both sides
// back for comparison. The geometry test takes the committed bytes through ReadGlb instead. The
// tests share no state beyond these constants, and the writing tests use the folder named after
// the process.
const fs::path kModels = fs::path(GULPAN_CONTENT_DIR) / "Resources" / "Models";
const char* const kRegenerate =
    "regenerate with `cmake --build --preset release --target gulpan_models_update` and commit the result";

// Bytes as text: comparing strings keeps GCC 12's false overread warning away.
std::string ReadBytes(const fs::path& file) {
    // A file that cannot be opened yields an empty string, not an error, so callers have to check
    // for emptiness themselves.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const std::vector<unsigned char>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::vector<KindRow> ScoreRows() {
    std::vector<KindRow> rows;
    std::string error;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns rows. After a failure the caller still runs with whatever rows
    // holds.
    EXPECT_TRUE(gulpan_models::ReadScoreTable(
        (fs::path(GULPAN_CONTENT_DIR) / "Resources/Excel/score.csv").string(), rows, error))
        << error;
    return rows;
}

// Owns a path, not a folder: nothing is created here, so a test that needs the folder to exist
// makes it itself. The process id keeps parallel test processes apart, but two live instances in
// one process would share the path.
class TempDir {
  public:
    TempDir() : path_(fs::temp_directory_path() / ("gulpan_models_" + std::to_string(::getpid()))) {
        // Clears what a killed run with the same process id may have left; a path that does not
        // exist is no error.
        fs::remove_all(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

TEST(ModelSet, CommittedModelsAreByteForByteWhatTheToolWritesToday) {
    const std::vector<KindRow> rows = ScoreRows();
    ASSERT_FALSE(rows.empty());
    std::vector<ModelFile> files;
    std::string error;
    ASSERT_TRUE(gulpan_models::BuildModels(rows, files, error)) << error;
    TempDir dir;
    ASSERT_TRUE(gulpan_models::WriteModels(files, dir.path().string(), error)) << error;

    for (const KindRow& row : rows) {
        const std::string fresh = ReadBytes(dir.path() / (row.code + ".glb"));
        const std::string committed = ReadBytes(kModels / (row.code + ".glb"));
        // Two unreadable files would both read as empty and so compare equal.
        ASSERT_FALSE(fresh.empty()) << row.code;
        // The row's address minus the start of the vector gives its position, which works only
        // while the loop binds by reference and BuildModels keeps the order of the rows. The
        // second comparison ties the disk to the bytes in memory.
        EXPECT_TRUE(fresh == committed && fresh == Text(files[&row - rows.data()].bytes))
            << "Models/" << row.code << ".glb is not what the tool writes: " << kRegenerate;
    }
    // Nothing else lies in the folder: a model without a row would never be loaded.
    std::set<std::string> expected;
    for (const KindRow& row : rows) expected.insert(row.code + ".glb");
    for (const auto& entry : fs::directory_iterator(kModels)) {
        const std::string name = entry.path().filename().string();
        if (name == "README.md") continue;
        EXPECT_TRUE(expected.count(name)) << "Models/" << name << " has no row in the score table";
    }
}

TEST(ModelSet, WritingLeavesWholeFilesAndNoTemporaries) {
    std::vector<ModelFile> files{{"1001", {1, 2, 3}, 0}, {"1002", {4, 5}, 0}};
    TempDir dir;
    std::string error;
    ASSERT_TRUE(gulpan_models::WriteModels(files, dir.path().string(), error)) << error;
    // A second run replaces the files in place.
    files[0].bytes = {9};
    // 1001 shrinks from three bytes to one, so an old tail left behind by the rewrite would show
    // in the comparison.
    ASSERT_TRUE(gulpan_models::WriteModels(files, dir.path().string(), error)) << error;
    EXPECT_EQ(ReadBytes(dir.path() / "1001.glb"), std::string(1, '\x09'));
    EXPECT_EQ(ReadBytes(dir.path() / "1002.glb"), std::string("\x04\x05"));
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // A temporary left under another extension fails here, and one that ends in .glb is caught
        // by the count.
        EXPECT_EQ(entry.path().extension(), ".glb") << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

TEST(ModelSet, AFolderThatCannotBeMadeIsReported) {
    TempDir dir;
    // TempDir only names the folder, and the stream below cannot create a file without it.
    fs::create_directories(dir.path());
    // A regular file stands where a parent folder is needed, so creating Models under it fails
    // whatever the user's permissions are.
    std::ofstream(dir.path() / "file") << "x";
    std::string error;
    EXPECT_FALSE(
        gulpan_models::WriteModels({{"1001", {1}, 0}}, (dir.path() / "file" / "Models").string(), error));
    EXPECT_NE(error.find("cannot"), std::string::npos) << error;
}

TEST(ModelSet, TwoRunsGiveTheSameBytes) {
    const std::vector<KindRow> rows = ScoreRows();
    std::vector<ModelFile> a, b;
    std::string error;
    ASSERT_TRUE(gulpan_models::BuildModels(rows, a, error)) << error;
    ASSERT_TRUE(gulpan_models::BuildModels(rows, b, error)) << error;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Text(a[i].bytes), Text(b[i].bytes)) << a[i].code;
    // And a model does not depend on its neighbours in the table.
    std::vector<KindRow> reversed(rows.rbegin(), rows.rend());
    ASSERT_TRUE(gulpan_models::BuildModels(reversed, b, error)) << error;
    // The last row comes first now, so with three rows a[0] is held against b[2]. b was still full
    // from the second run when it was passed in, so this also needs BuildModels to replace the
    // contents and not append.
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].bytes == b[a.size() - 1 - i].bytes) << a[i].code;
}

TEST(ModelSet, EveryRowsModelIsALowPolyMeshThatFillsItsRadiusAndHeight) {
    // Finish in Mesh rounds coordinates to steps of 1/4096, about 0.00024, so this leaves room for
    // roughly eight steps.
    constexpr float kTol = 2e-3f;
    std::set<std::string> distinct;
    for (const KindRow& row : ScoreRows()) {
        SCOPED_TRACE("kind " + row.code);
        const std::string text = ReadBytes(kModels / (row.code + ".glb"));
        const std::vector<unsigned char> bytes(text.begin(), text.end());
        ASSERT_FALSE(bytes.empty()) << "no Models/" << row.code << ".glb: " << kRegenerate;
        distinct.insert(text);
        ReadModel m;
        std::string why;
        ASSERT_TRUE(ReadGlb(bytes, m, why)) << why;

        const std::size_t n = m.positions.size();
        // 24 is the vertex count of a single box with four corners of its own per face.
        EXPECT_GE(n, 24u);
        EXPECT_LT(n, 2000u) << "not low-poly";
        ASSERT_EQ(m.normals.size(), n);
        ASSERT_EQ(m.colors.size(), n);
        // The triangle loop reads t + 2 without a check of its own, so a partial last triangle
        // must stop the test here.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_FALSE(m.indices.empty());

        // Bounds: x is the narrow side (2 x Radius), y runs from the ground to Height, z is at
        // least as long and at most 2.5 times as long; the origin is the base centre.
        std::array<float, 3> lo = m.positions[0], hi = m.positions[0];
        for (const auto& p : m.positions) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        for (int k = 0; k < 3; ++k) {
            // Viewers may trust the stored bounds without scanning the vertices, so they have to
            // agree with the real ones.
            EXPECT_NEAR(m.accessorMin[k], lo[k], 1e-6) << "accessor min, axis " << k;
            EXPECT_NEAR(m.accessorMax[k], hi[k], 1e-6) << "accessor max, axis " << k;
        }
        EXPECT_NEAR(hi[0] - lo[0], 2 * row.radius, kTol);
        EXPECT_NEAR(lo[1], 0.0f, kTol);
        EXPECT_NEAR(hi[1], row.height, kTol);
        EXPECT_GE(hi[2] - lo[2], 2 * row.radius - kTol);
        // 2.5 times the width of 2 * radius is 5 * radius: a radius of 0.3 allows a length from
        // 0.6 to 1.5.
        EXPECT_LE(hi[2] - lo[2], 5 * row.radius + kTol);
        // Opposite extremes that cancel out mean the origin lies midway between them.
        EXPECT_NEAR(lo[0] + hi[0], 0.0f, kTol);
        EXPECT_NEAR(lo[2] + hi[2], 0.0f, kTol);

        // Faults are counted and reported once per model; an EXPECT per vertex could bury the
        // result under thousands of lines.
        int badNormals = 0, badWinding = 0, badIndex = 0, seeThrough = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const auto& v = m.normals[i];
            if (std::fabs(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) - 1.0f) > 1e-4f) ++badNormals;
            if (m.colors[i][3] != 65535) ++seeThrough;
        }
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            // Has to come before the corners are looked up, since a bad index would read outside
            // the arrays.
            if (a >= n || b >= n || c >= n) {
                ++badIndex;
                continue;
            }
            // Flat shading: the three corners share the face normal, and the corners run
            // counter-clockwise around it (glTF's front face).
            const auto &pa = m.positions[a], &pb = m.positions[b], &pc = m.positions[c];
            const float e1[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
            const float e2[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
            // Cross product of two edges: it points to the side from which the corners run
            // counter-clockwise, and its length is twice the area.
            const float x[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            const float len = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
            if (m.normals[a] != m.normals[b] || m.normals[a] != m.normals[c]) ++badNormals;
            // A sliver this thin has no dependable direction, and the division below would magnify
            // its rounding noise.
            if (len < 1e-7f) continue;
            const auto& nn = m.normals[a];
            // Divided by the length this is the cosine of the angle between winding and stored
            // normal. 0.9 allows about 25 degrees of rounding error, while a reversed triangle
            // lands near -1.
            if ((x[0] * nn[0] + x[1] * nn[1] + x[2] * nn[2]) / len < 0.9f) ++badWinding;
        }
        EXPECT_EQ(badNormals, 0);
        EXPECT_EQ(badWinding, 0);
        EXPECT_EQ(badIndex, 0);
        EXPECT_EQ(seeThrough, 0);
    }
    // The set collapses identical files, so two kinds with the same bytes leave it smaller than
    // the table.
    EXPECT_EQ(distinct.size(), ScoreRows().size()) << "two kinds share one model";
}

}  // namespace
