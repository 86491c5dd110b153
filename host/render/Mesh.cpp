/*
 * Builds the unit shapes, finishes raw geometry and connects .glb files to the resource loader.
 * Primitive() looks a shape up in a process-wide cache and calls Build() on a miss. Build()
 * appends corners through Builder without regard to winding, because Finish() at the end turns
 * triangles to agree with their normals, fills in missing attributes and computes the bounds.
 * Geometry edited after Finish() needs another call, or bounds and winding may no longer match it.
 * RegisterLoader() gives Resources two routes to FromGlb(), from bytes and from a path.
 */
#include "host/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "host/content/Resources.h"
#include "host/platform/FileRead.h"

namespace host {

namespace {

std::atomic<uint64_t> gNextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// Appends a flat quad or triangle fan helpers build on.
struct Builder {
    // Borrowed, not owned: the mesh has to outlive the builder.
    Mesh& m;
    // Positions, normals and uvs grow in step, so the returned index fits all three. Colours stay
    // empty here; Finish() fills them with white.
    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<uint32_t>(m.positions.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    // Corners go around the edge, and the shared diagonal runs from a to c. They may run either
    // way round, as Finish() corrects the winding from n.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        uint32_t i = Vertex(a, n, {0, 0}), j = Vertex(b, n, {1, 0}), k = Vertex(c, n, {1, 1}),
                 l = Vertex(d, n, {0, 1});
        Tri(i, j, k);
        Tri(i, k, l);
    }
    // A flat disc or ring in the plane y, facing up or down.
    void Annulus(float outer, float inner, float y, bool up, int segments) {
        const Vector3 n(0, up ? 1.0f : -1.0f, 0);
        for (int s = 0; s < segments; ++s) {
            // Angles start at +z and turn towards +x; with 24 segments each step is 15 degrees.
            float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
            Vector3 o0(outer * std::sin(a0), y, outer * std::cos(a0)),
                o1(outer * std::sin(a1), y, outer * std::cos(a1));
            // Maps the square around the outer circle to 0..1: with outer 0.5, x = -0.5 gives u =
            // 0 and x = 0.5 gives u = 1. A ring uses the same mapping, so its hole cuts the middle
            // out of the texture.
            auto uv = [&](Vector3 p) { return Vector2(p.x / (2 * outer) + 0.5f, p.z / (2 * outer) + 0.5f); };
            if (inner <= 0) {
                Vector3 c(0, y, 0);
                // C++ leaves the order in which these arguments are evaluated open, so the
                // vertices may be stored in another order; each returned index still belongs to
                // its own corner.
                Tri(Vertex(c, n, uv(c)), Vertex(o0, n, uv(o0)), Vertex(o1, n, uv(o1)));
            } else {
                Vector3 i0(inner * std::sin(a0), y, inner * std::cos(a0)),
                    i1(inner * std::sin(a1), y, inner * std::cos(a1));
                uint32_t a = Vertex(i0, n, uv(i0)), b = Vertex(o0, n, uv(o0)), c = Vertex(o1, n, uv(o1)),
                         d = Vertex(i1, n, uv(i1));
                Tri(a, b, c);
                Tri(a, c, d);
            }
        }
    }
};

std::shared_ptr<Mesh> Build(PrimitiveShape shape, float innerRadius) {
    auto mesh = std::make_shared<Mesh>();
    Builder b{*mesh};
    constexpr int kSegments = 24;
    switch (shape) {
        case PrimitiveShape::None:
            return nullptr;
        case PrimitiveShape::Box: {
            const float h = 0.5f;
            b.Quad({-h, 0, -h}, {h, 0, -h}, {h, 1, -h}, {-h, 1, -h}, {0, 0, -1});
            b.Quad({-h, 0, h}, {h, 0, h}, {h, 1, h}, {-h, 1, h}, {0, 0, 1});
            b.Quad({-h, 0, -h}, {-h, 0, h}, {-h, 1, h}, {-h, 1, -h}, {-1, 0, 0});
            b.Quad({h, 0, -h}, {h, 0, h}, {h, 1, h}, {h, 1, -h}, {1, 0, 0});
            b.Quad({-h, 1, -h}, {h, 1, -h}, {h, 1, h}, {-h, 1, h}, {0, 1, 0});
            b.Quad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, -1, 0});
            break;
        }
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Cone: {
            const bool cone = shape == PrimitiveShape::Cone;
            const float r = 0.5f;
            for (int s = 0; s < kSegments; ++s) {
                // am is the middle of the side, the direction its flat normal points outwards. On
                // the cone, height 1 over radius 0.5 makes that normal rise 0.5 for each 1
                // outwards.
                float a0 = 2 * kPi * s / kSegments, a1 = 2 * kPi * (s + 1) / kSegments, am = (a0 + a1) / 2;
                Vector3 p0(r * std::sin(a0), 0, r * std::cos(a0)), p1(r * std::sin(a1), 0, r * std::cos(a1));
                // Flat faces: one normal per side, tilted up on a cone.
                Vector3 n = glm::normalize(Vector3(std::sin(am), cone ? r : 0.0f, std::cos(am)));
                if (cone) {
                    b.Tri(b.Vertex(p0, n, {0, 0}), b.Vertex(p1, n, {1, 0}),
                          b.Vertex({0, 1, 0}, n, {0.5f, 1}));
                } else {
                    b.Quad(p0, p1, p1 + Vector3(0, 1, 0), p0 + Vector3(0, 1, 0), n);
                }
            }
            // The bottom cap has its own vertices, because its normal points down while the sides'
            // normals point outwards. A cone gets no top cap, as its sides meet at the apex.
            b.Annulus(r, 0, 0, false, kSegments);
            if (!cone) b.Annulus(r, 0, 1, true, kSegments);
            break;
        }
        case PrimitiveShape::Sphere: {
            const int rings = 12, sectors = 24;
            // Both loops include their upper bound, giving 13 rows of 25 vertices. The last column
            // repeats the first one's positions with u = 1 instead of 0, so the texture does not
            // run backwards across the seam.
            for (int i = 0; i <= rings; ++i) {
                float v = static_cast<float>(i) / rings, phi = v * kPi;
                for (int j = 0; j <= sectors; ++j) {
                    float u = static_cast<float>(j) / sectors, th = u * 2 * kPi;
                    Vector3 n(std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th));
                    b.Vertex(n * 0.5f, n, {u, 1 - v});
                }
            }
            for (int i = 0; i < rings; ++i) {
                for (int j = 0; j < sectors; ++j) {
                    // A row holds sectors + 1 = 25 vertices, so c lies directly below a: for i =
                    // 1, j = 2, a is 27 and c is 52.
                    uint32_t a = static_cast<uint32_t>(i * (sectors + 1) + j), c = a + sectors + 1;
                    // At a pole the whole row falls on one point, so one triangle of each cell
                    // there would have no area; the two conditions leave it out at the top and at
                    // the bottom.
                    if (i != 0) b.Tri(a, c, a + 1);
                    if (i != rings - 1) b.Tri(a + 1, c, c + 1);
                }
            }
            break;
        }
        case PrimitiveShape::Disc:
            b.Annulus(0.5f, 0, 0, true, 32);
            break;
        case PrimitiveShape::Ring:
            // The share becomes a radius: 0.8 gives a hole of radius 0.4 inside the outer 0.5.
            b.Annulus(0.5f, 0.5f * std::clamp(innerRadius, 0.0f, 0.999f), 0, true, 48);
            break;
        case PrimitiveShape::Plane:
            b.Quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
            break;
    }
    // The result can be ignored, as each index came from Vertex() and so lies inside the mesh.
    mesh->Finish(nullptr);
    return mesh;
}

}  // namespace

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    // Arvo's method: the centre moves, the extents go through the absolute matrix.
    const Vector3 c = Vector3(m * Vector4(center(), 1));
    const Vector3 e = extents();
    Vector3 r(0);
    for (int i = 0; i < 3; ++i) {
        // glm indexes by column first, so m[0][i] is row i of the x column. A quarter turn about y
        // takes extents (1, 2, 3) to (3, 2, 1).
        r[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
    }
    return {c - r, c + r};
}

