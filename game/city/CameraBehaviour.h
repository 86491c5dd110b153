// On the match camera: buildings standing between the camera and the player's hole turn
// see-through while they hide it, and anything inside the camera's own trigger box too.
// Relies on the player pool for the hole, physics ray casts, and the renderers' own material
// copies (the shared materials stay as they are).
#pragma once

#include <map>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class Collider;
class MeshRenderer;
}  // namespace host

namespace Gulpan {

class CameraBehaviour : public NembraEngine::BaseBehaviour {
  public:
    host::Color color{112 / 255.0f, 124 / 255.0f, 174 / 255.0f, 61 / 255.0f};
    float distancePercent = 80;
    host::Vector3 rayOffset{0, 0, 0};

    static constexpr const char* kSeeThroughShader = "Mobile/Diffuse Alpha";
    static constexpr const char* kOpaqueShader = "Mobile/Diffuse";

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

  private:
    struct Shown {
        host::Ref<host::MeshRenderer> renderer;
        host::Color color;  // the material's own colour, given back when opaque
    };
    std::map<const host::MeshRenderer*, Shown> seeThrough_;
    std::vector<host::Ref<host::GameObject>> current_, last_;
};

}  // namespace Gulpan
