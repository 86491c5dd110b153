// A vertical colour gradient over a text: bottomColor at its lowest vertex, topColor at its
// highest, replacing the glyphs' own colours (alpha too).
#pragma once

#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "host/core/Math.h"
#include "host/ui/Text.h"

namespace NembraEngine {

class STextGradient : public BaseBehaviour, public host::IMeshModifier {
  public:
    host::Color topColor{1, 1, 1, 1};
    host::Color bottomColor{0, 0, 0, 1};

    void ModifyMesh(std::vector<host::GlyphQuad>& quads) override;
};

}  // namespace NembraEngine