Mesh::Mesh() : id_(gNextMeshId.fetch_add(1)) {}

bool Mesh::Finish(std::string* error) {
    const size_t n = positions.size();
    // Indices are checked before anything is changed, so a failed call leaves the mesh as it was.
    // The loops below rely on this check when they index positions and normals.
    for (uint32_t i : indices) {
        if (i >= n) {
            if (error) *error = "index " + std::to_string(i) + " outside " + std::to_string(n) + " vertices";
            return false;
        }
    }
    // Drops a trailing incomplete triangle: 8 indices become 6.
    indices.resize(indices.size() / 3 * 3);
    // resize() keeps the values already there, pads a short array and cuts one longer than the
    // positions. Normals must be filled before the winding loop reads them.
    normals.resize(n, Vector3(0, 1, 0));
    colors.resize(n, Vector4(1));
    uvs.resize(n, Vector2(0));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vector3 &a = positions[indices[t]], &b = positions[indices[t + 1]],
                      &c = positions[indices[t + 2]];
        const Vector3 n3 = normals[indices[t]] + normals[indices[t + 1]] + normals[indices[t + 2]];
        // The box's first quad starts (-0.5, 0, -0.5), (0.5, 0, -0.5), (0.5, 1, -0.5): the cross
        // product is (0, 0, 1) against normals of (0, 0, -1), so the last two indices swap. A
        // triangle without area gives 0 and stays as it is.
        if (glm::dot(glm::cross(b - a, c - a), n3) < 0) std::swap(indices[t + 1], indices[t + 2]);
    }
    if (n == 0) {
        bounds = {};
        return true;
    }
    bounds.min = bounds.max = positions[0];
    for (const Vector3& p : positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
    return true;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveShape shape, float innerRadius) {
    if (shape == PrimitiveShape::None) return nullptr;
    // std::clamp would let NaN through to lround(), whose result for it is unspecified, so any
    // non-finite radius becomes the default share.
    if (!std::isfinite(innerRadius)) innerRadius = 0.8f;
    innerRadius = std::clamp(innerRadius, 0.0f, 0.999f);
    // Rings differ by their hole; a thousandth is finer than any content sets.
    const int key = static_cast<int>(shape) * 10000 +
                    (shape == PrimitiveShape::Ring ? static_cast<int>(std::lround(innerRadius * 1000)) : 0);
    // A ring of 0.8 has key 6 * 10000 + 800 = 60800; the ring part stays at or below 999, so it
    // cannot run into the next shape's keys.
    static std::mutex lock;
    static std::map<int, std::shared_ptr<const Mesh>> cache;
    // Held during Build() as well, so two threads asking for the same shape get one mesh.
    std::lock_guard<std::mutex> hold(lock);
    auto& slot = cache[key];
    // The first caller's exact radius is the one built: 0.8001 and 0.8004 both round to 800 and
    // share a mesh.
    if (!slot) slot = Build(shape, innerRadius);
    return slot;
}

