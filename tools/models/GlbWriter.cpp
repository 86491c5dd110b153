/*
 * Packs a built mesh into a single glTF buffer and has tinygltf serialise it as GLB bytes in
 * memory. WriteGlb first flattens the mesh into float and 16-bit arrays, converting handedness and
 * colour space on the way, then appends them to the buffer. The returned offsets become buffer
 * views, the views become accessors, and the primitive refers to those accessors by index. Since
 * glTF links its parts by array position, the order of the push_back calls decides which indices
 * are right.
 */
#include "tools/models/GlbWriter.h"

#include <tiny_gltf.h>
#include <cmath>
#include <cstring>
#include <sstream>

namespace gulpan_models {

namespace {

// glTF vertex colours are linear; the design colours are sRGB.
std::uint16_t Linear(std::uint8_t srgb) {
    const double c = double(srgb) / 255.0;
    // The sRGB curve is a straight line near black and a power above it. Byte 10 (0.0392) is the
    // last on the straight part and gives 199; byte 128 becomes about 0.216, stored as about
    // 14146.
    const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    return std::uint16_t(std::lround(l * 65535.0));
}

// T must be a plain type, because its bytes are copied as they lie in memory. Padding goes in
// before the offset is taken, so the array starts on a multiple of 4, as glTF requires of vertex
// attributes.
template <typename T>
std::size_t Append(std::vector<unsigned char>& buffer, const std::vector<T>& values) {
    while (buffer.size() % 4 != 0) buffer.push_back(0);
    const std::size_t offset = buffer.size();
    buffer.resize(offset + values.size() * sizeof(T));
    std::memcpy(buffer.data() + offset, values.data(), values.size() * sizeof(T));
    return offset;
}

int AddView(tinygltf::Model& model, std::size_t offset, std::size_t length, int target) {
    tinygltf::BufferView view;
    // WriteGlb puts everything in one buffer, so the index is fixed.
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = length;
    view.target = target;
    model.bufferViews.push_back(view);
    return int(model.bufferViews.size() - 1);
}

// The accessor's own byte offset stays at its default of 0, so it reads its view from the start,
// tightly packed.
int AddAccessor(tinygltf::Model& model, int view, int componentType, bool normalized, std::size_t count,
                int type) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.normalized = normalized;
    a.count = count;
    a.type = type;
    model.accessors.push_back(a);
    return int(model.accessors.size() - 1);
}

}  // namespace

// `bytes` is replaced only on success and `error` is set only on failure; the other one keeps its
// old content.
bool WriteGlb(const MeshData& mesh, const std::string& name, std::vector<unsigned char>& bytes,
              std::string& error) {
    const std::size_t n = mesh.positions.size();
    // The highest index is n - 1, at most 65534. glTF reserves 65535 in 16-bit indices for
    // primitive restart.
    if (n == 0 || n > 65535) {
        error = name + ": " + std::to_string(n) + " vertices do not fit a 16-bit index";
        return false;
    }
    // The game's space is left-handed (x right); glTF's is right-handed with +x to the model's
    // left. Mirroring x and reversing each triangle keeps faces counter-clockwise from outside.
    std::vector<float> pos, nrm;
    std::vector<std::uint16_t> col, idx;
    // Normals and colours are read with the position's index, so all three arrays must be equally
    // long.
    for (std::size_t i = 0; i < n; ++i) {
        pos.insert(pos.end(), {-mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z});
        nrm.insert(nrm.end(), {-mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z});
        col.insert(col.end(),
                   {Linear(mesh.colors[i].r), Linear(mesh.colors[i].g), Linear(mesh.colors[i].b), 65535});
    }
    // Swaps the last two corners, so 0, 1, 2 becomes 0, 2, 1. An incomplete triple at the end is
    // left out.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        idx.insert(idx.end(), {std::uint16_t(mesh.indices[i]), std::uint16_t(mesh.indices[i + 2]),
                               std::uint16_t(mesh.indices[i + 1])});
    }

    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "gulpan_models";
    tinygltf::Buffer buffer;
    const std::size_t posAt = Append(buffer.data, pos);
    const std::size_t nrmAt = Append(buffer.data, nrm);
    const std::size_t colAt = Append(buffer.data, col);
    // An odd number of triangles ends 2 bytes off a multiple of 4 (one triangle takes 6 bytes),
    // hence the padding after this.
    const std::size_t idxAt = Append(buffer.data, idx);
    while (buffer.data.size() % 4 != 0) buffer.data.push_back(0);
    // The buffer is moved from here, so all offsets have to be taken before.
    model.buffers.push_back(std::move(buffer));

    const int posView = AddView(model, posAt, pos.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int nrmView = AddView(model, nrmAt, nrm.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int colView = AddView(model, colAt, col.size() * 2, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int idxView = AddView(model, idxAt, idx.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    const int posAcc =
        AddAccessor(model, posView, TINYGLTF_COMPONENT_TYPE_FLOAT, false, n, TINYGLTF_TYPE_VEC3);
    // glTF requires bounds on POSITION. Mirroring x swaps its ends as well as their signs: a range
    // of -1 to 3 becomes -3 to 1.
    model.accessors[std::size_t(posAcc)].minValues = {-double(mesh.max.x), double(mesh.min.y),
                                                      double(mesh.min.z)};
    model.accessors[std::size_t(posAcc)].maxValues = {-double(mesh.min.x), double(mesh.max.y),
                                                      double(mesh.max.z)};
    const int nrmAcc =
        AddAccessor(model, nrmView, TINYGLTF_COMPONENT_TYPE_FLOAT, false, n, TINYGLTF_TYPE_VEC3);
    // Normalized, so a reader sees 65535 as 1.0.
    const int colAcc =
        AddAccessor(model, colView, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, true, n, TINYGLTF_TYPE_VEC4);
    const int idxAcc = AddAccessor(model, idxView, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, false, idx.size(),
                                   TINYGLTF_TYPE_SCALAR);

    // Vertex colours carry the look; the material only says "plain, not metal", and its
    // base colour (white) is there for a tint.
    tinygltf::Material material;
    material.name = "Flat";
    material.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
    material.pbrMetallicRoughness.metallicFactor = 0;
    material.pbrMetallicRoughness.roughnessFactor = 1;
    model.materials.push_back(material);

    tinygltf::Primitive prim;
    prim.attributes["POSITION"] = posAcc;
    prim.attributes["NORMAL"] = nrmAcc;
    prim.attributes["COLOR_0"] = colAcc;
    prim.indices = idxAcc;
    // The zeros here and in the node and scene below point at the first and only entry of each
    // list.
    prim.material = 0;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh gmesh;
    gmesh.name = name;
    gmesh.primitives.push_back(prim);
    model.meshes.push_back(gmesh);

    tinygltf::Node node;
    node.name = name;
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.name = name;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    std::ostringstream out;
    tinygltf::TinyGLTF gltf;
    // The two flags ask for no pretty printing and for the binary container instead of JSON text.
    if (!gltf.WriteGltfSceneToStream(&model, out, false, true)) {
        error = name + ": tinygltf could not write the model";
        return false;
    }
    const std::string s = out.str();
    bytes.assign(s.begin(), s.end());
    return true;
}

}  // namespace gulpan_models
