/*
 * Collects coloured polygons from simple solids and turns them into a fitted, flat-shaded triangle
 * mesh. The shape methods compute corners in the current frame, which Push and Pop manage as a
 * stack, and hand them to AddPolygon, which stores them already transformed. With each polygon
 * goes a point on its inner side, so shapes need not care about corner order. Finish then scales
 * the whole model to the wanted size, snaps it to a grid, drops collapsed faces, turns the rest
 * outwards and emits vertices and indices.
 */
#include "tools/models/Mesh.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tools/models/Rng.h"

namespace gulpan_models {

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
// Grid steps per unit. With a power of two, snapped values below 4096 in size are exact floats, so
// equal corners compare equal.
constexpr double kGrid = 4096.0;

std::uint8_t ClampByte(float v) {
    // Clamps before narrowing; otherwise 300 would wrap round to 44 instead of stopping at 255.
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

float Round(float v) {
    return float(std::round(double(v) * kGrid) / kGrid);
}

// Starts at +z and turns towards +x: four sides give (0, r), (r, 0), (0, -r), (-r, 0). Dome uses
// the same start and direction, which lets Capsule join the two.
std::vector<P2> Ring(float r, int sides) {
    std::vector<P2> ring;
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(sides);
        ring.push_back({r * std::sin(a), r * std::cos(a)});
    }
    return ring;
}

}  // namespace

Rgb Rgb::Scaled(float f) const {
    Rgb out;
    out.r = ClampByte(float(r) * f);
    out.g = ClampByte(float(g) * f);
    out.b = ClampByte(float(b) * f);
    return out;
}

// t = 0 gives this colour and t = 1 the other; values outside that range extrapolate until the
// byte limits stop them.
Rgb Rgb::Mix(Rgb other, float t) const {
    Rgb out;
    out.r = ClampByte(float(r) + (float(other.r) - float(r)) * t);
    out.g = ClampByte(float(g) + (float(other.g) - float(g)) * t);
    out.b = ClampByte(float(b) + (float(other.b) - float(b)) * t);
    return out;
}

Vec3 Mesh::Matrix::Apply(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Mesh::Mesh() {
    // The identity frame at the bottom of the stack must stay, since frames_.back() is read
    // without a check.
    frames_.push_back({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}});
}

// The new frame is the current one times the local one, so nested frames act from the innermost
// outwards. Within one frame a point is scaled, rolled, pitched, yawed and then moved.
void Mesh::Push(Vec3 offset, float yaw, float pitch, float roll, Vec3 scale) {
    // Local = T * Ry * Rx * Rz * S, applied to the point from the right.
    const float cy = std::cos(yaw * kDeg), sy = std::sin(yaw * kDeg);
    const float cp = std::cos(pitch * kDeg), sp = std::sin(pitch * kDeg);
    const float cr = std::cos(roll * kDeg), sr = std::sin(roll * kDeg);
    // Columns are the images of the unit axes.
    auto rotate = [&](Vec3 v) {
        // roll: +y leans towards +x
        Vec3 a{v.x * cr + v.y * sr, -v.x * sr + v.y * cr, v.z};
        // pitch: +y leans towards +z
        Vec3 b{a.x, a.y * cp - a.z * sp, a.y * sp + a.z * cp};
        // yaw: +z turns towards +x
        return Vec3{b.x * cy + b.z * sy, b.y, -b.x * sy + b.z * cy};
    };
    const Vec3 ex = rotate({scale.x, 0, 0}), ey = rotate({0, scale.y, 0}), ez = rotate({0, 0, scale.z});
    const Matrix local{
        {{ex.x, ey.x, ez.x, offset.x}, {ex.y, ey.y, ez.y, offset.y}, {ex.z, ey.z, ez.z, offset.z}}};
    // This reference is valid only until the push_back below, which may move the frames; the
    // product is therefore built in a separate matrix.
    const Matrix& cur = frames_.back();
    Matrix out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            float v = 0;
            for (int k = 0; k < 3; ++k) v += cur.m[r][k] * local.m[k][c];
            // The unwritten bottom row is 0, 0, 0, 1, so the parent's translation enters the last
            // column only.
            if (c == 3) v += cur.m[r][3];
            out.m[r][c] = v;
        }
    }
    frames_.push_back(out);
}

