/*
 * Checks how a JSON atlas index turns into sprites, first by parsing strings and then by resolving
 * names against files. The parse tests hand text to SpriteAtlas::Parse and read back the atlas,
 * its error and its warnings. The AtlasFolder tests write an index below a temporary content root,
 * so ui::ResolveSprite has to find it through Resources, whose root and cache outlive a single
 * test and are reset around each one. The last test points the root at the real content and checks
 * the game's atlas against a list of names.
 */
#include "host/ui/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/content/Resources.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

// An index in a content folder of its own for the time of a test.
struct AtlasFolder : ::testing::Test {
    std::filesystem::path root;
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("gulpan-atlas-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Resources" / "Atlas");
        Resources::SetContentRoot(root);
        // Tests of this fixture share the path Atlas/Sheet, so a cached index from an earlier one
        // could otherwise answer for the file written now.
        Resources::ClearCache();
    }
    void TearDown() override {
        // The root goes back and the cache is emptied before the folder is deleted, so later tests
        // look in the real content and not in a folder that is gone.
        Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        Resources::ClearCache();
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so a
        // resolve right after sees the whole text.
        std::ofstream(root / "Resources" / "Atlas" / (name + ".json")) << text;
    }
};

// At scale 2 two sheet pixels make one unit: Button's 64 x 48 gives a native size of 32 x 24, and
// its border 16, 8, 20, 24 gives 8, 4, 10, 12. Dot has neither border nor pivot, which makes it
// the case for the defaults, no border and a centred pivot.
constexpr const char* kIndex = R"({
 "image": "Sheet.png", "width": 256, "height": 128, "scale": 2,
 "sprites": {
  "Button": {"x": 10, "y": 20, "w": 64, "h": 48, "border": [16, 8, 20, 24], "pivot": [0.5, 0]},
  "Dot": {"x": 200, "y": 100, "w": 8, "h": 8}
 }
})";

}  // namespace

TEST(SpriteAtlasTest, AnIndexGivesEachSpriteItsRectAndItsNativeSizeBordersAndPivotAtTheAtlasScale) {
    std::string error;
    auto atlas = SpriteAtlas::Parse(kIndex, "Atlas/Sheet", &error, nullptr);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->picture(), "Atlas/Sheet");
    EXPECT_EQ(atlas->spriteCount(), 2u);
    const AtlasSprite* b = atlas->Find("Button");
    ASSERT_TRUE(b);
    EXPECT_EQ((std::array{b->x, b->y, b->w, b->h}), (std::array{10, 20, 64, 48}));
    EXPECT_EQ(b->size, Vector2(32, 24));
    EXPECT_EQ(b->border, Vector4(8, 4, 10, 12));
    EXPECT_EQ(b->pivot, Vector2(0.5f, 0));
    const AtlasSprite* dot = atlas->Find("Dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->border, Vector4(0));
    EXPECT_EQ(dot->pivot, Vector2(0.5f, 0.5f));
    EXPECT_EQ(atlas->Find("button"), nullptr) << "names are exact";
}

TEST(SpriteAtlasTest, BadSpritesAreLeftOutWithOneLineAndBadNumbersClamped) {
    // Outside ends at 90 + 20 = 110 in a sheet 100 wide, Negative starts at -1, Empty has no width
    // and Text is not an object: four sprites dropped, four warnings. WideBorder stays, as its
    // border and pivot, like the scale of -3, are clamped without a warning.
    const char* index = R"({"width": 100, "height": 100, "scale": -3, "sprites": {
        "Outside": {"x": 90, "y": 0, "w": 20, "h": 20},
        "Negative": {"x": -1, "y": 0, "w": 5, "h": 5},
        "Empty": {"x": 0, "y": 0, "w": 0, "h": 5},
        "Text": "no",
        "WideBorder": {"x": 0, "y": 0, "w": 10, "h": 10, "border": [50, -4, 50, 1e40], "pivot": [3, -1]}
    }})";
    std::vector<std::string> warnings;
    std::string error;
    auto atlas = SpriteAtlas::Parse(index, "Atlas/X", &error, &warnings);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(warnings.size(), 4u);
    EXPECT_EQ(atlas->spriteCount(), 1u);
    const AtlasSprite* s = atlas->Find("WideBorder");
    ASSERT_TRUE(s);
    // The scale is clamped to its least; borders never pass the middle; pivots stay inside.
    EXPECT_FLOAT_EQ(atlas->scale(), 0.0625f);
    // The middle of a 10 x 10 sprite is at 5 pixels, so 50 and 1e40 (too large for a float) end at
    // 5 and -4 ends at 0. The stored border is divided by the scale, 5 / 0.0625 = 80, and
    // multiplying brings the pixels back.
    EXPECT_EQ(s->border * atlas->scale(), Vector4(5, 0, 5, 5));
    EXPECT_EQ(s->pivot, Vector2(1, 0));
}

