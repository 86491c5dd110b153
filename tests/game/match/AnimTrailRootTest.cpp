/*
 * Follows one trail through a hole's life: the delay, the dropping and reuse of dots, the hole's
 * death and the trail's removal. The phases share one running clock, so the figures in later
 * checks depend on the earlier runs.
 */
#include "HoleWorld.h"

#include "game/match/AnimTrailRoot.h"
#include "host/ui/Image.h"

using namespace holetest;
using namespace Gulpan;

namespace {
class TrailTest : public HoleWorld {};

// Looks at direct children and counts those switched on; childCount alone would include faded dots
// kept for reuse.
int ActiveDots(AnimTrailPlayer* trail) {
    int n = 0;
    for (int i = 0; i < trail->transform()->childCount(); ++i)
        n += trail->transform()->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    return n;
}
}  // namespace

TEST_F(TrailTest, ATrailDropsFadingDotsInItsColourAfterItsDelayAndReusesThem) {
    BasePlayer* hole = MakeHole<BasePlayer>("Hole", 11, {5, 0, 5});
    AnimTrailRoot* root = AnimTrailRoot::Instance();
    AnimTrailPlayer* trail = root->CreatePlayerTrail(hole, host::Color{1, 0, 0, 1}, 3.0f);
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->gameObject()->name(), "TrailPlayer0");
    Run(2.9f);
    EXPECT_EQ(trail->transform()->childCount(), 0);
    Run(1.0f);
    const int made = trail->transform()->childCount();
    // By now 3.9 s have run, 0.9 s past the 3 s delay; 0.9 / 0.08 is 11.25, so 11 dots is the
    // floor.
    EXPECT_GE(made, 11);  // one every 0.08 s
    host::Transform* dot = trail->transform()->GetChild(0);
    EXPECT_LT(dot->position().y, 0.01f);
    EXPECT_LE(std::abs(dot->position().x - 5), 0.5f * hole->transform()->localScale().x + 1e-3f);
    EXPECT_FLOAT_EQ(dot->gameObject()->GetComponent<host::Image>()->color.r, 1);
    Run(3.0f);
    EXPECT_LT(trail->transform()->childCount(), made + 50) << "faded dots are used again";
    EXPECT_LE(ActiveDots(trail), 20);

    hole->SetDead(true);
    Run(2.0f);
    EXPECT_EQ(ActiveDots(trail), 0) << "no dots while the hole is swallowed";
    root->RemovePlayerTrail();
    engine.Step(kFrame);
    EXPECT_TRUE(root->TrailPlayers.empty());
    EXPECT_EQ(root->transform()->childCount(), 0);
}
