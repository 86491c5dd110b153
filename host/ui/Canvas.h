// The root of a UI tree and how it scales to the screen: a canvas draws its rect-transform
// children; its scaler turns the reference resolution into a scale factor; its ray caster lets
// pointer events find its graphics; canvas groups fade and block whole subtrees.
//
// A root canvas in screen space sizes its own rectangle to the screen divided by the scale
// factor and scales itself by it, so that world x and y under it are screen pixels. A canvas
// through a camera is placed the same way (the camera orders it, it does not move it). A
// world-space canvas stays where its transform puts it, in world units, and the renderer
// draws it with each camera's view.
// Relies on Screen.
#pragma once

#include <vector>

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/Engine.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class CanvasScaler : public Component {
  public:
    Vector2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0;  // 0 matches the width, 1 the height, in log space between
};

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // The camera a screen-space-camera canvas is drawn with (ordered by its depth).
    Ref<Camera> worldCamera;
    // World space: drawn turned to each camera that sees it (a name over a hole), about the
    // canvas's own position.
    bool faceCamera = false;

    // Screen pixels per canvas unit: from the scaler on this object, 1 without one; a world-space
    // canvas is 1.
    float scaleFactor() const;
    // No canvas above it.
    bool isRootCanvas() const;

    // A screen-space root canvas: sizes and scales itself to the screen when the screen, the
    // scaler or the mode changed since the last call, and then re-places the whole tree;
    // force re-places it anyway (after children were moved in).
    void UpdateRootRect(bool force = false);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Follows the screen (a turned phone, a resized window) before the frame is drawn.
    void LateUpdate() override { UpdateRootRect(); }

  private:
    Vector3 placed_{-1, -1, -1};  // screen width, height and scale of the last placement
};

// Lets pointer events reach the graphics of the canvas on its object.
class GraphicRaycaster : public Component {
  public:
    bool ignoreReversedGraphics = true;
};

// Fades and switches a subtree: alpha multiplies every graphic below, interactable off
// disables the selectables below, blocksRaycasts off lets hits through to what lies behind.
class CanvasGroup : public Component {
  public:
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);  // clamped to 0..1; NaN counts as 1

  private:
    float alpha_ = 1;
};

namespace ui {
// The alpha all groups above (and on) the object give it.
float GroupAlpha(const GameObject* object);
// False when a group above (or on) the object is not interactable.
bool GroupsAllowInteraction(const GameObject* object);
}  // namespace ui

// The enabled canvases of an engine, for the event system and the renderer; canvases add
// themselves.
class CanvasList : public FrameSubsystem {
  public:
    static CanvasList* Of(Engine* engine);
    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    // Live enabled canvases in the order they were enabled.
    std::vector<Canvas*> canvases();

  private:
    std::vector<Ref<Canvas>> canvases_;
};

}  // namespace host

template <>
struct host::EnumNames<host::RenderMode> {
    static constexpr EnumName<RenderMode> names[] = {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                     {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                     {"WorldSpace", RenderMode::WorldSpace}};
};