TEST(SpriteAtlasTest, WhatIsNoIndexIsRefusedWithAReason) {
    // In turn: no text, an array at the top, no sprites, a width of zero, and an object that is
    // not closed. Each must give both a null atlas and a reason.
    const char* cases[] = {"", "[1, 2]", "{\"width\": 10, \"height\": 10}",
                           "{\"width\": 0, \"height\": 10, \"sprites\": {}}",
                           "{\"sprites\": {}, \"width\": 5"};
    for (const char* text : cases) {
        std::string error;
        EXPECT_EQ(SpriteAtlas::Parse(text, "Atlas/X", &error, nullptr), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SpriteAtlasTest, TheIndexPicturePathStaysInItsFolder) {
    // The image is pasted in as raw JSON with its own quotes, so a number can be tried too. A
    // plain file name gives the index's folder plus the name without its extension; a path that
    // climbs out, an empty one or a number falls back to the index's own path.
    struct Case {
        const char* image;
        const char* picture;
    } cases[] = {{"\"Sheet.png\"", "Atlas/Sheet"},
                 {"\"../../secret.png\"", "Atlas/Main"},
                 {"\"\"", "Atlas/Main"},
                 {"7", "Atlas/Main"}};
    for (const Case& c : cases) {
        const std::string text =
            std::string("{\"image\": ") + c.image + ", \"width\": 4, \"height\": 4, \"sprites\": {}}";
        // Error and warnings are both null here, so Parse has to accept a caller that wants
        // neither.
        auto atlas = SpriteAtlas::Parse(text, "Atlas/Main", nullptr, nullptr);
        ASSERT_TRUE(atlas) << c.image;
        EXPECT_EQ(atlas->picture(), c.picture) << c.image;
    }
}

TEST_F(AtlasFolder, ANameWithAHashIsASpriteOfTheAtlasAtThePathBeforeIt) {
    // The index lies beside its picture under the atlas name with "Sprites" added:
    // "Atlas/Sheet#Button" is looked up in Atlas/SheetSprites.json.
    Write("SheetSprites", kIndex);
    const SpriteFrame f = ui::ResolveSprite("Atlas/Sheet#Button");
    EXPECT_EQ(f.picture, "Atlas/Sheet");
    EXPECT_FALSE(f.whole);
    EXPECT_EQ((std::array{f.x, f.y, f.w, f.h}), (std::array{10, 20, 64, 48}));
    // No Sheet.png is written to the folder, so 256 x 128 can come from the index alone.
    EXPECT_EQ((std::array{f.pictureWidth, f.pictureHeight}), (std::array{256, 128}));
    EXPECT_EQ(f.size, Vector2(32, 24));
    EXPECT_EQ(f.border, Vector4(8, 4, 10, 12));
    // Without a hash the name is a picture of its own.
    const SpriteFrame plain = ui::ResolveSprite("ui/banner");
    EXPECT_EQ(plain.picture, "ui/banner");
    EXPECT_TRUE(plain.whole);
    // A whole picture comes back with size zero, so its native size cannot be taken from the
    // frame.
    EXPECT_EQ(plain.size, Vector2(0));
}

TEST_F(AtlasFolder, AMissingSpriteOrAtlasAnswersTheColourAloneAndLogsOneLinePerName) {
    Write("SheetSprites", kIndex);
    testsupport::LogCapture log;
    // Six failed lookups of two names must leave two lines: repeats are silenced by sprite name,
    // not by atlas, or Nope would hide Other.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ui::ResolveSprite("Atlas/Sheet#Nope").picture.empty());
        EXPECT_TRUE(ui::ResolveSprite("Atlas/Sheet#Other").picture.empty());
    }
    EXPECT_EQ(log.Count("Atlas/Sheet#Nope"), 1);
    EXPECT_EQ(log.Count("Atlas/Sheet#Other"), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
    // A missing atlas logs each time it is asked (images ask once per name).
    EXPECT_TRUE(ui::ResolveSprite("Atlas/Gone#Button").picture.empty());
    EXPECT_EQ(log.Count("Atlas/Gone#Button"), 1);
    EXPECT_FALSE(ui::ResolveSprite("Atlas/Sheet#Button").picture.empty()) << "the good name still resolves";
}

TEST(SpriteAtlasContent, TheGameAtlasHasEverySpriteTheScreensNameAtHalfItsPixels) {
    const char* names[] = {"ArrowLeft",     "ArrowRight",
                           "Back",          "Badge",
                           "BarBack",       "BarFill",
                           "ButtonGreen",   "ButtonGrey",
                           "ButtonPrimary", "ButtonSecondary",
                           "CapsuleBody",   "CapsuleBottom",
                           "CapsuleDome",   "CapsuleKnob",
                           "CapsuleTop",    "CapsuleTopWhite",
                           "Check",         "Circle",
                           "Close",         "Coin",
                           "Crown",         "Dot",
                           "ExpRing",       "ExpRingBack",
                           "Gem",           "Gift",
                           "Home",          "Lock",
                           "Medal",         "MusicOff",
                           "MusicOn",       "PanelDark",
                           "PanelInset",    "PanelWhite",
                           "Play",          "Plus",
                           "Ribbon",        "Settings",
                           "SoundOff",      "SoundOn",
                           "Star",          "StarEmpty",
                           "TriangleDown",  "Trophy",
                           "VibrationOff",  "VibrationOn",
                           "Video"};
    // This test has no fixture, so it sets the root itself and does not lean on what ran before
    // it.
    Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    testsupport::LogCapture log;
    for (const char* name : names) {
        const SpriteFrame f = ui::ResolveSprite(std::string("Atlas/GulpanAtlas#") + name);
        // An unresolved sprite has an empty picture, so this stops at the first name the atlas
        // lacks.
        ASSERT_EQ(f.picture, "Atlas/GulpanAtlas") << name;
        EXPECT_EQ(f.size * 2.0f, Vector2(f.w, f.h)) << name;
    }
    EXPECT_TRUE(log.Lines().empty());
    // Panels and buttons are nine-sliced.
    for (const char* name : {"ButtonPrimary", "PanelWhite", "BarFill"}) {
        const SpriteFrame f = ui::ResolveSprite(std::string("Atlas/GulpanAtlas#") + name);
        EXPECT_GT(f.border.x, 0) << name;
        EXPECT_GT(f.border.w, 0) << name;
    }
}