void Mesh::Pop() {
    assert(frames_.size() > 1);
    frames_.pop_back();
}

// Points are transformed at once, so a later Push or Pop doesn't move them. The inside point takes
// the same transform, which keeps it on the proper side even when a negative scale mirrors the
// shape.
void Mesh::AddPolygon(std::vector<Vec3> points, Vec3 inside, Rgb c) {
    const Matrix& f = frames_.back();
    for (Vec3& p : points) p = f.Apply(p);
    polygons_.push_back({std::move(points), f.Apply(inside), c});
}

void Mesh::Face(const std::vector<Vec3>& points, Vec3 inside, Rgb c) {
    AddPolygon(points, inside, c);
}

// Joins corner i of one ring to corner i of the other, so both need the same count and direction.
// A ring shrunk to a point is fine: Finish turns its quads into triangles and drops its cap.
void Mesh::Loft(const std::vector<P2>& bottom, float y0, const std::vector<P2>& top, float y1, Rgb side,
                Rgb caps, const Rgb* stripe, bool closed) {
    assert(bottom.size() == top.size() && bottom.size() >= 3);
    const std::size_t n = bottom.size();
    Vec3 inside{};
    for (std::size_t i = 0; i < n; ++i) {
        inside = inside + Vec3{bottom[i].x + top[i].x, y0 + y1, bottom[i].z + top[i].z};
    }
    // Each pass added one corner of both rings, hence 2n; the height comes out halfway between y0
    // and y1.
    inside = inside * (1.0f / float(2 * n));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        // Stripes take the odd sides. With an odd side count the last side and side 0 are
        // neighbours that both keep the plain colour.
        const Rgb c = (stripe && i % 2 == 1) ? *stripe : side;
        AddPolygon({{bottom[i].x, y0, bottom[i].z},
                    {bottom[j].x, y0, bottom[j].z},
                    {top[j].x, y1, top[j].z},
                    {top[i].x, y1, top[i].z}},
                   inside, c);
    }
    if (!closed) return;
    std::vector<Vec3> lo, hi;
    for (std::size_t i = 0; i < n; ++i) {
        lo.push_back({bottom[i].x, y0, bottom[i].z});
        hi.push_back({top[i].x, y1, top[i].z});
    }
    AddPolygon(std::move(lo), inside, caps);
    AddPolygon(std::move(hi), inside, caps);
}

void Mesh::Box(Vec3 lo, Vec3 hi, Rgb c) {
    TaperBox(lo, hi, 1, 1, c);
}

// The top shrinks about the box's centre: x from 0 to 4 with a scale of 0.5 gives a top from 1 to
// 3. A scale of 0 on one axis makes a ridge, on both a point.
void Mesh::TaperBox(Vec3 lo, Vec3 hi, float topScaleX, float topScaleZ, Rgb c) {
    const float cx = (lo.x + hi.x) / 2, cz = (lo.z + hi.z) / 2;
    const float hx = (hi.x - lo.x) / 2, hz = (hi.z - lo.z) / 2;
    const float tx = hx * topScaleX, tz = hz * topScaleZ;
    Loft({{cx - hx, cz - hz}, {cx + hx, cz - hz}, {cx + hx, cz + hz}, {cx - hx, cz + hz}}, lo.y,
         {{cx - tx, cz - tz}, {cx + tx, cz - tz}, {cx + tx, cz + tz}, {cx - tx, cz + tz}}, hi.y, c, c);
}

