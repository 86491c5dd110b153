/*
 * Checks text layout from the font to the finished quads: measuring, line breaks, rich text,
 * alignment, best fit, the glyph atlas, UTF-8, kerning, and the Text component with its effects.
 * Most tests build settings with Box, pass them to TextGenerator with a string, and compare the
 * result with advances and line heights asked of the same font, so few expected numbers depend on
 * the font file. Positions have y pointing up, so later lines have smaller values.
 */
#include "host/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/ui/Text.h"

using namespace host;

namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        font = Font::Default();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use font
        // without checking it.
        ASSERT_NE(font, nullptr) << "the CJK font of scripts/deps is missing: " << Font::DefaultPath();
    }
    // All but the rect and the size keeps its default, and the tests lean on that: rich text is on
    // and lines wrap at the rect's width.
    TextSettings Box(float width, float height, int size = 28) {
        TextSettings s;
        s.rect = {0, 0, width, height};
        s.fontSize = size;
        return s;
    }
    // The lines' baselines a layout used, top first.
    static std::vector<float> Baselines(const TextLayoutResult& r) {
        std::vector<float> ys;
        for (Vector2 c : r.cursors) {
            if (std::find(ys.begin(), ys.end(), c.y) == ys.end()) ys.push_back(c.y);
        }
        return ys;
    }
    Font* font = nullptr;
};

float CoverageIn(const GlyphAtlas& atlas, const GlyphInfo& g) {
    const auto& page = atlas.pages()[static_cast<size_t>(g.page)];
    float sum = 0;
    for (int y = g.y; y < g.y + g.height; ++y) {
        for (int x = g.x; x < g.x + g.width; ++x) sum += page.pixels[static_cast<size_t>(y * page.width + x)];
    }
    return sum;
}

}  // namespace

TEST_F(TextLayoutTest, PreferredWidthsOfLatinAndChineseText) {
    TextSettings s = Box(1000, 100, 28);
    const float hello = TextGenerator::PreferredWidth(*font, "Hello", s);
    float advances = 0;
    // The default font has no kerning table, so a width is the plain sum of the advances. The cast
    // from char is right for ASCII only.
    for (char c : std::string("Hello")) advances += font->Glyph(static_cast<char32_t>(c), 28, false).advance;
    EXPECT_FLOAT_EQ(hello, advances);
    EXPECT_GT(TextGenerator::PreferredWidth(*font, "WWWW", s),
              TextGenerator::PreferredWidth(*font, "iiii", s));
    // Chinese characters are one em wide.
    EXPECT_NEAR(TextGenerator::PreferredWidth(*font, "你好世界", s), 4 * 28, 2);
    EXPECT_NEAR(TextGenerator::PreferredWidth(*font, "你好世界", Box(1000, 100, 56)), 4 * 56, 3);
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth(*font, "Hello   ", s), hello)
        << "trailing spaces take no width";
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth(*font, "<b></b>Hello<size=28></size>", s), hello)
        << "tags take no width";
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth(*font, "", s), 0);
    // Height: lines wrapped at the rect's width.
    const float line = font->LineHeight(28);
    EXPECT_NEAR(TextGenerator::PreferredHeight(*font, "one\ntwo\nthree", s), 3 * line, 0.01);
}

