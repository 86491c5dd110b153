// Meshes: triangle lists with normals, vertex colours and texture coordinates, from the
// models' glTF binary files or built in code for the renderer's unit primitives. A mesh is an
// immutable shared asset ("Models/3011" through Resources::Load<Mesh>); the renderer keeps
// its GPU copy. Relies on tinygltf for reading (Gltf.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/content/Asset.h"
#include "host/core/Math.h"
#include "host/render/MeshRenderer.h"

namespace host {

struct Bounds {
    Vector3 min{0, 0, 0}, max{0, 0, 0};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    // The box around this one carried by a matrix.
    Bounds Transformed(const Matrix4x4& m) const;
};

class Mesh : public Asset {
  public:
    Mesh();
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector4> colors;  // in display (sRGB) values, white where the source had none
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;  // triangles; front faces wind so that (b-a) x (c-a) points out
    Bounds bounds;

    // Unique for the process: renderers key their GPU copies by it.
    uint64_t id() const { return id_; }
    size_t triangleCount() const { return indices.size() / 3; }

    // Fills missing attributes, fixes each triangle's winding against its normals and
    // computes the bounds; false when an index points outside the vertices.
    bool Finish(std::string* error);

    // A glTF 2.0 binary: every triangle primitive of every mesh node, with the base colour
    // factor of its material multiplied into the vertex colours. The models' files mirror x
    // (glTF is right-handed); reading mirrors it back.
    static std::shared_ptr<Mesh> FromGlb(const std::vector<uint8_t>& bytes, const std::string& name,
                                         std::string* error);
    // The shared unit primitive of a shape (a ring by its inner radius share); nullptr for None.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveShape shape, float innerRadius = 0.8f);
    // Lets Resources::Load<Mesh> read "Models/..." .glb files.
    static void RegisterLoader();

  private:
    uint64_t id_;
};

}  // namespace host
