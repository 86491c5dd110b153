/*
 * Checks ParseOptions as a plain function, without starting the game: argument words go in, and
 * either a filled options value or nothing plus a reason in error comes out. The tests read
 * accepted command lines back field by field, pin what fields hold when their options are absent,
 * and walk a table of refused lines. The result is asserted before its fields are read, because a
 * refused line yields no value.
 */
#include <gtest/gtest.h>

#include "app/App.h"

using gulpan::app::ParseOptions;

TEST(OptionsTest, ReadsEveryOptionOfTheCommandLine) {
    std::string error;
    auto o = ParseOptions(
        {"--data-dir", "/tmp/d", "--content", "c", "--seed", "7", "--frames", "120", "--autoplay", "--mode",
         "2", "--map", "3", "--matches", "4", "--window", "360x640", "--lang", "zh-TW"},
        &error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_TRUE(o->window);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->contentDir, "c");
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(*o->frames, 120);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(*o->mode, 2);
    EXPECT_EQ(*o->map, 3);
    EXPECT_EQ(*o->matches, 4);
    EXPECT_EQ(o->windowWidth, 360);
    EXPECT_EQ(o->windowHeight, 640);
    EXPECT_EQ(o->lang, "zh-TW");
    // A screenshot is of one match, at the --window size.
    auto shot =
        ParseOptions({"--screenshot", "s.png", "--window", "90x160", "--mode", "3", "--map", "0"}, &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->screenshot, "s.png");
    EXPECT_EQ(*shot->mode, 3);
    // --autoplay with several matches is accepted above; it is the screenshot that makes the same
    // pair invalid.
    EXPECT_FALSE(ParseOptions({"--screenshot", "s.png", "--autoplay", "--matches", "2"}, &error));
    // A panel alone, in the window or as a picture.
    auto panel = ParseOptions({"--panel", "Gallery_2", "--screenshot", "p.png", "--frames", "5"}, &error);
    ASSERT_TRUE(panel) << error;
    EXPECT_EQ(panel->panel, "Gallery_2");
    EXPECT_EQ(*panel->frames, 5);
    // A panel whose folder and name differ is given by its path under UI/.
    auto byPath = ParseOptions({"--panel", "UIModeChoose/UiModelChoosePanel"}, &error);
    ASSERT_TRUE(byPath) << error;
    EXPECT_EQ(byPath->panel, "UIModeChoose/UiModelChoosePanel");
}

TEST(OptionsTest, OptionsNotGivenStayUnset) {
    std::string error;
    auto o = ParseOptions({"--headless"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_FALSE(o->window);
    EXPECT_EQ(o->windowWidth, 405) << "the portrait default";
    EXPECT_EQ(o->windowHeight, 720);
    // Tests whether the fields are set, not their values, so an explicit 0, which is a valid
    // --map, stays distinguishable from an option that was not given.
    EXPECT_FALSE(o->mode || o->map || o->matches || o->seed || o->frames || o->seconds);
    EXPECT_FALSE(o->autoplay);
}

// Mixes malformed values with valid options in a wrong combination. --window with --headless
// appears in both orders because the conflict must not depend on which is read first. Width 63 and
// height 8193 are refused for their size alone, and the panel name of 65 letters for its length,
// since its characters are ordinary.
TEST(OptionsTest, RejectsWrongOptionsWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"},
        {"--frames"},
        {"--frames", "x"},
        {"--frames", "-1"},
        {"--mode", "4"},
        {"--window", "100"},
        {"--lang", "fr"},
        {"--seconds", "abc"},
        {"--data-dir"},
        {"--frames", "1", "--seconds", "2"},
        {"--matches", "0"},
        {"--headless", "--mode", "2"},
        {"--window", "0x5"},
        {"--window", "63x720"},
        {"--window", "405x8193"},
        {"--window", "x720"},
        {"--window", "405x"},
        {"--window", "-405x720"},
        {"--window", "405x720x3"},
        {"--window", "300x200", "--headless"},
        {"--headless", "--window", "300x200"},
        {"--matches", "2"},
        {"--map", "0"},
        // The name goes into a resource path, and a panel plays no match.
        {"--panel"},
        {"--panel", ""},
        {"--panel", "../Gallery"},
        {"--panel", "/Gallery"},
        {"--panel", "UiTips//UiTipsNetPanel"},
        {"--panel", "UiTips/"},
        {"--panel", std::string(65, 'a')},
        {"--panel", "Gallery", "--autoplay"},
        {"--panel", "Gallery", "--map", "0"},
        {"--panel", "Gallery", "--headless"},
    };
    for (const auto& args : bad) {
        // A new string for each case, so a reason left by an earlier case cannot satisfy the check
        // that one was given.
        std::string error;
        EXPECT_FALSE(ParseOptions(args, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}
