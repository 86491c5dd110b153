// Reading glTF binaries for Mesh. tinygltf is compiled here under a namespace of our own, so that
// a tool that links its own copy beside the host does not meet it twice; stb comes from libstb.
#define tinygltf host_tinygltf
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
#undef tinygltf

#include <cmath>
#include <cstring>

#include "host/render/Mesh.h"

namespace host {

namespace {

namespace gltf = host_tinygltf;

// One float vector of an accessor's element, or false when the accessor's data is not there.
class Reader {
  public:
    // Each early return leaves ok_ false and base_ null, so a caller must check ok() before Get or
    // Index. An index of -1, glTF's missing attribute in this code, ends the same way as damaged
    // data. Sparse accessors are refused.
    Reader(const gltf::Model& model, int index) {
        if (index < 0 || index >= static_cast<int>(model.accessors.size())) return;
        const gltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
        if (a.sparse.isSparse || a.bufferView < 0 ||
            a.bufferView >= static_cast<int>(model.bufferViews.size()))
            return;
        const gltf::BufferView& v = model.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(model.buffers.size())) return;
        const auto& data = model.buffers[static_cast<size_t>(v.buffer)].data;
        components_ = gltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        size_ = gltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (components_ <= 0 || size_ <= 0) return;
        const size_t element = static_cast<size_t>(components_) * static_cast<size_t>(size_);
        // A stride of zero means tightly packed elements, so three floats step by 12 bytes.
        stride_ = v.byteStride ? v.byteStride : element;
        count_ = a.count;
        const size_t start = v.byteOffset + a.byteOffset;
        // Every element must lie inside the view and the view inside the buffer.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset) return;
        if (stride_ < element || a.byteOffset > v.byteLength) return;
        // An empty accessor passes without this test, since count_ - 1 would wrap around at zero.
        if (count_ > 0) {
            const size_t room = v.byteLength - a.byteOffset;
            // Dividing avoids the overflow that count times stride could have. With 100 bytes of
            // room, 12 byte elements and a stride of 16, (100 - 12) / 16 is 5, so six elements
            // fit: the last covers bytes 80 to 91.
            if (element > room || (count_ - 1) > (room - element) / stride_) return;
        }
        base_ = data.data() + start;
        type_ = a.componentType;
        normalized_ = a.normalized;
        ok_ = true;
    }
    bool ok() const { return ok_; }
    size_t count() const { return count_; }
    int components() const { return components_; }
    // Neither i nor c is checked; callers stay below count() and components(). The values are
    // copied out with memcpy because the file need not align them.
    float Get(size_t i, int c) const {
        const unsigned char* p = base_ + i * stride_ + static_cast<size_t>(c) * static_cast<size_t>(size_);
        switch (type_) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, 4);
                // NaN and infinity become 0, so bad floats do not spread into the mesh.
                return std::isfinite(f) ? f : 0.0f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // Normalised bytes map 0..255 to 0..1, so 51 gives 0.2.
                return normalized_ ? *p / 255.0f : *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                return normalized_ ? s / 65535.0f : s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, p, 4);
                return static_cast<float>(u);
            }
            default:
                return 0;
        }
    }
    uint32_t Index(size_t i) const {
        const unsigned char* p = base_ + i * stride_;
        switch (type_) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                return s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, p, 4);
                return u;
            }
            default:
                // Larger than any vertex count allowed here, so the caller's range check refuses
                // indices of another type.
                return 0xFFFFFFFFu;
        }
    }

  private:
    // Points into the model's buffer without owning it, so the model must outlive the reader and
    // stay unchanged.
    const unsigned char* base_ = nullptr;
    size_t stride_ = 0, count_ = 0;
    int components_ = 0, size_ = 0, type_ = 0;
    bool normalized_ = false, ok_ = false;
};

// Linear light to the sRGB curve: 0.5 becomes about 0.735. The clamp comes first because the curve
// is meant for 0..1.
float ToDisplay(float linear) {
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
}

// Returning true tells the loader the picture was handled; false would fail the whole model.
bool NoImages(gltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
              void*) {
    // Models carry their look in vertex colours; pictures inside them are not read.
    return true;
}

// Counts the vertices of the whole mesh, not of one primitive, which also keeps base + k well
// within 32 bits.
constexpr size_t kMaxVertices = size_t{1} << 22;

}  // namespace

