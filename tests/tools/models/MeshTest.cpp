// Building a model from pieces: frames turn the way the game's space does, faces point away
// from the inside whatever order their corners come in, and the fit makes the bounds exact.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/models/Mesh.h"

namespace {

using gulpan_models::Mesh;
using gulpan_models::MeshData;
using gulpan_models::Rgb;
using gulpan_models::Vec3;

constexpr Rgb kBody = 0x808080;
constexpr Rgb kMarker = 0xFF0000;

// The centre of the vertices of one colour.
Vec3 CentreOf(const MeshData& d, Rgb c) {
    Vec3 sum{};
    int n = 0;
    for (std::size_t i = 0; i < d.positions.size(); ++i) {
        if (d.colors[i].r == c.r && d.colors[i].g == c.g && d.colors[i].b == c.b) {
            sum = sum + d.positions[i];
            ++n;
        }
    }
    EXPECT_GT(n, 0);
    return sum * (1.0f / float(n));
}

// Every triangle runs counter-clockwise around its normal, and its normal points away from
// the point given (the inside of a convex model).
void ExpectOutward(const MeshData& d, Vec3 inside) {
    for (std::size_t t = 0; t < d.indices.size(); t += 3) {
        const Vec3 a = d.positions[d.indices[t]], b = d.positions[d.indices[t + 1]],
                   c = d.positions[d.indices[t + 2]];
        const Vec3 n = d.normals[d.indices[t]];
        const Vec3 x = Cross(b - a, c - a);
        EXPECT_GT(Dot(x, n), 0.0f) << "triangle " << t / 3;
        EXPECT_GT(Dot(n, (a + b + c) * (1.0f / 3) - inside), 0.0f) << "triangle " << t / 3;
        EXPECT_NEAR(Dot(n, n), 1.0f, 1e-5f);
    }
}

TEST(Mesh, ABoxIsTwelveOutwardTrianglesOnTwentyFourCorners) {
    Mesh m;
    m.Box({-1, 0, -1}, {1, 2, 1}, kBody);
    const MeshData d = m.Finish(1, 2);
    EXPECT_EQ(d.positions.size(), 24u);
    EXPECT_EQ(d.indices.size(), 36u);
    ExpectOutward(d, {0, 1, 0});
}

TEST(Mesh, FacesPointAwayFromTheInsideWhicheverWayTheirCornersRun) {
    for (bool reversed : {false, true}) {
        Mesh m;
        std::vector<Vec3> quad{{-1, 0, 1}, {1, 0, 1}, {1, 1, 1}, {-1, 1, 1}};
        if (reversed) std::swap(quad[1], quad[3]);
        m.Face(quad, {0, 0.5f, 0}, kBody);
        m.Box({-1, 0, -1}, {1, 1, 0.5f}, kMarker);
        const MeshData d = m.Finish(1, 1);
        // The quad is the first face written: its normal is +z.
        EXPECT_NEAR(d.normals[0].z, 1.0f, 1e-6f) << (reversed ? "reversed" : "as given");
        const Vec3 x = Cross(d.positions[d.indices[1]] - d.positions[d.indices[0]],
                             d.positions[d.indices[2]] - d.positions[d.indices[0]]);
        EXPECT_GT(x.z, 0.0f);
    }
}

TEST(Mesh, RoundPiecesAreOutwardAllRound) {
    // Each piece fitted to x in [-1, 1], y in [0, 2]: its centre is (0, 1, 0).
    struct Case {
        const char* what;
        void (*add)(Mesh&);
    };
    const Case cases[] = {
        {"frustum",
         [](Mesh& m) {
             m.Frustum({0, 0, 0}, 1, 0.5f, 2, 8, kBody);
         }},
        {"cone",
         [](Mesh& m) {
             m.Frustum({0, 0, 0}, 1, 0, 2, 8, kBody);
         }},
        {"ellipsoid",
         [](Mesh& m) {
             m.Ellipsoid({0, 1, 0}, {1, 1, 1}, 8, 5, kBody);
         }},
        {"jittered ico",
         [](Mesh& m) {
             m.Ico({0, 1, 0}, {1, 1, 1}, kBody, 0.1f, 42);
         }},
        {"capsule",
         [](Mesh& m) {
             m.Capsule({0, 0, 0}, 1, 4, 8, kBody);
         }},
        {"torus",
         [](Mesh& m) {
             m.Torus({0, 1, 0}, 3, 1, 12, 6, kBody);
         }},
        {"gable",
         [](Mesh& m) {
             m.Gable({-1, 0, -1}, {1, 2, 1}, kBody);
         }},
        {"taper box",
         [](Mesh& m) {
             m.TaperBox({-1, 0, -1}, {1, 2, 1}, 0.5f, 0.2f, kBody);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh m;
        c.add(m);
        const MeshData d = m.Finish(1, 2);
        if (std::string(c.what) == "torus") {
            // Outward from the tube, not from the hole in the middle.
            for (std::size_t i = 0; i < d.positions.size(); ++i) {
                const Vec3 p = d.positions[i];
                const float ring = std::sqrt(p.x * p.x + p.z * p.z);
                const Vec3 tube = Vec3{p.x / ring * 0.75f, 1, p.z / ring * 0.75f};
                EXPECT_GT(Dot(d.normals[i], p - tube), 0.0f);
            }
            continue;
        }
        ExpectOutward(d, {0, 1, 0});
    }
}

TEST(Mesh, FramesTurnAsTheGameSpaceDoes) {
    struct Case {
        const char* what;
        float yaw, pitch, roll;
        Vec3 expect;  // where a marker on the local axis ends up, as a direction
        Vec3 local;
    };
    const Case cases[] = {
        {"yaw turns +z towards +x", 90, 0, 0, {1, 0, 0}, {0, 0, 4}},
        {"pitch leans +y towards +z", 0, 90, 0, {0, 0, 1}, {0, 4, 0}},
        {"roll leans +y towards +x", 0, 0, 90, {1, 0, 0}, {0, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh m;
        m.Box({-1, 4, -1}, {1, 6, 1}, kBody);  // keeps the marker's drop above the ground
        m.Push({0, 5, 0}, c.yaw, c.pitch, c.roll);
        m.Box(c.local + Vec3{-0.1f, -0.1f, -0.1f}, c.local + Vec3{0.1f, 0.1f, 0.1f}, kMarker);
        m.Pop();
        const MeshData d = m.Finish(1, 1);
        const Vec3 dir = CentreOf(d, kMarker) - CentreOf(d, kBody);
        const float len = std::sqrt(Dot(dir, dir));
        EXPECT_GT(Dot(dir, c.expect) / len, 0.99f);
    }
}

TEST(Mesh, FinishPutsTheOriginAtTheBaseCentreAndFitsTheSize) {
    Mesh m;
    m.Box({3, 1, 5}, {5, 2, 9}, kBody);  // 2 wide, 1 high, 4 long, off centre
    const MeshData d = m.Finish(0.5f, 3);
    EXPECT_FLOAT_EQ(d.min.x, -0.5f);
    EXPECT_FLOAT_EQ(d.max.x, 0.5f);
    EXPECT_FLOAT_EQ(d.min.y, 0.0f);
    EXPECT_FLOAT_EQ(d.max.y, 3.0f);
    // The footprint keeps its proportions.
    EXPECT_FLOAT_EQ(d.min.z, -1.0f);
    EXPECT_FLOAT_EQ(d.max.z, 1.0f);
}

TEST(Mesh, FootprintsStayBetweenOneAndTwoAndAHalfTimesTheNarrowSide) {
    struct Case {
        float length;  // the piece's z length for an x width of 2
        float expectHalfZ;
    };
    for (const Case c : {Case{1, 1}, Case{10, 2.5f}, Case{4, 2}}) {
        Mesh m;
        m.Box({-1, 0, -c.length / 2}, {1, 1, c.length / 2}, kBody);
        const MeshData d = m.Finish(1, 1);
        EXPECT_FLOAT_EQ(d.max.z, c.expectHalfZ) << "length " << c.length;
        EXPECT_FLOAT_EQ(d.min.z, -c.expectHalfZ) << "length " << c.length;
    }
}

TEST(Mesh, CoordinatesLieOnAFixedGrid) {
    Mesh m;
    m.Frustum({0.1234567f, 0, 0.7654321f}, 0.333333f, 0.1f, 1.1f, 7, kBody);
    const MeshData d = m.Finish(0.37f, 1.3f);
    for (const Vec3& p : d.positions) {
        for (float v : {p.x, p.y, p.z}) EXPECT_EQ(double(v) * 4096.0, std::round(double(v) * 4096.0));
    }
}

TEST(Mesh, AnEmptyOrFlatModelIsRefused) {
    Mesh empty;
    EXPECT_THROW(empty.Finish(1, 1), std::runtime_error);
    Mesh flat;
    flat.Face({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {0, -1, 0}, kBody);
    EXPECT_THROW(flat.Finish(1, 1), std::runtime_error);
}

}  // namespace
