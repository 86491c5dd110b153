/*
 * Converts points between world, viewport and screen space for a perspective camera, and enters
 * cameras and lights with the current renderer while they are enabled. The matrices are rebuilt
 * from the transform and the public fields on each call, so a changed field takes effect at once.
 * The way back from the screen uses the half-angle tangent instead of inverting the projection, so
 * it and projectionMatrix must keep the same angle, aspect and handedness.
 */
#include "host/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/platform/Screen.h"
#include "host/render/Renderer.h"
#include "host/render/Texture.h"

namespace host {

Camera* Camera::main() {
    GameObject* object = GameObject::FindWithTag("MainCamera");
    if (!object) return nullptr;
    Camera* camera = object->GetComponent<Camera>();
    return camera && camera->isActiveAndEnabled() ? camera : nullptr;
}

int Camera::pixelWidth() const {
    const int target = targetTexture ? targetTexture->width() : Screen::width();
    // Rounds to the nearest pixel: half of a 405 pixel target gives 202.5, plus 0.5, so 203. The
    // floor of 1 keeps aspect() from dividing by zero.
    return std::max(1, static_cast<int>(rect.width * static_cast<float>(target) + 0.5f));
}

int Camera::pixelHeight() const {
    const int target = targetTexture ? targetTexture->height() : Screen::height();
    return std::max(1, static_cast<int>(rect.height * static_cast<float>(target) + 0.5f));
}

void Camera::OnEnable() {
    // With no current renderer the camera is not entered, and nothing here enters it later.
    if (Renderer* r = Renderer::Current()) r->AddCamera(this);
}

void Camera::OnDisable() {
    if (Renderer* r = Renderer::Current()) r->RemoveCamera(this);
}

void Light::OnEnable() {
    if (Renderer* r = Renderer::Current()) r->AddLight(this);
}

void Light::OnDisable() {
    if (Renderer* r = Renderer::Current()) r->RemoveLight(this);
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    Matrix4x4 world = glm::translate(Matrix4x4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(world);
}

Matrix4x4 Camera::projectionMatrix() const {
    // Camera space looks along +z (left-handed), which is what GLM's LH projection expects.
    return glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = projectionMatrix() * view;
    // w equals the depth here, so a point in the camera's own plane would divide by zero and gets
    // the centre instead. Behind the camera w is negative and x and y come out mirrored; callers
    // must look at the sign of z.
    if (clip.w == 0) return {0.5f, 0.5f, view.z};
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {(rect.x + v.x * rect.width) * static_cast<float>(Screen::width()),
            (rect.y + v.y * rect.height) * static_cast<float>(Screen::height()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // A point at distance z in front of the camera along the ray through the viewport point.
    const float tanHalf = std::tan(fieldOfView * math::kDeg2Rad * 0.5f);
    // At depth z the view reaches tanHalf * z up and down. With a 90 degree angle, z 10 and aspect
    // 0.5, viewport (1, 1) lands at local (5, 10, 10).
    const Vector3 local((viewport.x * 2 - 1) * tanHalf * aspect() * viewport.z,
                        (viewport.y * 2 - 1) * tanHalf * viewport.z, viewport.z);
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    // Undoes the rect's offset and size, which must not be zero.
    return ViewportToWorldPoint(
        Vector3((screen.x / static_cast<float>(Screen::width()) - rect.x) / rect.width,
                (screen.y / static_cast<float>(Screen::height()) - rect.y) / rect.height, screen.z));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // The caller's z is ignored. nearClipPlane must be above zero, or this point falls on the
    // camera and the direction has no length to normalise.
    const Vector3 nearPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, nearClipPlane));
    const Vector3 origin = transform()->position();
    return {nearPoint, glm::normalize(nearPoint - origin)};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(
        Vector3((screen.x / static_cast<float>(Screen::width()) - rect.x) / rect.width,
                (screen.y / static_cast<float>(Screen::height()) - rect.y) / rect.height, 0));
}

}  // namespace host
