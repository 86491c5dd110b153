/*
 * Manages which material a mesh renderer draws with, shared or its own copy, and adds or removes
 * the component at the current renderer, if there is one, as it is enabled and disabled.
 */
#include "host/render/MeshRenderer.h"

#include "host/render/Material.h"
#include "host/render/Renderer.h"

namespace host {

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    return material_ ? material_ : Material::Default();
}

// Clearing the flag makes the next material() copy the new one instead of changing it for its
// other users; nullptr goes back to the default.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownMaterial_ = false;
}

const std::shared_ptr<Material>& MeshRenderer::material() {
    if (!ownMaterial_) {
        material_ = std::make_shared<Material>(*sharedMaterial());
        ownMaterial_ = true;
    }
    return material_;
}

void MeshRenderer::OnEnable() {
    if (Renderer* r = Renderer::Current()) r->Add(this);
}

void MeshRenderer::OnDisable() {
    if (Renderer* r = Renderer::Current()) r->Remove(this);
}

}  // namespace host
