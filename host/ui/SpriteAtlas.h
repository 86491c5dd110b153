// Named sprites of a generated atlas picture. "Atlas/GulpanAtlas#Coin" is the sprite "Coin" of
// the picture Atlas/GulpanAtlas; its index Atlas/GulpanAtlasSprites (JSON) gives each sprite's
// pixel rect (from the top left), nine-slice border and pivot, and the scale the atlas was drawn
// at: a sprite's native size is its pixels over that scale. Relies on Resources for the text;
// the picture itself is the renderer's to load.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/content/Asset.h"
#include "host/core/Math.h"

namespace host {

struct AtlasSprite {
    int x = 0, y = 0, w = 0, h = 0;  // pixels of the atlas picture, top-left origin
    Vector4 border{0, 0, 0, 0};      // left, bottom, right, top, in native units
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{0, 0};  // native size
};

class SpriteAtlas : public Asset {
  public:
    // The index suffix: the atlas "Atlas/X" is indexed by "Atlas/XSprites".
    static constexpr const char* kIndexSuffix = "Sprites";

    // An index's text; nullptr and *error when it is no index at all. A sprite with a bad rect
    // is left out with one line in *warnings; numbers are clamped to the picture.
    static std::shared_ptr<SpriteAtlas> Parse(std::string_view json, std::string picturePath,
                                              std::string* error, std::vector<std::string>* warnings);

    const AtlasSprite* Find(std::string_view name) const;
    // The picture's resource path and size as the index gives them.
    const std::string& picture() const { return picture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    float scale() const { return scale_; }
    size_t spriteCount() const { return sprites_.size(); }

    // Whether this is the first time a name was found missing (so it is logged once).
    bool FirstMiss(std::string_view name) const { return missed_.emplace(name).second; }

    // Lets Resources::Load<SpriteAtlas>("Atlas/X") read the index "Atlas/XSprites".
    static void RegisterLoader();

  private:
    std::string picture_;
    int width_ = 0, height_ = 0;
    float scale_ = 1;
    std::map<std::string, AtlasSprite, std::less<>> sprites_;
    mutable std::set<std::string, std::less<>> missed_;
};

// What an image's sprite name stands for.
struct SpriteFrame {
    std::string picture;             // the picture's resource path; empty: the colour alone
    bool whole = true;               // the whole picture; else the rect below
    int x = 0, y = 0, w = 0, h = 0;  // in picture pixels, top-left origin
    int pictureWidth = 0, pictureHeight = 0;
    Vector2 size{0, 0};  // native size; zero when not known here
    Vector4 border{0, 0, 0, 0};
    Vector2 pivot{0.5f, 0.5f};
};

namespace ui {

// "path#Name" is the sprite Name of the atlas at path: a missing atlas or name logs one line
// (a name once per atlas) and answers the colour alone. Any other name is a whole picture.
SpriteFrame ResolveSprite(const std::string& name);

}  // namespace ui
}  // namespace host