TEST_F(TextLayoutTest, LatinBreaksAtSpacesAndChineseBetweenAnyCharacters) {
    const float em = 28;
    // Each width just holds the first line. "aaa bbb" fits, and the space at index 7 stays on that
    // line, so the next starts at 8. Six characters of one em break after the fourth when the
    // width is four. A word too long for the rect is cut inside: "abcdefghij" at the width of
    // "abcd" starts lines at 0, 4 and 8. Indices count characters, not bytes, so the second line
    // of "Go 去吧" starts at 4.
    struct Case {
        const char* text;
        float width;
        std::vector<size_t> lineStarts;  // character index each line starts at
    } cases[] = {
        {"aaa bbb ccc", TextGenerator::PreferredWidth(*font, "aaa bbb", Box(999, 99)) + 1, {0, 8}},
        {"一二三四五六", 4 * em + 1, {0, 4}},
        {"Go 去吧", TextGenerator::PreferredWidth(*font, "Go 去", Box(999, 99)) + 1, {0, 4}},
        {"abcdefghij", TextGenerator::PreferredWidth(*font, "abcd", Box(999, 99)) + 0.5f, {0, 4, 8}},
        {"one\ntwo", 1000, {0, 4}},
    };
    for (const Case& c : cases) {
        TextSettings s = Box(c.width, 500);
        s.alignment = TextAnchor::UpperLeft;
        TextLayoutResult r = TextGenerator::Layout(*font, c.text, s);
        EXPECT_EQ(r.lineCount, static_cast<int>(c.lineStarts.size())) << c.text;
        // A line starts where the cursor is back at the left edge on a lower baseline.
        std::vector<size_t> starts{0};
        // There is one cursor before each character and one more after the last, which the loop
        // leaves out because no character starts there. A newline counts as a character of the
        // line it ends, so "two" starts at 4.
        for (size_t i = 1; i + 1 < r.cursors.size(); ++i) {
            if (r.cursors[i].y < r.cursors[i - 1].y) starts.push_back(i);
        }
        EXPECT_EQ(starts, c.lineStarts) << c.text;
        EXPECT_LE(r.extent.x, c.width) << c.text;
    }
    // Without wrapping it is one line however narrow the rect.
    TextSettings narrow = Box(10, 500);
    narrow.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(TextGenerator::Layout(*font, "aaa bbb ccc", narrow).lineCount, 1);
}

TEST_F(TextLayoutTest, ARichTextColourTagColoursItsGlyphsOnly) {
    TextSettings s = Box(600, 100);
    s.color = {0, 0, 1, 1};
    TextLayoutResult r = TextGenerator::Layout(*font, "a<color=#ff000080>bc</color>d", s);
    ASSERT_EQ(r.quads.size(), 4u);
    // The last two digits of the tag are its alpha: hex 80 is 128, out of 255. The quads are a, b,
    // c, d, so the tag covers 1 and 2.
    const Color blue{0, 0, 1, 1}, red{1, 0, 0, 128.0f / 255.0f};
    for (size_t i = 0; i < 4; ++i) {
        for (const UiVertex& v : r.quads[i].v) EXPECT_EQ(v.color, (i == 1 || i == 2) ? red : blue) << i;
    }
    // Names work too; tags off or unknown show as written.
    r = TextGenerator::Layout(*font, "<color=red>x</color>", s);
    ASSERT_EQ(r.quads.size(), 1u);
    EXPECT_EQ(r.quads[0].v[0].color, (Color{1, 0, 0, 1}));
    // An unknown tag and a closing tag that closes nothing are drawn as text: 5 for <foo>, 1 for x
    // and 8 for </color> make 14 quads. With rich text off below, <b>x</b> gives 3 + 1 + 4 = 8.
    EXPECT_EQ(TextGenerator::Layout(*font, "<foo>x</color>", s).quads.size(), 14u);
    s.richText = false;
    EXPECT_EQ(TextGenerator::Layout(*font, "<b>x</b>", s).quads.size(), 8u);
}

