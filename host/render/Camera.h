// A camera's settings: view angle, clipping, what it clears to, which layers it draws and in
// which order cameras draw. The renderer reads them; game code and content set them.
#pragma once

#include "host/content/FieldCodec.h"
#include "host/content/ProjectSettings.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Rect.h"

#include <memory>

namespace host {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    LayerMask cullingMask{-1};
    float depth = 0;        // lower draws first
    Rect rect{0, 0, 1, 1};  // the share of the target drawn into, in viewport units
    // Drawn into instead of the screen when set.
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera in an active object tagged "MainCamera", or none.
    static Camera* main();

    // Size of the picture this camera draws into, in pixels (its target texture or the screen).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;  // the transform's inverse, without scale
    Matrix4x4 projectionMatrix() const;     // left-handed, depth -1..1
    // Viewport: (0, 0) bottom left, (1, 1) top right of the camera's rect, z the distance
    // in front of the camera. Screen: the same in pixels.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;  // from the near plane, direction unit length
    Ray ScreenPointToRay(const Vector3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.6f;

    void OnEnable() override;
    void OnDisable() override;
};

// Registers the render components with the content registry.
void RegisterRenderComponents();

}  // namespace host

template <>
struct host::EnumNames<host::CameraClearFlags> {
    static constexpr EnumName<CameraClearFlags> names[] = {{"Skybox", CameraClearFlags::Skybox},
                                                           {"SolidColor", CameraClearFlags::SolidColor},
                                                           {"Depth", CameraClearFlags::Depth},
                                                           {"Nothing", CameraClearFlags::Nothing}};
};

template <>
struct host::EnumNames<host::LightType> {
    static constexpr EnumName<LightType> names[] = {
        {"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}};
};

template <>
struct host::EnumNames<host::LightShadows> {
    static constexpr EnumName<LightShadows> names[] = {
        {"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}};
};
