/*
 * Gathers a label's fields into layout settings, has TextGenerator measure or lay out the text,
 * and then lets the mesh effects on the same object rework the quads. Effects run in component
 * order and each receives the previous one's output, so an Outline followed by a Shadow turns n
 * quads into 5n and then 10n.
 */
#include "host/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"

namespace host {

TextSettings Text::settings() const {
    TextSettings s;
    if (const RectTransform* rt = rectTransform()) s.rect = rt->rect();
    s.fontSize = fontSize;
    s.color = drawColor();
    s.alignment = alignment;
    s.richText = richText;
    s.bold = bold;
    s.lineSpacing = lineSpacing;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    return s;
}

float Text::preferredWidth() const {
    Font* f = Font::Get(font);
    return f ? TextGenerator::PreferredWidth(*f, text, settings()) : 0;
}

float Text::preferredHeight() const {
    Font* f = Font::Get(font);
    return f ? TextGenerator::PreferredHeight(*f, text, settings()) : 0;
}

TextLayoutResult Text::BuildQuads() const {
    Font* f = Font::Get(font);
    if (!f) return {};
    TextLayoutResult result = TextGenerator::Layout(*f, text, settings());
    if (GameObject* object = gameObject()) {
        // Disabled components and those being destroyed are passed over, so switching an effect
        // off shows at the next build.
        for (auto& c : object->components()) {
            if (c->IsDestroying() || !c->enabled()) continue;
            if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get())) modifier->ModifyMesh(result.quads);
        }
    }
    return result;
}

void Shadow::AddCopies(std::vector<GlyphQuad>& quads, const std::vector<Vector2>& offsets) const {
    std::vector<GlyphQuad> out;
    out.reserve(quads.size() * (offsets.size() + 1));
    for (Vector2 d : offsets) {
        // A non-finite offset would spoil the vertex positions, so that copy is left out and the
        // others stay.
        if (!std::isfinite(d.x) || !std::isfinite(d.y)) continue;
        for (const GlyphQuad& q : quads) {
            GlyphQuad copy = q;
            for (UiVertex& v : copy.v) {
                v.position += d;
                // With useGraphicAlpha a fading label fades its shadow too: 0.5 over a glyph alpha
                // of 0.4 gives 0.2.
                const float a = useGraphicAlpha ? effectColor.a * v.color.a : effectColor.a;
                v.color = {effectColor.r, effectColor.g, effectColor.b, a};
            }
            out.push_back(copy);
        }
    }
    // The originals go last, so quads drawn in order put them on top of their copies.
    out.insert(out.end(), quads.begin(), quads.end());
    quads = std::move(out);
}

void Shadow::ModifyMesh(std::vector<GlyphQuad>& quads) {
    AddCopies(quads, {effectDistance});
}

void Outline::ModifyMesh(std::vector<GlyphQuad>& quads) {
    const Vector2 d = effectDistance;
    AddCopies(quads, {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}});
}

}  // namespace host
