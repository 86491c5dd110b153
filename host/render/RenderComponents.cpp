/*
 * Registers the mesh renderer, camera, light and scene lighting components with the component
 * registry, each under a text name, and pairs a text name with a pointer to each exposed member.
 * One call to RegisterRenderComponents makes all four known; a member left out of its chain gets
 * no name here.
 */
#include "host/content/ComponentRegistry.h"
#include "host/render/Camera.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderSettings.h"

namespace host {

void RegisterRenderComponents() {
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer")
        .Field("model", &MeshRenderer::model)
        .Field("primitive", &MeshRenderer::primitive)
        .Field("innerRadius", &MeshRenderer::innerRadius)
        .Field("color", &MeshRenderer::color)
        .Field("shadowCastingMode", &MeshRenderer::shadowCastingMode)
        .Field("receiveShadows", &MeshRenderer::receiveShadows)
        .Field("cutOut", &MeshRenderer::cutOut);
    ComponentRegistry::Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect);
    // The type member goes under the name lightType, the one name here that differs from its
    // member, so renaming either side must keep the pair in step.
    ComponentRegistry::Register<Light>("Light")
        .Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
    ComponentRegistry::Register<SceneLighting>("SceneLighting")
        .Field("fog", &SceneLighting::fog)
        .Field("fogColor", &SceneLighting::fogColor)
        .Field("fogStart", &SceneLighting::fogStart)
        .Field("fogEnd", &SceneLighting::fogEnd)
        .Field("ambientLight", &SceneLighting::ambientLight);
}

}  // namespace host
