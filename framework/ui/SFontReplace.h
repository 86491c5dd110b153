// A content tool: gives every text below it one font.
#pragma once

#include <string>

#include "framework/core/BaseBehaviour.h"

namespace NembraEngine {

class SFontReplace : public BaseBehaviour {
  public:
    std::string TmpFont;  // a font file
    void Replace();
};

}  // namespace NembraEngine
