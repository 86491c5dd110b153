// Materials: a named shader with a colour, a texture with offset and scale, and named floats.
// Renderers share one material until one asks for its own copy (MeshRenderer::material()).
// Shaders the renderer knows: "Mobile/Diffuse" (lit, opaque), "Mobile/Diffuse Alpha" (lit,
// blended), "Hidden/Grayscale" (full-screen, "_LuminosityAmount"), "Shader/UIGrey" (unlit,
// greyed). An unknown name draws as "Mobile/Diffuse".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/core/Math.h"
#include "host/render/Texture.h"

namespace host {

class Material {
  public:
    explicit Material(std::string shader = "Mobile/Diffuse");
    Material(const Material& other);
    Material& operator=(const Material& other);

    const std::string& shader() const { return shader_; }
    void SetShader(std::string name);
    // Whether the renderer has a program of that name.
    static bool IsSupported(std::string_view shader);

    const Color& color() const { return color_; }
    void SetColor(const Color& color);  // non-finite channels are refused

    const std::shared_ptr<const Texture>& mainTexture() const { return texture_; }
    void SetMainTexture(std::shared_ptr<const Texture> texture);
    Vector2 mainTextureOffset() const { return offset_; }
    void SetMainTextureOffset(Vector2 offset);
    Vector2 mainTextureScale() const { return scale_; }
    void SetMainTextureScale(Vector2 scale);

    float GetFloat(const std::string& name) const;  // 0 when unset
    void SetFloat(const std::string& name, float value);
    bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    const std::map<std::string, float>& floats() const { return floats_; }

    // Bumped by every change; renderers regroup on it.
    uint64_t version() const { return version_; }
    // Equal for materials that draw the same (shader, values, texture).
    std::string BatchKey() const;

    // The material renderers use until they are given one.
    static const std::shared_ptr<Material>& Default();

  private:
    void Changed();
    std::string shader_;
    Color color_{1, 1, 1, 1};
    std::shared_ptr<const Texture> texture_;
    Vector2 offset_{0, 0}, scale_{1, 1};
    std::map<std::string, float> floats_;
    uint64_t version_ = 0;
};

}  // namespace host
