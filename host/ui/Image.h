// A UI picture: a sprite (a picture's resource path, or "Atlas/X#Name" for a sprite of a
// generated atlas, SpriteAtlas.h) or a plain colour, drawn whole, nine-sliced or filled in part
// (the experience ring, a countdown dial); a raw image shows a texture (a render target, a
// video) with its own uv rectangle. Both build their mesh on the CPU here, uvs over the sprite
// alone; drawing it belongs to the UI renderer.
#pragma once

#include <string>
#include <vector>

#include "host/content/FieldCodec.h"
#include "host/core/Math.h"
#include "host/ui/Graphic.h"
#include "host/ui/SpriteAtlas.h"

namespace host {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// One vertex of a UI mesh, in the rect transform's own space.
struct UiVertex {
    Vector2 position{0, 0};
    Vector2 uv{0, 0};
    Color color{1, 1, 1, 1};
};

// Triangles of a UI mesh: three indices each.
struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    void AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br);
};

class Image : public Graphic {
  public:
    std::string sprite;          // empty draws the colour alone
    std::string overrideSprite;  // shown instead of sprite when set (a button's pressed picture)
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Where the fill starts: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; radial
    // fills 0 bottom, 1 right, 2 top, 3 left (Radial90: 0 bottom left, then clockwise).
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;
    // Nine-slice borders in sprite units: left, bottom, right, top. All zero takes an atlas
    // sprite's own.
    Vector4 border{0, 0, 0, 0};
    // A picture's size in pixels (content gives it); an atlas sprite knows its own.
    Vector2 spriteSize{0, 0};

    const std::string& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }
    // What the active sprite stands for, looked up once per name.
    const SpriteFrame& frame() const;
    // The sprite's native size (zero when unknown) and the borders a sliced image keeps.
    Vector2 nativeSize() const;
    Vector4 sliceBorder() const;
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1; NaN counts as 0

    // Sizes the rect to the sprite's pixels (nothing without a known sprite size).
    void SetNativeSize();
    // The mesh in the rect's own space, coloured by drawColor().
    UiMesh BuildMesh() const;

  private:
    float fillAmount_ = 1;
    mutable std::string frameName_;
    mutable SpriteFrame frame_;
    mutable bool frameKnown_ = false;
};

class RawImage : public Graphic {
  public:
    std::string texture;
    Rect uvRect{0, 0, 1, 1};
    Vector2 textureSize{0, 0};

    void SetNativeSize();
    UiMesh BuildMesh() const;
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
