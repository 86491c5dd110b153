/*
 * Fades an image's tint and samples it between frames, checking timing, the alpha switch and how a
 * new fade replaces a running one.
 */
#include "host/ui/Graphic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/ui/UiWorld.h"

using namespace host;
using uitest::UiWorld;

TEST(GraphicTest, CrossFadeColorFadesEvenlyKeepsAlphaWhenAskedAndTakesOverWhereItStands) {
    UiWorld ui;
    auto* image = ui.Picture("Img", {0, 0, 10, 10})->GetComponent<Image>();
    image->CrossFadeColor({0, 0, 0, 0}, 0.5f, false, false);
    ui.Frames(15);  // a quarter second: half way
    EXPECT_NEAR(image->tint.r, 0.5f, 0.02f);
    EXPECT_EQ(image->tint.a, 1) << "alpha left alone";
    // The new fade starts from the half-way tint, so one frame later red is still near 0.5. It
    // lasts 30 frames; 40 bring it to its exact end.
    image->CrossFadeColor({1, 0, 0, 1}, 0.5f, false, true);  // from where it stands
    ui.Frames(1);
    EXPECT_NEAR(image->tint.r, 0.5f, 0.05f);
    EXPECT_LT(image->tint.g, 0.5f);
    ui.Frames(40);
    EXPECT_EQ(image->tint, (Color{1, 0, 0, 1}));
    image->CrossFadeAlpha(0.25f, 0, true);
    EXPECT_EQ(image->tint, (Color{1, 0, 0, 0.25f})) << "no time: at once";
    image->CrossFadeColor({NAN, 0.5f, 0.5f, 1}, 0, true, true);
    EXPECT_EQ(image->tint, (Color{1, 0.5f, 0.5f, 1})) << "a broken channel stays as it is";
}