TEST_F(TextLayoutTest, SizeAndBoldTagsChangeTheirGlyphs) {
    TextSettings s = Box(600, 200);
    TextLayoutResult r = TextGenerator::Layout(*font, "H<size=56>H</size><b>H</b>", s);
    ASSERT_EQ(r.quads.size(), 3u);
    // A quad's corners run from lower left to upper left to upper right, so 0 to 1 is its height
    // and 1 to 2 its width.
    auto height = [](const GlyphQuad& q) { return q.v[1].position.y - q.v[0].position.y; };
    auto width = [](const GlyphQuad& q) { return q.v[2].position.x - q.v[1].position.x; };
    EXPECT_NEAR(height(r.quads[1]), 2 * height(r.quads[0]), 2);
    EXPECT_GT(width(r.quads[2]), width(r.quads[0])) << "bold is heavier";
    EXPECT_EQ(r.lineCount, 1);
    EXPECT_GE(r.extent.y, font->LineHeight(56)) << "a line is as tall as its largest glyphs";
}

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInItsRect) {
    struct Case {
        TextAnchor anchor;
        float fx, fy;  // where the text's centre sits in the rect, as fractions
    } cases[] = {{TextAnchor::UpperLeft, 0, 1},
                 {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                 {TextAnchor::LowerRight, 1, 0},
                 {TextAnchor::UpperCenter, 0.5f, 1},
                 {TextAnchor::MiddleLeft, 0, 0.5f}};
    for (const Case& c : cases) {
        TextSettings s = Box(400, 300);
        // The rect is centred on the origin, from -200 to 200 and -150 to 150, so a layout that
        // ignored the rect's position would land outside these bounds.
        s.rect.x = -200;
        s.rect.y = -150;
        s.alignment = c.anchor;
        TextLayoutResult r = TextGenerator::Layout(*font, "Mid 中", s);
        ASSERT_FALSE(r.quads.empty());
        // The bounds start inside out, so the first quad sets all four.
        float lo = INFINITY, hi = -INFINITY, bottom = INFINITY, top = -INFINITY;
        for (auto& q : r.quads) {
            lo = std::min(lo, q.v[0].position.x);
            hi = std::max(hi, q.v[2].position.x);
            bottom = std::min(bottom, q.v[0].position.y);
            top = std::max(top, q.v[1].position.y);
        }
        EXPECT_GE(lo, -200 - 2) << static_cast<int>(c.anchor);
        EXPECT_LE(hi, 200 + 2) << static_cast<int>(c.anchor);
        EXPECT_GE(bottom, -150 - 8) << static_cast<int>(c.anchor);
        EXPECT_LE(top, 150 + 2) << static_cast<int>(c.anchor);
        const float cx = (lo + hi) / 2, cy = (bottom + top) / 2;
        // The wanted centre is the anchor's point moved inwards by half the text. For fx = 0 that
        // is -200 plus half the width, for 0.5 it is 0, and for 1 it is 200 less half the width.
        // For fy = 1, the top, it is 150 less half a line.
        const float wantX = -200 + 400 * c.fx + (0.5f - c.fx) * (hi - lo);
        const float wantY = -150 + 300 * c.fy + (0.5f - c.fy) * font->LineHeight(28);
        EXPECT_NEAR(cx, wantX, 4) << static_cast<int>(c.anchor);
        // The wanted height comes from the line box but cy from the drawn quads, which need not
        // fill that box evenly, hence the wider tolerance than for x.
        EXPECT_NEAR(cy, wantY, 8) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    TextSettings s = Box(200, 40);
    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 60;
    const char* text = "a long line of words";
    TextLayoutResult r = TextGenerator::Layout(*font, text, s);
    EXPECT_LT(r.fontSize, 28);
    EXPECT_LE(r.extent.y, 40.01f);
    TextSettings bigger = s;
    // Together with the extent check above this pins the size from both sides: the chosen size
    // fits in 40, and the same text one size larger, with best fit off, does not.
    bigger.fontSize = r.fontSize + 1;
    bigger.bestFit = false;
    EXPECT_GT(TextGenerator::Layout(*font, text, bigger).extent.y, 40) << "one size more would not fit";
    // Without best fit the size stays 28 however much room there is. With it, the same short text
    // grows past fontSize and stops at maxSize, 60.
    EXPECT_EQ(TextGenerator::Layout(*font, "ok", Box(1000, 1000)).fontSize, 28);
    s.rect = {0, 0, 1000, 1000};
    EXPECT_EQ(TextGenerator::Layout(*font, "ok", s).fontSize, 60);
}

TEST_F(TextLayoutTest, TheAtlasHoldsLatinAndChineseGlyphsAndKeepsThemWhenItGrows) {
    TextLayoutResult r = TextGenerator::Layout(*font, "Ab中文", Box(600, 100, 40));
    ASSERT_EQ(r.quads.size(), 4u);
    const GlyphAtlas& atlas = font->atlas();
    const GlyphInfo& a = font->Glyph(U'A', 40, false);
    const GlyphInfo& zhong = font->Glyph(U'中', 40, false);
    EXPECT_GT(CoverageIn(atlas, a), 0);
    EXPECT_GT(CoverageIn(atlas, zhong), 0);
    EXPECT_GT(zhong.width, a.width);
    // Each quad's uv rectangle is its glyph's place in the atlas.
    const auto& page = atlas.pages()[static_cast<size_t>(r.quads[2].page)];
    // Quad 2 is 中. Its upper left corner maps to the glyph's x and y, so rows in the page run
    // downwards while text runs up. A uv is a fraction of the page, so the page must have its
    // present size when it is turned back into pixels.
    EXPECT_NEAR(r.quads[2].v[1].uv.x * static_cast<float>(page.width), static_cast<float>(zhong.x), 1e-3);
    EXPECT_NEAR(r.quads[2].v[1].uv.y * static_cast<float>(page.height), static_cast<float>(zhong.y), 1e-3);

    // Measured at the same page and pixel rect before and after the growth, so the sums agree only
    // if the glyph keeps its place as well as its pixels.
    const float before = CoverageIn(atlas, zhong);
    const uint64_t generation = atlas.generation();
    // Many large glyphs: the pages grow, then more are added.
    std::u32string many;
    // 600 characters of nearly one em at size 96 need about 600 x 96 x 96, or 5.5 million pixels.
    // A square of 2048 holds 4.2 million, so a second page has to follow.
    for (char32_t c = 0x4E00; c < 0x4E00 + 600; ++c) many.push_back(c);
    TextGenerator::Layout(*font, utf8::Encode(many), Box(4000, 4000, 96));
    EXPECT_GT(atlas.generation(), generation);
    EXPECT_GE(atlas.pages().size(), 2u);
    for (const auto& p : atlas.pages()) EXPECT_LE(p.width, 2048);
    EXPECT_FLOAT_EQ(CoverageIn(atlas, zhong), before) << "glyphs keep their pixels when a page grows";
}

TEST_F(TextLayoutTest, Utf8ThatIsMalformedReadsAsReplacementCharacters) {
    // A lead byte with nothing after it gives one replacement. C0 AF, an overlong slash, gives one
    // for each byte, and so do the three bytes of ED A0 80, which would be the surrogate U+D800.
    // Decoding goes on at the next byte, so the z after FF survives.
    struct Case {
        std::string in;
        std::u32string out;
    } cases[] = {{"a\xC3\xA9", U"a\u00E9"},
                 {"\xE4\xBD\xA0", U"\u4F60"},
                 {"\xC3", U"\uFFFD"},
                 {"\xC0\xAF", U"\uFFFD\uFFFD"},
                 {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
                 {"\xFFz", U"\uFFFDz"}};
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::Decode(c.in), c.out);
    }
    EXPECT_EQ(utf8::Encode(U"你a"), "你a");
}

TEST_F(TextLayoutTest, AFontFileThatCannotBeReadIsRefused) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // Load reports a failure while Get covers it with the default font, so a caller of Get has to
    // compare with Default() to notice a missing file.
    EXPECT_EQ(Font::Get("/nonexistent/font.ttf"), Font::Default()) << "a text with a missing font falls back";
}

