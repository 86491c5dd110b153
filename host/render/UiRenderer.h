// Draws the screen-space canvases over the cameras' picture: root canvases by sorting order
// (equal orders in the order they came on), each tree in hierarchy order. Images, raw images
// and texts become one vertex list per frame in screen pixels, drawn in as few calls as the
// textures allow: pictures up to 1024 pixels a side share sprite atlas pages (colour-only
// images sample a white patch there, a generated atlas goes in whole and its named sprites
// draw their rect of it), glyphs sample their font's atlas page (one channel,
// uploaded again when the atlas changes), larger pictures and render textures their own
// texture. Graphics that do not overlap are regrouped across the hierarchy so that those on
// one texture draw together; what overlaps keeps its order. Colours are straight alpha in,
// blended premultiplied; canvas groups scale the alpha; RectMask2D and Mask clip their
// children to their rectangle on the screen (scissor; a turned mask clips to the rectangle
// around it, and a Mask does not follow its picture's shape). What lies outside its clip or
// off the screen is left out. No depth test. Without GL it builds and counts the same
// batches and draws nothing.
//
// World-space canvases are drawn per camera, after its opaque scene: with its view-projection,
// tested against its depth (not writing it), the farthest canvas first, those of layers outside
// its culling mask left out. A canvas that faces the camera turns its tree to the camera's
// rotation about its own position. Their masks clip to the screen rectangle around them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/core/Math.h"

namespace host {

class Engine;
class Texture;

// How a camera sees the world-space canvases.
struct UiWorldView {
    Matrix4x4 viewProj{1.0f};
    Vector3 eye{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};  // the camera's, for canvases that face it
    int cullingMask = -1;
    int x = 0, y = 0, width = 1, height = 1;  // the viewport in the bound framebuffer
};

struct UiFrameStats {
    int drawCalls = 0;  // batches drawn (or planned without GL)
    int triangles = 0;
    int graphics = 0;  // images, raw images and texts that gave something to draw
};

class UiRenderer {
  public:
    // The GL texture that shows a texture asset (pictures and render textures alike); the
    // renderer that owns this one keeps those.
    using TextureLookup = std::function<unsigned(const Texture&)>;

    // gl: a GL 3.3 core context is current and stays so for the renderer's life.
    UiRenderer(bool gl, TextureLookup lookup);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // False when its GL program could not be made (one error line was logged); it then only
    // counts.
    bool ok() const;
    // The engine's canvases into the framebuffer, a width x height picture.
    UiFrameStats Draw(Engine* engine, int width, int height, unsigned framebuffer);
    // The engine's world-space canvases into the bound framebuffer and its depth, as one camera
    // sees them.
    UiFrameStats DrawWorld(Engine* engine, const UiWorldView& view);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
