/*
 * Holds a named shader's inputs and stamps each accepted change with a fresh version from one
 * process-wide counter. Setters store the value and then call Changed(); those taking floats
 * return early on NaN or infinity, so a refused call leaves both the value and the version alone.
 * BatchKey() compares by content where version() only tells that something was set.
 */
#include "host/render/Material.h"

#include <atomic>
#include <cmath>

#include <fmt/format.h>

namespace host {

namespace {
// Versions are unique across materials, so that a copy never looks like its source.
std::atomic<uint64_t> gVersion{1};
bool Finite(float v) {
    return std::isfinite(v);
}
}  // namespace

Material::Material(std::string shader) : shader_(std::move(shader)), version_(gVersion.fetch_add(1)) {}

Material::Material(const Material& other)
    : shader_(other.shader_),
      color_(other.color_),
      texture_(other.texture_),
      offset_(other.offset_),
      scale_(other.scale_),
      floats_(other.floats_),
      version_(gVersion.fetch_add(1)) {}

// The target takes a new version, not the source's, since equal versions would make two materials
// look like one. Assigning a material to itself changes nothing and keeps its version.
Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    shader_ = other.shader_;
    color_ = other.color_;
    texture_ = other.texture_;
    offset_ = other.offset_;
    scale_ = other.scale_;
    floats_ = other.floats_;
    Changed();
    return *this;
}

void Material::Changed() {
    version_ = gVersion.fetch_add(1);
}

bool Material::IsSupported(std::string_view shader) {
    return shader == "Mobile/Diffuse" || shader == "Mobile/Diffuse Alpha" || shader == "Hidden/Grayscale" ||
           shader == "Shader/UIGrey";
}

void Material::SetShader(std::string name) {
    shader_ = std::move(name);
    Changed();
}

void Material::SetColor(const Color& color) {
    if (!Finite(color.r) || !Finite(color.g) || !Finite(color.b) || !Finite(color.a)) return;
    color_ = color;
    Changed();
}

void Material::SetMainTexture(std::shared_ptr<const Texture> texture) {
    texture_ = std::move(texture);
    Changed();
}

void Material::SetMainTextureOffset(Vector2 offset) {
    if (!Finite(offset.x) || !Finite(offset.y)) return;
    offset_ = offset;
    Changed();
}

void Material::SetMainTextureScale(Vector2 scale) {
    if (!Finite(scale.x) || !Finite(scale.y)) return;
    scale_ = scale;
    Changed();
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(const std::string& name, float value) {
    if (!Finite(value)) return;
    floats_[name] = value;
    Changed();
}

std::string Material::BatchKey() const {
    std::string key =
        fmt::format("{}|{},{},{},{}|{}|{},{},{},{}", shader_, color_.r, color_.g, color_.b, color_.a,
                    texture_ ? texture_->id() : 0, offset_.x, offset_.y, scale_.x, scale_.y);
    // std::map iterates in name order, so the order of the SetFloat() calls does not affect the
    // key. Setting "_LuminosityAmount" to 0.5 appends "|_LuminosityAmount=0.5"; an explicit 0 is
    // appended too, so it gives another key than an unset float.
    for (const auto& [name, value] : floats_) key += fmt::format("|{}={}", name, value);
    return key;
}

// One instance for the process, made on the first call. It is not const, so a change made through
// it reaches every holder.
const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>();
    return material;
}

}  // namespace host
