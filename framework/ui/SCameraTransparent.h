// On the follow camera: buildings between the camera and the player's hole become see-through,
// and opaque again once nothing hides the hole behind them. This keeps which renderers are
// see-through and the colour and shader each should get; materials come with the renderer.
#pragma once

#include <string>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/render/MeshRenderer.h"

namespace NembraEngine {

class SCameraTransparent : public BaseBehaviour {
  public:
    static constexpr const char* kTransparentShader = "Mobile/Diffuse Alpha";
    static constexpr const char* kOpaqueShader = "Mobile/Diffuse";

    host::Color color{112 / 255.0f, 124 / 255.0f, 174 / 255.0f, 61 / 255.0f};
    float DistancePercent = 80;
    host::Vector3 RayOffset{0, 0, 0};
    host::Ref<host::Transform> _transform;
    host::Ref<host::Transform> _player;
    std::vector<host::Ref<host::MeshRenderer>> _currentRends;
    std::vector<host::Ref<host::MeshRenderer>> _lastRends;
    std::string TranShader;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerStay(host::Collider* other) override;
    void OnTriggerExit(host::Collider* other) override;
    void OnDestroy() override;

    // Every mesh renderer below the object takes the see-through colour and shader.
    void SetTransparent(host::GameObject* object);
    // Back to the opaque shader; the colour stays.
    void SetOpaque(host::GameObject* object);
    // The shader a renderer should draw with now.
    std::string ShaderOf(const host::MeshRenderer* renderer) const;

  private:
    void SetShader(host::MeshRenderer* renderer, const std::string& shader, bool seeThrough);
    struct ShaderState {
        host::Ref<host::MeshRenderer> renderer;
        std::string shader;
        host::Color color;  // the material's own colour before it was made see-through
    };
    std::vector<ShaderState> shaders_;
};

}  // namespace NembraEngine