TEST_F(TextLayoutTest, ATextComponentLaysOutInItsRectWithItsEffects) {
    Engine engine;
    GameObject* o = GameObject::CreateWithRect("Lab_Title");
    RectTransform::Of(o)->SetSizeDelta({300, 80});
    auto* text = o->AddComponent<Text>();
    text->text = "Hi";
    text->color = {1, 1, 1, 1};
    EXPECT_NEAR(text->preferredWidth(), TextGenerator::PreferredWidth(*font, "Hi", text->settings()), 1e-4);
    ASSERT_EQ(text->BuildQuads().quads.size(), 2u);
    auto* shadow = o->AddComponent<Shadow>();
    shadow->effectDistance = {2, -2};
    TextLayoutResult r = text->BuildQuads();
    ASSERT_EQ(r.quads.size(), 4u) << "the shadow goes behind: drawn first";
    // Quads 0 and 1 are the shadow and 2 and 3 the text, so the shadow of the first letter is quad
    // 2 moved by the effect distance.
    EXPECT_EQ(r.quads[0].v[0].position, r.quads[2].v[0].position + Vector2(2, -2));
    EXPECT_EQ(r.quads[0].v[0].color, (Color{0, 0, 0, 0.5f}));
    o->AddComponent<Outline>();
    // Effects build on each other in the order they were added: text and shadow are 4 quads, and
    // the outline's four copies make that 4 x 5 = 20. With the shadow disabled, 2 x 5 = 10 remain.
    EXPECT_EQ(text->BuildQuads().quads.size(), 4u * 5u) << "an outline adds four copies of all before it";
    shadow->SetEnabled(false);
    EXPECT_EQ(text->BuildQuads().quads.size(), 2u * 5u);
}