void Mesh::RegisterLoader() {
    // Models in bundles arrive as bytes.
    Resources::RegisterDecoder<Mesh>({".glb"},
                                     [](std::span<const uint8_t> bytes, std::string_view name,
                                        std::string* error) -> std::shared_ptr<Mesh> {
                                         std::string why;
                                         auto mesh = FromGlb(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                                             std::string(name), &why);
                                         if (!mesh && error)
                                             *error = "render: " + std::string(name) + ": " + why;
                                         return mesh;
                                     });
    Resources::RegisterLoader<Mesh>([](std::string_view path, std::string* error) -> std::shared_ptr<Mesh> {
        auto file = Resources::Resolve(path, {".glb"});
        if (!file) {
            if (error) *error = "render: no model file for '" + std::string(path) + "'";
            return nullptr;
        }
        std::string why;
        auto text = ReadWholeFile(*file, &why);
        if (!text) {
            if (error) *error = "render: " + file->string() + ": " + why;
            return nullptr;
        }
        // The file arrives as a string while FromGlb() takes bytes, hence the copy.
        std::vector<uint8_t> bytes(text->begin(), text->end());
        auto mesh = FromGlb(bytes, file->string(), &why);
        if (!mesh && error) *error = "render: " + file->string() + ": " + why;
        return mesh;
    });
}

}  // namespace host
