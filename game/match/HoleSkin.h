// A hole's skin decoration: the heading marker, the direction arrow and the experience ring,
// kept on the ground under the hole. Relies on the skin table and the skin prefabs.
#pragma once

#include "framework/core/BaseBehaviour.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
class Image;
class Transform;
}  // namespace host

namespace Gulpan {

class HoleSkin : public NembraEngine::BaseBehaviour {
  public:
    host::Ref<host::GameObject> SkinObj;
    host::Ref<host::Transform> TrRotate;
    host::Ref<host::Transform> TrJiantou;
    host::Ref<host::Image> CurExpImage;

    void Change(int index);
    void Update() override;
};

}  // namespace Gulpan