TEST_F(TextLayoutTest, AFontWithAKerningTableDrawsItsPairsCloserAndOneWithoutNone) {
    // DejaVu Sans (scripts/deps) has a kerning table; the game's CJK font has none.
    Font* kerned = Font::Get("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // Get answers a missing file with the default font, so a pointer equal to font means that
    // DejaVu Sans was not found.
    ASSERT_NE(kerned, font) << "DejaVu Sans is missing";
    ASSERT_TRUE(kerned->hasKerning());
    const TextSettings s = Box(1000, 100, 40);
    // The width without kerning, which the kerned widths are measured against.
    auto plain = [&](Font& f, const std::string& text) {
        float w = 0;
        for (char c : text) w += f.Glyph(static_cast<char32_t>(c), 40, false).advance;
        return w;
    };
    // "AV" and "To" close up; "HH" does not move.
    EXPECT_LT(kerned->Kerning('A', 'V', 40), -1);
    EXPECT_LT(TextGenerator::PreferredWidth(*kerned, "AV", s), plain(*kerned, "AV") - 1);
    EXPECT_LT(TextGenerator::PreferredWidth(*kerned, "To", s), plain(*kerned, "To") - 1);
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth(*kerned, "HH", s), plain(*kerned, "HH"));
    // The second glyph is drawn where the kerned pen puts it.
    const TextLayoutResult r = TextGenerator::Layout(*kerned, "AV", s);
    // Two letters give three cursors: before A, before V and after V. The step between the first
    // two is A's advance plus the pair's kerning.
    ASSERT_EQ(r.cursors.size(), 3u);
    EXPECT_FLOAT_EQ(r.cursors[1].x - r.cursors[0].x,
                    kerned->Glyph('A', 40, false).advance + kerned->Kerning('A', 'V', 40));
    // Pairs of two sizes are not kerned, and a font without a table changes nothing.
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth(*kerned, "A<size=20>V</size>", s),
                    kerned->Glyph('A', 40, false).advance + kerned->Glyph('V', 20, false).advance);
    EXPECT_FALSE(font->hasKerning());
    EXPECT_EQ(font->Kerning('A', 'V', 40), 0);
    EXPECT_FLOAT_EQ(TextGenerator::PreferredWidth(*font, "AV", s), plain(*font, "AV"));
}
