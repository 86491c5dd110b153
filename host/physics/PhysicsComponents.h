// Registers the physics components with the content registry, so that prefabs and scenes
// can carry them: Rigidbody, BoxCollider, TubeCollider.
#pragma once

namespace host {

void RegisterPhysicsComponents();

}  // namespace host