void Mesh::Frustum(Vec3 base, float r0, float r1, float h, int sides, Rgb c, const Rgb* stripe) {
    std::vector<P2> b = Ring(r0, sides), t = Ring(r1, sides);
    for (P2& p : b) p = {p.x + base.x, p.z + base.z};
    for (P2& p : t) p = {p.x + base.x, p.z + base.z};
    Loft(b, base.y, t, base.y + h, c, c, stripe);
}

void Mesh::Gable(Vec3 lo, Vec3 hi, Rgb c) {
    const float mx = (lo.x + hi.x) / 2;
    // A third of the way up is the centroid of the gable triangle, so the point lies within the
    // prism. The ridge runs along z.
    const Vec3 inside{mx, lo.y + (hi.y - lo.y) / 3, (lo.z + hi.z) / 2};
    // Two slopes, two gable ends, the floor.
    AddPolygon({{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {mx, hi.y, hi.z}, {mx, hi.y, lo.z}}, inside, c);
    AddPolygon({{hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {mx, hi.y, hi.z}, {mx, hi.y, lo.z}}, inside, c);
    AddPolygon({{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {mx, hi.y, lo.z}}, inside, c);
    AddPolygon({{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {mx, hi.y, hi.z}}, inside, c);
    AddPolygon({{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}, inside, c);
}

// Ring 0 is the top pole and the last ring the bottom one. Eight segments and four rings give 16
// triangles at the poles and 16 quads between them.
void Mesh::Ellipsoid(Vec3 centre, Vec3 radii, int segments, int rings, Rgb c) {
    const float pi = std::numbers::pi_v<float>;
    auto point = [&](int ring, int seg) {
        const float v = pi * float(ring) / float(rings);
        const float u = 2 * pi * float(seg) / float(segments);
        return Vec3{centre.x + radii.x * std::sin(v) * std::sin(u), centre.y + radii.y * std::cos(v),
                    centre.z + radii.z * std::sin(v) * std::cos(u)};
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            std::vector<Vec3> f{point(r, s), point(r + 1, s), point(r + 1, s + 1), point(r, s + 1)};
            // At a pole two corners of the quad are the same point, so one goes. The second erase
            // relies on indices 1 and 2 being the lower corners. It takes at least two rings, as
            // one ring would lose both and leave a line.
            if (r == 0) f.erase(f.begin() + 3);
            if (r == rings - 1) f.erase(f.begin() + 1);
            AddPolygon(std::move(f), centre, c);
        }
    }
}

void Mesh::Dome(Vec3 base, Vec3 radii, int segments, int rings, Rgb c, bool floor) {
    const float pi = std::numbers::pi_v<float>;
    auto point = [&](int ring, int seg) {
        // Only a quarter turn, so the last ring lies at the height of the base.
        const float v = 0.5f * pi * float(ring) / float(rings);
        const float u = 2 * pi * float(seg) / float(segments);
        return Vec3{base.x + radii.x * std::sin(v) * std::sin(u), base.y + radii.y * std::cos(v),
                    base.z + radii.z * std::sin(v) * std::cos(u)};
    };
    // Raised off the base plane so that the floor has a clear inner side; a point level with it
    // could not tell up from down.
    const Vec3 inside{base.x, base.y + radii.y * 0.3f, base.z};
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            std::vector<Vec3> f{point(r, s), point(r + 1, s), point(r + 1, s + 1), point(r, s + 1)};
            if (r == 0) f.erase(f.begin() + 3);
            AddPolygon(std::move(f), inside, c);
        }
    }
    if (!floor) return;
    std::vector<Vec3> ring;
    for (int s = 0; s < segments; ++s) ring.push_back(point(rings, s));
    AddPolygon(std::move(ring), inside, c);
}

// Splits each of the 20 faces of an icosahedron into four, giving 80 triangles on 42 shared
// vertices: 12 corners and 30 edge midpoints.
void Mesh::Ico(Vec3 centre, Vec3 radii, Rgb c, float jitter, std::uint64_t seed) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vec3> v{{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const std::vector<std::array<int, 3>> faces{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                                {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                                {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    auto unit = [](Vec3 p) { return p * (1.0f / std::sqrt(Dot(p, p))); };
    for (Vec3& p : v) p = unit(p);
    // Midpoints shared between neighbouring faces, so that jitter keeps the surface closed.
    std::vector<std::array<int, 3>> tris;
    std::vector<std::pair<std::pair<int, int>, int>> mids;
    auto mid = [&](int a, int b) {
        // The smaller index goes first, so both faces at an edge find the same midpoint whichever
        // way they walk it.
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        for (const auto& m : mids) {
            if (m.first == key) return m.second;
        }
        v.push_back(unit((v[std::size_t(a)] + v[std::size_t(b)]) * 0.5f));
        mids.push_back({key, int(v.size() - 1)});
        return int(v.size() - 1);
    };
    for (const auto& f : faces) {
        const int a = mid(f[0], f[1]), b = mid(f[1], f[2]), d = mid(f[2], f[0]);
        tris.push_back({f[0], a, d});
        tris.push_back({f[1], b, a});
        tris.push_back({f[2], d, b});
        tris.push_back({a, b, d});
    }
    Rng rng(seed);
    for (Vec3& p : v) {
        // One factor per vertex moves it along its line from the centre; a draw of 0 gives 1 -
        // jitter, 0.5 gives 1. Draws follow vertex order, so reordering the vertices changes the
        // shape a seed yields.
        const float k = 1.0f + jitter * (rng.Unit() * 2.0f - 1.0f);
        p = {centre.x + p.x * radii.x * k, centre.y + p.y * radii.y * k, centre.z + p.z * radii.z * k};
    }
    for (const auto& tri : tris) {
        AddPolygon({v[std::size_t(tri[0])], v[std::size_t(tri[1])], v[std::size_t(tri[2])]}, centre, c);
    }
}

void Mesh::Capsule(Vec3 base, float r, float h, int sides, Rgb c) {
    // One closed surface: a tube between two open domes.
    const float mid = std::max(h - 2 * r, 0.001f);
    std::vector<P2> ring = Ring(r, sides);
    for (P2& p : ring) p = {p.x + base.x, p.z + base.z};
    Loft(ring, base.y + r, ring, base.y + r + mid, c, c, nullptr, false);
    Dome({base.x, base.y + r + mid, base.z}, {r, r, r}, sides, 2, c, false);
    // A pitch of 180 degrees turns the dome upside down and also mirrors z. With an even number of
    // sides its rim still lands on the tube's corners.
    Push({base.x, base.y + r, base.z}, 0, 180, 0);
    Dome({0, 0, 0}, {r, r, r}, sides, 2, c, false);
    Pop();
}

void Mesh::Torus(Vec3 centre, float major, float minor, int segments, int sides, Rgb c, const Rgb* top) {
    const float pi = std::numbers::pi_v<float>;
    auto point = [&](int seg, int side) {
        const float u = 2 * pi * float(seg) / float(segments);
        const float w = 2 * pi * float(side) / float(sides);
        const float rr = major + minor * std::cos(w);
        return Vec3{centre.x + rr * std::sin(u), centre.y + minor * std::sin(w), centre.z + rr * std::cos(u)};
    };
    for (int s = 0; s < segments; ++s) {
        const float um = 2 * pi * (float(s) + 0.5f) / float(segments);
        // The inside point is the middle of the tube at this segment. The centre of the hole would
        // not do, as faces on the inner half look towards it.
        const Vec3 tube{centre.x + major * std::sin(um), centre.y, centre.z + major * std::cos(um)};
        for (int k = 0; k < sides; ++k) {
            const float wm = 2 * pi * (float(k) + 0.5f) / float(sides);
            // Tests the middle of the face. With five sides one face points straight inwards,
            // where the sine is nearly 0; the margin keeps it out of the top colour.
            const Rgb col = (top && std::sin(wm) > 0.1f) ? *top : c;
            AddPolygon({point(s, k), point(s + 1, k), point(s + 1, k + 1), point(s, k + 1)}, tube, col);
        }
    }
}

// Makes the model 2r wide and h tall, standing on y = 0 and centred in x and z. It leaves the
// stored polygons alone, so it can be called again with another size.
MeshData Mesh::Finish(float r, float h) const {
    if (polygons_.empty()) throw std::runtime_error("model has no faces");
    Vec3 lo = polygons_[0].points[0], hi = lo;
    for (const Polygon& p : polygons_) {
        for (Vec3 q : p.points) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
        }
    }
    const float w = hi.x - lo.x, d = hi.z - lo.z, t = hi.y - lo.y;
    if (w <= 0 || d <= 0 || t <= 0) throw std::runtime_error("model is flat");
    const float sx = 2 * r / w, sy = h / t;
    // Long things stay within 2.5 times their narrow side, as the score table expects.
    const float sz = std::clamp(sx, 2 * r / d, 5 * r / d);
    const Vec3 c{(lo.x + hi.x) / 2, lo.y, (lo.z + hi.z) / 2};
    auto fit = [&](Vec3 p) { return Vec3{(p.x - c.x) * sx, (p.y - c.y) * sy, (p.z - c.z) * sz}; };
    auto snap = [](Vec3 p) { return Vec3{Round(p.x), Round(p.y), Round(p.z)}; };

    MeshData out;
    for (const Polygon& poly : polygons_) {
        std::vector<Vec3> pts;
        for (Vec3 q : poly.points) {
            const Vec3 s = snap(fit(q));
            // Snapping can merge neighbouring corners; repeats would add empty triangles. The loop
            // after this does the same where the outline closes.
            if (pts.empty() || Dot(s - pts.back(), s - pts.back()) > 0) pts.push_back(s);
        }
        while (pts.size() > 1 && Dot(pts.front() - pts.back(), pts.front() - pts.back()) == 0) pts.pop_back();
        if (pts.size() < 3) continue;
        // Newell's normal: robust for the slightly bent quads that the snapping leaves.
        Vec3 n{}, centroid{};
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
            n = n + Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
            centroid = centroid + a;
        }
        centroid = centroid * (1.0f / float(pts.size()));
        const float len = std::sqrt(Dot(n, n));
        // `len` is twice the area. A right triangle with legs of one grid step has about 6e-8 and
        // is dropped, which also avoids dividing by almost nothing.
        if (len < 1e-7f) continue;
        n = n * (1.0f / len);
        // The normal should point from the inside point to the face. If not, order and normal are
        // flipped together, because WriteGlb relies on their agreement.
        if (Dot(n, centroid - fit(poly.inside)) < 0) {
            std::reverse(pts.begin(), pts.end());
            n = n * -1.0f;
        }
        // Each polygon gets its own vertices, since a shared corner could hold only one normal and
        // the edges would no longer look hard.
        const auto first = std::uint32_t(out.positions.size());
        for (Vec3 p : pts) {
            out.positions.push_back(p);
            out.normals.push_back(n);
            out.colors.push_back(poly.color);
        }
        // A fan from the first corner: a quad gives 0, 1, 2 and 0, 2, 3. This suits convex
        // outlines.
        for (std::uint32_t i = 1; i + 1 < pts.size(); ++i) {
            out.indices.insert(out.indices.end(), {first, first + i, first + i + 1});
        }
    }
    // Measured again after snapping and dropping faces, so the bounds match the stored positions
    // exactly. If no face was left, at() throws.
    out.min = out.max = out.positions.at(0);
    for (Vec3 p : out.positions) {
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y), std::min(out.min.z, p.z)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y), std::max(out.max.z, p.z)};
    }
    return out;
}

}  // namespace gulpan_models
