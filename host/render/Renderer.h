// The renderer: draws every enabled camera's view of the enabled mesh renderers each frame,
// in the frame's render phase. Needs only a current GL 3.3 core context and a target size;
// the window or an OffscreenContext provides both. Without GL (RendererOptions::null) it does
// the same culling, grouping and became-visible/invisible bookkeeping and draws nothing.
//
// A frame: renderers whose transform moved get a new world matrix and box (dynamic bodies
// between their last two physics steps); per camera, by depth: culling by layer and frustum,
// grouping into instanced draws (one per pass, material and mesh size class, whatever the
// mesh: meshes live in one pool the vertex shader reads), the light's shadow map fitted to the
// view within the shadow distance, then the passes: hole mouths (stencil), the black inside
// below them, the ground except through the mouths, opaque, blended; then image effects.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Engine.h"

namespace host {

class Camera;
class Light;
class MeshRenderer;
class RenderTexture;

struct RenderStats {
    int drawCalls = 0;      // every draw issued (shadows and image effects too)
    int triangles = 0;      // drawn, summed over instances
    int stateChanges = 0;   // program, pass state and material switches
    int instances = 0;      // renderer instances drawn (in colour passes)
    int culled = 0;         // renderer instances a camera left out by its frustum
    int shadowCasters = 0;  // instances drawn into the shadow map
    int cameras = 0;
    int uiDrawCalls = 0;  // of the screen-space canvases over the cameras (within drawCalls)
    int uiTriangles = 0;
};

struct RendererOptions {
    bool null = false;         // no GL: bookkeeping only
    int shadowMapSize = 1024;  // pixels a side, 256..8192; the map covers only the ground in view
};

class Renderer : public FrameSubsystem {
  public:
    explicit Renderer(RendererOptions options = {});
    ~Renderer() override;  // the GL context must still be current
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the current engine, or nullptr. A renderer is made while its engine is the
    // current one (AddSubsystem on it).
    static Renderer* Current();

    // False when GL could not be set up (one error line was logged); it then acts as null.
    bool ok() const;
    // Size of the picture in pixels; also the Screen's size. Sizes outside 1..16384 are refused.
    bool SetTargetSize(int width, int height);
    // The framebuffer the cameras without a target texture draw into (0: the window's).
    void SetTargetFramebuffer(unsigned framebuffer);

    void Render() override;
    const RenderStats& Stats() const;

    // A render texture's pixels as RGBA, top row first; empty if it was never drawn into.
    std::vector<uint8_t> ReadPixels(const RenderTexture& texture) const;

    // Called by the components as they come on and off.
    void Add(MeshRenderer* renderer);
    void Remove(MeshRenderer* renderer);
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddLight(Light* light);
    void RemoveLight(Light* light);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    // Components ask for the renderer as they come and go, thousands of times in a scene load;
    // a plain pointer per thread answers without walking the engine's subsystems.
    static inline thread_local Renderer* current_ = nullptr;
    static inline thread_local Engine* currentEngine_ = nullptr;
    Engine* engine_ = nullptr;
};

}  // namespace host
