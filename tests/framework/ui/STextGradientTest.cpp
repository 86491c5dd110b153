// The text gradient replaces the glyph colours from bottom to top.
#include "framework/ui/STextGradient.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"

using NembraEngine::STextGradient;

namespace {
// The corners run bottom left, top left, top right, bottom right as long as y0 is below y1, so the
// tests can read v[0] as a bottom corner and v[1] as a top one.
host::GlyphQuad Quad(float y0, float y1) {
    host::GlyphQuad q;
    q.v[0].position = {0, y0};
    q.v[1].position = {0, y1};
    q.v[2].position = {10, y1};
    q.v[3].position = {10, y0};
    for (auto& v : q.v) v.color = {0.5f, 0.5f, 0.5f, 0.5f};
    return q;
}
}  // namespace

TEST(STextGradientTest, ColoursRunFromBottomToTopIncludingAlpha) {
    host::Engine engine;
    auto* g = host::GameObject::Create("Lab")->AddComponent<STextGradient>();
    EXPECT_EQ(g->topColor, (host::Color{1, 1, 1, 1}));
    EXPECT_EQ(g->bottomColor, (host::Color{0, 0, 0, 1}));
    g->topColor = {1, 0, 0, 1};
    // Alpha differs between the two ends as well, so the test can tell that it is blended like the
    // other channels.
    g->bottomColor = {0, 0, 1, 0};
    // The gradient spans the whole mesh, not each quad: the second quad alone supplies the lowest
    // and highest y, and the first is placed inside that range.
    std::vector<host::GlyphQuad> quads = {Quad(10, 20), Quad(-10, 30)};
    g->ModifyMesh(quads);
    // Lowest y -10, highest 30.
    EXPECT_EQ(quads[1].v[0].color, (host::Color{0, 0, 1, 0}));
    EXPECT_EQ(quads[1].v[1].color, (host::Color{1, 0, 0, 1}));
    // The share of the way up is (10 - -10) / (30 - -10) = 20 / 40 = 0.5.
    const host::Color mid = quads[0].v[0].color;  // y 10: half way
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);

    // An empty mesh has no lowest or highest vertex to measure from, and must come back empty.
    std::vector<host::GlyphQuad> none;
    g->ModifyMesh(none);
    EXPECT_TRUE(none.empty());
}

TEST(STextGradientTest, ATextRebuildsItsMeshThroughTheGradient) {
    host::Engine engine;
    host::GameObject* o = host::GameObject::CreateWithRect("Lab");
    auto* text = o->AddComponent<host::Text>();
    text->text = "Ab";
    auto* g = o->AddComponent<STextGradient>();
    // With equal ends the result does not depend on where the layout puts the glyphs.
    g->topColor = {0, 1, 0, 1};
    g->bottomColor = {0, 1, 0, 1};
    host::TextLayoutResult built = text->BuildQuads();
    ASSERT_FALSE(built.quads.empty());
    // A one-colour gradient: every vertex of every glyph is green.
    for (auto& q : built.quads) {
        for (auto& v : q.v) EXPECT_EQ(v.color, (host::Color{0, 1, 0, 1}));
    }
}
