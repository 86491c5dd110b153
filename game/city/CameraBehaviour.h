// On the match camera: buildings standing between the camera and the player's hole turn
// see-through while they hide it, and anything inside the camera's own trigger box too; every
// rival hole out of view gets an arrow in its skin colour at the screen's edge, pointing to it.
// Relies on the player pool for the holes, physics ray casts, the renderers' own material
// copies (the shared materials stay as they are), the UI root's canvas and the event bus.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class Camera;
class Collider;
class MeshRenderer;
class Prefab;
class RectTransform;
}  // namespace host

namespace Gulpan {

class BasePlayer;

class CameraBehaviour : public NembraEngine::BaseBehaviour {
  public:
    host::Color color{112 / 255.0f, 124 / 255.0f, 174 / 255.0f, 61 / 255.0f};
    float distancePercent = 80;
    host::Vector3 rayOffset{0, 0, 0};
    // Extra distance of the arrows beyond half the screen (they are held on its edge).
    float arrowOffset = 0;
    static constexpr const char* kArrowPath = "Prefabs/Arrow";

    static constexpr const char* kSeeThroughShader = "Mobile/Diffuse Alpha";
    static constexpr const char* kOpaqueShader = "Mobile/Diffuse";

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnTriggerStay(host::Collider* other) override;
    void OnTriggerExit(host::Collider* other) override;
    void OnDestroy() override;

    // Every mesh renderer under obj draws see-through, or opaque again in its own colour.
    void MakeSeeThrough(host::GameObject* obj);
    void MakeOpaque(host::GameObject* obj);

    // Objects see-through because they hide the hole (tests).
    size_t HiddenCount() const { return last_.size(); }

    // The arrow of a rival hole (null while it has none), and how many there are.
    host::GameObject* ArrowOf(const BasePlayer* hole) const;
    size_t ArrowCount() const { return _dict.size(); }

    // Where an arrow goes on a canvas of that size for a rival at ground offset (dx, dz) from
    // the player: its position from the canvas centre and its turn about the screen axis.
    struct ArrowPlace {
        host::Vector2 position;
        float angle;  // degrees, counter-clockwise; 0 points up
    };
    static ArrowPlace SetOthersAt(float dx, float dz, host::Vector2 canvasSize, float offset);
    // In front of the camera and inside its viewport.
    static bool IsInViewport(const host::Camera& camera, const host::Vector3& point);

  private:
    void UpdateArrows();
    void RemoveArrows();
    void OnGameStart(int mode);
    void OnGameOver();

    struct Arrow {
        host::Ref<BasePlayer> hole;
        host::Ref<host::GameObject> arrow;
    };
    bool _respawnArrow = true;
    std::vector<Arrow> _dict;
    std::shared_ptr<const host::Prefab> arrowTemplate_;
    bool arrowMissing_ = false;  // said once

    struct Shown {
        host::Ref<host::MeshRenderer> renderer;
        host::Color color;  // the material's own colour, given back when opaque
    };
    std::map<const host::MeshRenderer*, Shown> seeThrough_;
    std::vector<host::Ref<host::GameObject>> current_, last_;
};

}  // namespace Gulpan
