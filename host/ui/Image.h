// A UI picture: a sprite (a resource path) or a plain colour, drawn whole or filled in part
// (the experience ring, a countdown dial). Drawing belongs to the UI renderer.
#pragma once

#include <string>

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Component {
  public:
    std::string sprite;  // empty draws the colour alone
    Color color{1, 1, 1, 1};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1; NaN counts as 0

  private:
    float fillAmount_ = 1;
};

}  // namespace host

template <>
struct host::EnumNames<host::ImageType> {
    static constexpr EnumName<ImageType> names[] = {
        {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
};

template <>
struct host::EnumNames<host::FillMethod> {
    static constexpr EnumName<FillMethod> names[] = {{"Horizontal", FillMethod::Horizontal},
                                                     {"Vertical", FillMethod::Vertical},
                                                     {"Radial90", FillMethod::Radial90},
                                                     {"Radial180", FillMethod::Radial180},
                                                     {"Radial360", FillMethod::Radial360}};
};
