/*
 * Lowers an object's local y by topHeight when needAdapter is set; a second call lowers it again.
 */
#include "game/city/ScreenAdapter.h"

#include "host/core/GameObject.h"
#include "host/core/Transform.h"

namespace Gulpan {

void ScreenAdapter::ChangeTopAchor(host::GameObject* go, int otherH) {
    (void)otherH;
    if (!needAdapter || !go) return;
    host::Transform* t = go->transform();
    host::Vector3 p = t->localPosition();
    p.y -= static_cast<float>(topHeight);
    t->SetLocalPosition(p);
}

}  // namespace Gulpan
