// A label that follows the text of a second label below it and stands to its left by half its
// own width plus 10.
#pragma once

#include "framework/core/BaseBehaviour.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/ui/Text.h"

namespace Gulpan {

class TextFitter : public NembraEngine::BaseBehaviour {
  public:
    host::Ref<host::Text> _lab, _childLab;
    host::Vector3 _startPosition{0, 0, 0};

    void Awake() override;
    void Update() override;
};

}  // namespace Gulpan
