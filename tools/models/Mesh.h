// A low-poly model under construction: flat-coloured convex pieces (boxes, lofts, spheres, tori)
// placed through a stack of frames, then fitted to the kind's bounds and flattened into one
// triangle list with per-face normals. Works in the game's space: x right, y up, z forward.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gulpan_models {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A point of a horizontal outline (x, z).
struct P2 {
    float x = 0, z = 0;
};

// An sRGB design colour, 0xRRGGBB.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    constexpr Rgb() = default;
    constexpr Rgb(std::uint32_t hex)  // NOLINT: colours are written as hex literals
        : r(std::uint8_t(hex >> 16)), g(std::uint8_t(hex >> 8)), b(std::uint8_t(hex)) {}
    Rgb Scaled(float f) const;  // darker (f < 1) or lighter (f > 1), clamped
    Rgb Mix(Rgb other, float t) const;
};

// The flattened model: one vertex per face corner, so every face keeps its own normal.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Rgb> colors;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    Vec3 min, max;
};

class Mesh {
  public:
    Mesh();

    // Frames: every piece added is placed by the product of the pushed frames. Yaw turns +z
    // towards +x, pitch leans +y towards +z, roll leans +y towards +x (degrees).
    void Push(Vec3 offset, float yaw = 0, float pitch = 0, float roll = 0, Vec3 scale = {1, 1, 1});
    void Pop();

    // Convex solid between two outlines of the same point count; a ring of one repeated point
    // gives a cone. `stripe` colours every other side (awnings, cone bands) when set.
    void Loft(const std::vector<P2>& bottom, float y0, const std::vector<P2>& top, float y1, Rgb side,
              Rgb caps, const Rgb* stripe = nullptr, bool closed = true);
    void Box(Vec3 lo, Vec3 hi, Rgb c);
    // A box whose top face is scaled about its centre (hip roofs, tapered towers, hulls).
    void TaperBox(Vec3 lo, Vec3 hi, float topScaleX, float topScaleZ, Rgb c);
    // A vertical frustum standing on `base`; r1 = 0 gives a cone.
    void Frustum(Vec3 base, float r0, float r1, float h, int sides, Rgb c, const Rgb* stripe = nullptr);
    void Cylinder(Vec3 base, float r, float h, int sides, Rgb c) { Frustum(base, r, r, h, sides, c); }
    // A gable roof filling the box, ridge along z.
    void Gable(Vec3 lo, Vec3 hi, Rgb c);
    void Ellipsoid(Vec3 centre, Vec3 radii, int segments, int rings, Rgb c);
    void Sphere(Vec3 centre, float r, Rgb c) { Ellipsoid(centre, {r, r, r}, 8, 5, c); }
    // For small details that come in numbers (buttons, flowers, ornaments).
    void Bead(Vec3 centre, float r, Rgb c) { Ellipsoid(centre, {r, r, r}, 6, 3, c); }
    // Upper half of an ellipsoid standing on `base`.
    void Dome(Vec3 base, Vec3 radii, int segments, int rings, Rgb c, bool floor = true);
    // Once-subdivided icosahedron; `jitter` moves each corner by up to that share of the radius.
    void Ico(Vec3 centre, Vec3 radii, Rgb c, float jitter = 0, std::uint64_t seed = 0);
    void Capsule(Vec3 base, float r, float h, int sides, Rgb c);
    // A ring lying flat (axis y); faces above the tube's middle may take `top`.
    void Torus(Vec3 centre, float major, float minor, int segments, int sides, Rgb c,
               const Rgb* top = nullptr);
    // One face in the current frame; `inside` is any point behind it.
    void Face(const std::vector<Vec3>& points, Vec3 inside, Rgb c);

    // Fits the pieces to x in [-r, r], y in [0, h], z centred (the footprint keeps its
    // proportions unless it is narrower in z than 2r or longer than 5r) and flattens them. Coordinates are
    // rounded to 1/4096 so that the output does not depend on the last bits of the maths.
    MeshData Finish(float r, float h) const;

  private:
    struct Matrix {
        float m[3][4];
        Vec3 Apply(Vec3 p) const;
    };
    struct Polygon {
        std::vector<Vec3> points;
        Vec3 inside;
        Rgb color;
    };
    void AddPolygon(std::vector<Vec3> points, Vec3 inside, Rgb c);

    std::vector<Matrix> frames_;
    std::vector<Polygon> polygons_;
};

}  // namespace gulpan_models
