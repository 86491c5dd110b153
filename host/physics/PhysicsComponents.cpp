/*
 * Ties the names that content uses for Rigidbody, BoxCollider and TubeCollider, and for their
 * properties, to the getters and setters of those classes, so that reading and writing a property
 * goes through the component's own methods.
 */
#include "host/physics/PhysicsComponents.h"

#include "host/content/ComponentRegistry.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace host {

// The registrations are independent of each other, so their order carries no meaning here.
void RegisterPhysicsComponents() {
    // The strings are the names content refers to: renaming one cuts off prefabs and scenes that
    // carry the old name, while the C++ members behind them can change freely.
    ComponentRegistry::Register<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Property("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::SetFreezeRotation);
    ComponentRegistry::Register<BoxCollider>("BoxCollider")
        .Property("isTrigger", &BoxCollider::isTrigger, &BoxCollider::SetIsTrigger)
        .Property("center", &BoxCollider::center, &BoxCollider::SetCenter)
        .Property("size", &BoxCollider::size, &BoxCollider::SetSize);
    ComponentRegistry::Register<TubeCollider>("TubeCollider")
        .Property("isTrigger", &TubeCollider::isTrigger, &TubeCollider::SetIsTrigger)
        .Property("center", &TubeCollider::center, &TubeCollider::SetCenter)
        .Property("radius", &TubeCollider::radius, &TubeCollider::SetRadius)
        .Property("height", &TubeCollider::height, &TubeCollider::SetHeight)
        .Property("thickness", &TubeCollider::thickness, &TubeCollider::SetThickness)
        .Property("segments", &TubeCollider::segments, &TubeCollider::SetSegments);
}

}  // namespace host
