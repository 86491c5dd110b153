/*
 * Checks the easing curves by calling Evaluate with plain numbers, with no engine or tween around
 * it. One test walks the enum by index and pins the ends and the handling of input outside 0 to 1,
 * one compares each listed curve with fixed values at 0.25 and 0.5, and one derives Out curves
 * from their In curves. Each loop sets a trace with the curve's name, so a failure says which
 * curve broke.
 */
#include "host/tween/Ease.h"

#include <gtest/gtest.h>

#include <limits>

using namespace host;

namespace {

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    // Walking the indices relies on the Ease values running from 0 to kEaseCount - 1 without gaps.
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(e));
        // Exact equality is meant: a curve whose formula only comes near 0 or 1 at its ends fails
        // here.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << "progress below 0 is 0";
        EXPECT_EQ(Evaluate(e, 7.0f), 1.0f) << "progress above 1 is 1";
        // NaN fails every ordered comparison, so a plain clamp can let it through; it has to come
        // out as 0, while infinity counts as past the end.
        EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
        EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::infinity()), 1.0f);
    }
}

TEST(EaseTest, EveryCurveHasThePennerValuesAtAQuarterAndAtHalfway) {
    struct Case {
        Ease ease;
        float quarter;
        float half;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::InSine, 0.07612047f, 0.2928932f},
        {Ease::OutSine, 0.3826834f, 0.7071068f},
        {Ease::InOutSine, 0.1464466f, 0.5f},
        {Ease::InQuad, 0.0625f, 0.25f},
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::InOutQuad, 0.125f, 0.5f},
        {Ease::InCubic, 0.015625f, 0.125f},
        {Ease::OutCubic, 0.578125f, 0.875f},
        {Ease::InOutCubic, 0.0625f, 0.5f},
        {Ease::InQuart, 0.00390625f, 0.0625f},
        {Ease::OutQuart, 0.6835938f, 0.9375f},
        {Ease::InOutQuart, 0.03125f, 0.5f},
        {Ease::InQuint, 0.0009765625f, 0.03125f},
        {Ease::OutQuint, 0.7626953f, 0.96875f},
        {Ease::InOutQuint, 0.015625f, 0.5f},
        {Ease::InExpo, 0.005524272f, 0.03125f},
        {Ease::OutExpo, 0.8232233f, 0.96875f},
        {Ease::InOutExpo, 0.015625f, 0.5f},
        {Ease::InCirc, 0.03175416f, 0.1339746f},
        {Ease::OutCirc, 0.6614378f, 0.8660254f},
        {Ease::InOutCirc, 0.0669873f, 0.5f},
        {Ease::InBack, -0.06413656f, -0.0876975f},
        {Ease::OutBack, 0.8174097f, 1.087697f},
        {Ease::InOutBack, -0.09968184f, 0.5f},
        {Ease::InElastic, -0.005524272f, -0.015625f},
        {Ease::OutElastic, 0.9116117f, 1.015625f},
        {Ease::InOutElastic, 0.01196944f, 0.5f},
        {Ease::InBounce, 0.02734375f, 0.234375f},
        {Ease::OutBounce, 0.4726562f, 0.765625f},
        {Ease::InOutBounce, 0.1171875f, 0.5f},
    };
    // A curve added to the enum changes kEaseCount and stops the test here until the table has a
    // row for it.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kEaseCount)) << "every curve is in the table";
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        // The table holds rounded decimals, so a small tolerance replaces equality.
        EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.quarter, 2e-6f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 2e-6f);
    }
}

TEST(EaseTest, OutCurvesMirrorTheirInCurves) {
    const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},    {Ease::InQuad, Ease::OutQuad},
                             {Ease::InCubic, Ease::OutCubic},  {Ease::InQuart, Ease::OutQuart},
                             {Ease::InExpo, Ease::OutExpo},    {Ease::InCirc, Ease::OutCirc},
                             {Ease::InBack, Ease::OutBack},    {Ease::InElastic, Ease::OutElastic},
                             {Ease::InBounce, Ease::OutBounce}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(EaseName(pair[0]));
        // Samples run 0.05, 0.15 and so on up to about 0.95, staying off the ends. At 0.25, InQuad
        // of 0.75 is 0.5625, and 1 - 0.5625 is the 0.4375 that OutQuad gives.
        for (float t = 0.05f; t < 1; t += 0.1f)
            EXPECT_NEAR(Evaluate(pair[1], t), 1 - Evaluate(pair[0], 1 - t), 1e-5f);
    }
}

}  // namespace
