// Reading a written model back through tinygltf, for the tests: the primitive's attributes as
// plain arrays. Fails the calling test on anything that is not the layout the tool documents.
#pragma once

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gulpan_models_test {

// Parses the bytes of a binary glTF model and copies its geometry into plain arrays that a test
// can index directly. ReadGlb drives it: it loads through tinygltf, checks the layout step by
// step, then has ReadAttribute copy one accessor at a time, which relies on AccessorData to turn
// accessor and view offsets into a bounds-checked pointer. Nothing here asserts: a refusal comes
// back as false with the reason in why, and the calling test has to assert on it. Pass a fresh
// ReadModel, because the indices are appended.
struct ReadModel {
    std::vector<std::array<float, 3>> positions, normals;
    std::vector<std::array<std::uint16_t, 4>> colors;
    std::vector<std::uint32_t> indices;
    std::array<double, 3> accessorMin{}, accessorMax{};
};

// Gives null when the last element would run past the buffer or past its own view. A byteStride of
// 0 means tightly packed in glTF, so the element size stands in: three float VEC3s end 2 * 12 + 12
// = 36 bytes after their start. A count of 0 adds nothing.
inline const unsigned char* AccessorData(const tinygltf::Model& m, const tinygltf::Accessor& a,
                                         std::size_t elem) {
    const tinygltf::BufferView& v = m.bufferViews.at(std::size_t(a.bufferView));
    const tinygltf::Buffer& b = m.buffers.at(std::size_t(v.buffer));
    const std::size_t stride = v.byteStride ? v.byteStride : elem;
    const std::size_t end = v.byteOffset + a.byteOffset + (a.count ? (a.count - 1) * stride + elem : 0);
    if (end > b.data.size() || end > v.byteOffset + v.byteLength) return nullptr;
    return b.data.data() + v.byteOffset + a.byteOffset;
}

// Component type and shape are compared first, because the byte copy reinterprets the memory as T
// and would turn another layout into nonsense numbers. On refusal out is left as it was.
template <typename T, std::size_t N>
bool ReadAttribute(const tinygltf::Model& m, int index, int componentType, int type,
                   std::vector<std::array<T, N>>& out) {
    const tinygltf::Accessor& a = m.accessors.at(std::size_t(index));
    if (a.componentType != componentType || a.type != type) return false;
    const unsigned char* p = AccessorData(m, a, sizeof(T) * N);
    if (!p) return false;
    out.resize(a.count);
    std::memcpy(out.data(), p, a.count * sizeof(T) * N);
    return true;
}

// Parses glTF binary bytes and checks the documented layout: one scene, node, mesh and
// triangle primitive with POSITION, NORMAL, COLOR_0 and 16-bit indices.
inline bool ReadGlb(const std::vector<unsigned char>& bytes, ReadModel& out, std::string& why) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&m, &err, &warn, bytes.data(), unsigned(bytes.size()))) {
        why = "tinygltf: " + err;
        return false;
    }
    if (!warn.empty()) {
        why = "tinygltf warns: " + warn;
        return false;
    }
    if (m.asset.version != "2.0" || m.scenes.size() != 1 || m.nodes.size() != 1 || m.meshes.size() != 1 ||
        m.meshes[0].primitives.size() != 1 || m.materials.size() != 1) {
        why = "not one scene, node, mesh, primitive and material";
        return false;
    }
    const tinygltf::Primitive& p = m.meshes[0].primitives[0];
    if (p.mode != TINYGLTF_MODE_TRIANGLES || p.indices < 0 || p.material != 0) {
        why = "primitive is not an indexed triangle list with the material";
        return false;
    }
    for (const char* name : {"POSITION", "NORMAL", "COLOR_0"}) {
        if (!p.attributes.count(name)) {
            why = std::string("no ") + name;
            return false;
        }
    }
    // One-element arrays let the scalar indices go through the same template as the vectors; they
    // are widened to 32 bits at the end.
    std::vector<std::array<std::uint16_t, 1>> idx;
    if (!ReadAttribute(m, p.attributes.at("POSITION"), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                       out.positions) ||
        !ReadAttribute(m, p.attributes.at("NORMAL"), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                       out.normals) ||
        !ReadAttribute(m, p.attributes.at("COLOR_0"), TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                       TINYGLTF_TYPE_VEC4, out.colors) ||
        !ReadAttribute(m, p.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, idx)) {
        why = "an accessor has the wrong type or runs past its buffer";
        return false;
    }
    // Without this flag a glTF reader takes 65535 as that very number instead of as 1.0.
    if (!m.accessors[std::size_t(p.attributes.at("COLOR_0"))].normalized) {
        why = "COLOR_0 is not normalized";
        return false;
    }
    const tinygltf::Accessor& pa = m.accessors[std::size_t(p.attributes.at("POSITION"))];
    // The loop below reads three entries of each, so the sizes have to be settled first.
    if (pa.minValues.size() != 3 || pa.maxValues.size() != 3) {
        why = "POSITION has no min and max";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        out.accessorMin[std::size_t(i)] = pa.minValues[std::size_t(i)];
        out.accessorMax[std::size_t(i)] = pa.maxValues[std::size_t(i)];
    }
    for (const auto& i : idx) out.indices.push_back(i[0]);
    return true;
}

}  // namespace gulpan_models_test
