// Textures: pictures (PNG through Resources::Load<Texture>, or pixels made in code) and render
// textures a camera draws into and a material or a raw image shows. The pixels stay on the CPU
// side; the renderer keeps the GPU copy by id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/content/Asset.h"

namespace host {

class Texture : public Asset {
  public:
    // Sizes are clamped to 1..4096; rgba is width x height x 4 (top row first) or empty.
    Texture(int width, int height, std::vector<uint8_t> rgba = {});
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return rgba_; }
    uint64_t id() const { return id_; }
    virtual bool isRenderTexture() const { return false; }

    // Lets Resources::Load<Texture> read .png files.
    static void RegisterLoader();

  protected:
    int width_, height_;
    std::vector<uint8_t> rgba_;
    uint64_t id_;
};

// Drawn into on the GPU by a camera whose target it is; has colour, depth and stencil.
class RenderTexture : public Texture {
  public:
    RenderTexture(int width, int height) : Texture(width, height) {}
    bool isRenderTexture() const override { return true; }
};

}  // namespace host
