// A text label: what it shows and how (size, colour, alignment, rich-text tags, wrapping,
// best fit), its preferred size, and its glyph quads laid out in its rect by TextLayout with
// the mesh effects on its object applied (shadow, outline, a gradient). Drawing the quads
// belongs to the UI renderer; content, screens and localisation set the fields.
#pragma once

#include <string>
#include <vector>

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/ui/Graphic.h"
#include "host/ui/TextLayout.h"

namespace host {

// A component that changes a graphic's quads after they are built (shadow, outline, gradient).
class IMeshModifier {
  public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(std::vector<GlyphQuad>& quads) = 0;
};

class Text : public Graphic {
  public:
    Text() { color = {0.2f, 0.2f, 0.2f, 1.0f}; }

    std::string text;
    std::string font;  // a font file; empty: the default font
    int fontSize = 28;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The layout settings from the fields and the rect.
    TextSettings settings() const;
    // Width on one line, height wrapped at the rect's width (0 without a font).
    float preferredWidth() const;
    float preferredHeight() const;
    // The laid-out quads with the mesh effects applied (empty without a font).
    TextLayoutResult BuildQuads() const;
};

// A copy of the quads behind them, moved by the distance, in the effect colour.
class Shadow : public Component, public IMeshModifier {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
    void ModifyMesh(std::vector<GlyphQuad>& quads) override;

  protected:
    void AddCopies(std::vector<GlyphQuad>& quads, const std::vector<Vector2>& offsets) const;
};

// Four copies behind the quads, one to each diagonal: an outline around every glyph.
class Outline : public Shadow {
  public:
    void ModifyMesh(std::vector<GlyphQuad>& quads) override;
};

// Registers the UI components with the content registry.
void RegisterUiComponents();

}  // namespace host