// Joins the triangle primitives of all meshes in the file into one mesh. Nodes are not read, so
// their transforms have no effect. On failure the partly filled mesh is dropped, and error may be
// null.
std::shared_ptr<Mesh> Mesh::FromGlb(const std::vector<uint8_t>& bytes, const std::string& name,
                                    std::string* error) {
    gltf::TinyGLTF loader;
    loader.SetImageLoader(&NoImages, nullptr);
    gltf::Model model;
    std::string err, warn;
    // The size test runs before the loader sees the bytes, and its upper bound keeps the cast to
    // unsigned exact. When it fails, err is empty and the message carries no detail.
    if (bytes.size() < 20 || bytes.size() > (size_t{256} << 20) ||
        !loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                     static_cast<unsigned>(bytes.size()))) {
        if (error) *error = "not a glTF binary" + (err.empty() ? std::string() : ": " + err.substr(0, 200));
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    for (const gltf::Mesh& gm : model.meshes) {
        for (const gltf::Primitive& prim : gm.primitives) {
            // tinygltf uses -1 for a mode that was not set, which counts as triangles. Points,
            // lines, strips and fans are skipped without an error.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            auto at = [&](const char* key) {
                auto it = prim.attributes.find(key);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            Reader pos(model, at("POSITION")), nrm(model, at("NORMAL")), col(model, at("COLOR_0")),
                uv(model, at("TEXCOORD_0"));
            if (!pos.ok() || pos.components() != 3) {
                if (error) *error = "a primitive without readable positions";
                return nullptr;
            }
            // Vertices already in the mesh. This primitive's own indices start at zero and are
            // shifted by this amount.
            const size_t base = mesh->positions.size();
            const size_t n = pos.count();
            if (base + n > kMaxVertices) {
                if (error) *error = "more vertices than a model may have";
                return nullptr;
            }
            // White, so a primitive without a material keeps its vertex colours.
            Vector4 factor(1);
            if (prim.material >= 0 && prim.material < static_cast<int>(model.materials.size())) {
                const auto& f =
                    model.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
                for (size_t c = 0; c < 4 && c < f.size(); ++c)
                    factor[static_cast<int>(c)] = std::clamp(static_cast<float>(f[c]), 0.0f, 1.0f);
            }
            for (size_t i = 0; i < n; ++i) {
                // Mirror x back into the game's left-handed space.
                mesh->positions.emplace_back(-pos.Get(i, 0), pos.Get(i, 1), pos.Get(i, 2));
                // The normal is mirrored along with the position, or lighting would come from the
                // wrong side in x.
                if (nrm.ok() && nrm.components() == 3 && nrm.count() == n)
                    mesh->normals.emplace_back(-nrm.Get(i, 0), nrm.Get(i, 1), nrm.Get(i, 2));
                // Starts white and opaque: a missing colour attribute leaves the material's factor
                // alone, and a three component one keeps alpha 1.
                Vector4 c(1);
                if (col.ok() && col.count() == n && col.components() >= 3) {
                    for (int k = 0; k < std::min(col.components(), 4); ++k) c[k] = col.Get(i, k);
                }
                // The product is taken in linear light, before the conversion for display. Alpha
                // is not light and skips that curve.
                c *= factor;
                mesh->colors.emplace_back(ToDisplay(c.r), ToDisplay(c.g), ToDisplay(c.b),
                                          std::clamp(c.a, 0.0f, 1.0f));
                if (uv.ok() && uv.count() == n && uv.components() == 2)
                    mesh->uvs.emplace_back(uv.Get(i, 0), uv.Get(i, 1));
            }
            // The tests in the loop answer alike for each vertex, so the list has grown by n or
            // not at all. If it has not, it stays at base and is padded below.
            if (mesh->normals.size() != mesh->positions.size()) mesh->normals.resize(base);
            if (mesh->uvs.size() != mesh->positions.size()) mesh->uvs.resize(base);
            if (prim.indices >= 0) {
                Reader idx(model, prim.indices);
                if (!idx.ok() || idx.components() != 1) {
                    if (error) *error = "unreadable indices";
                    return nullptr;
                }
                for (size_t i = 0; i < idx.count(); ++i) {
                    const uint32_t k = idx.Index(i);
                    // Compared with this primitive's count, not the mesh's. With base 100 and n
                    // 24, index 23 becomes 123, while 24 is refused because it would reach into
                    // another primitive's vertices.
                    if (k >= n) {
                        if (error) *error = "an index outside its primitive";
                        return nullptr;
                    }
                    mesh->indices.push_back(static_cast<uint32_t>(base + k));
                }
            } else {
                // Without an index accessor the vertices form triangles in the order they are
                // stored.
                for (size_t i = 0; i < n; ++i) mesh->indices.push_back(static_cast<uint32_t>(base + i));
            }
            // Attributes missing on one primitive must not shift the next one's.
            mesh->normals.resize(mesh->positions.size(), Vector3(0, 1, 0));
            mesh->uvs.resize(mesh->positions.size(), Vector2(0));
        }
    }
    // Reached with nothing when the file has no meshes, when its primitives were all skipped, or
    // when they held no elements.
    if (mesh->indices.empty()) {
        if (error) *error = "no triangles in " + name;
        return nullptr;
    }
    if (!mesh->Finish(error)) return nullptr;
    return mesh;
}

}  // namespace host
