/*
 * Recolours a text in two passes: the first finds the lowest and highest y over all quads, the
 * second blends each vertex by its place between them, so several lines share one gradient.
 */
#include "framework/ui/STextGradient.h"

#include <algorithm>

namespace NembraEngine {

void STextGradient::ModifyMesh(std::vector<host::GlyphQuad>& quads) {
    if (quads.empty()) return;
    float lo = quads[0].v[0].position.y, hi = lo;
    for (const auto& q : quads) {
        for (const auto& v : q.v) {
            lo = std::min(lo, v.position.y);
            hi = std::max(hi, v.position.y);
        }
    }
    // With lo 10 and hi 30 the span is 20, and a vertex at 15 gets t 0.25, a quarter of the way to
    // topColor.
    const float span = hi - lo;
    for (auto& q : quads) {
        for (auto& v : q.v) {
            // A flat text (one line of equal height) takes the bottom colour.
            const float t = span > 0 ? (v.position.y - lo) / span : 0.0f;
            const host::Color& b = bottomColor;
            const host::Color& c = topColor;
            v.color = {b.r + (c.r - b.r) * t, b.g + (c.g - b.g) * t, b.b + (c.b - b.b) * t,
                       b.a + (c.a - b.a) * t};
        }
    }
}

}  // namespace NembraEngine
