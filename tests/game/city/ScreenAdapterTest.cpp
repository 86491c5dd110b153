/*
 * Calls the adapter on an anchor group first switched off, then on, and checks that the group
 * stays put or drops by the adapter's own top height.
 */
#include "game/city/ScreenAdapter.h"

#include "game/match/HoleWorld.h"
#include "host/core/Transform.h"

namespace {

using Gulpan::ScreenAdapter;

class ScreenAdapterTest : public holetest::HoleWorld {
  protected:
    host::GameObject* Group(host::Vector3 at) {
        host::GameObject* g = host::GameObject::Create("Obj_Anchor_LeftUp");
        g->transform()->SetLocalPosition(at);
        return g;
    }
};

TEST_F(ScreenAdapterTest, OffItLeavesTheGroupsWhereTheyAreAndOnItLowersThemByTheTopHeightOnly) {
    ScreenAdapter* adapter = ScreenAdapter::Instance();
    ASSERT_TRUE(adapter);
    EXPECT_FALSE(adapter->NeedAdapter());
    host::GameObject* group = Group({12, -30, 4});
    // Off is the state a fresh adapter starts in, so no set-up is needed here.
    adapter->ChangeTopAchor(group, 0);
    EXPECT_EQ(group->transform()->localPosition(), (host::Vector3{12, -30, 4}));

    adapter->needAdapter = true;
    adapter->topHeight = 64;
    adapter->ChangeTopAchor(group, 999);  // the other height plays no part
    // -30 less 64 gives -94; x and z stay as they were.
    EXPECT_EQ(group->transform()->localPosition(), (host::Vector3{12, -94, 4}));
    adapter->ChangeTopAchor(nullptr, 0);  // a screen without the group
    EXPECT_EQ(ScreenAdapter::Instance(), adapter) << "one adapter per run";
}

}  // namespace
