// Child-frame animations on the stepped clock.
#include "framework/ui/EffectAnimation.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"

using MyNamespace::AnimationType;
using MyNamespace::EffectAnimation;

namespace {

struct EffectAnimationTest : ::testing::Test {
    host::Engine engine;
    host::GameObject* root = host::GameObject::Create("Fx");
    EffectAnimation* Make(AnimationType type, int children) {
        // The object is inactive while children and type are set, so the activation below starts
        // the animation with both in place.
        root->SetActive(false);
        for (int i = 0; i < children; ++i)
            host::GameObject::Create("f" + std::to_string(i), root->transform());
        auto* anim = root->AddComponent<EffectAnimation>();
        anim->animationType = type;
        root->SetActive(true);
        return anim;
    }
    // Which child shows, -1 for none, -2 for several.
    int Shown() const {
        int shown = -1;
        for (int i = 0; i < root->transform()->childCount(); ++i) {
            if (!root->transform()->GetChild(i)->gameObject()->activeSelf()) continue;
            // The first active child gives its index; a second one gives -2, and further ones keep
            // it there, because -2 is not -1.
            shown = shown == -1 ? i : -2;
        }
        return shown;
    }
    // The shown child after each of n frames of 1/100 s.
    std::vector<int> Run(int frames) {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            engine.Step(0.01f);
            out.push_back(Shown());
        }
        return out;
    }
};

}  // namespace

TEST_F(EffectAnimationTest, OnceStepsThroughTheChildrenAndKeepsTheLast) {
    EffectAnimation* anim = Make(AnimationType::Once, 3);
    EXPECT_EQ(anim->Jiange, 0.1f);
    EXPECT_EQ(Shown(), 0);
    // Index i holds the state after (i + 1) / 100 s. The checks keep clear of indexes 9 and 19,
    // where a change is due and the rounding of the summed steps could decide either way.
    auto shown = Run(45);
    EXPECT_EQ(shown[8], 0);   // 0.09 s
    EXPECT_EQ(shown[10], 1);  // 0.11 s
    EXPECT_EQ(shown[20], 2);  // 0.21 s
    EXPECT_EQ(shown[44], 2);  // stays
    // Once the last child is reached, no further call may stay scheduled.
    EXPECT_FALSE(anim->IsInvoking());
}

TEST_F(EffectAnimationTest, LoopWrapsAroundToTheFirstChild) {
    EffectAnimation* anim = Make(AnimationType::Loop, 3);
    auto shown = Run(45);
    EXPECT_EQ(shown[10], 1);
    EXPECT_EQ(shown[20], 2);
    // Index 30 is 0.31 s, just past the third change, which leads from child 2 back to child 0.
    EXPECT_EQ(shown[30], 0);
    EXPECT_EQ(shown[40], 1);
    EXPECT_TRUE(anim->IsInvoking());
}

TEST_F(EffectAnimationTest, DisablingStopsAndResetsEnablingStartsAgain) {
    EffectAnimation* anim = Make(AnimationType::Loop, 3);
    Run(15);
    EXPECT_EQ(Shown(), 1);
    root->SetActive(false);
    // The reset belongs to disabling: frame and shown child are back at 0 before the object is
    // enabled again.
    EXPECT_EQ(anim->CurFrame, 0);
    EXPECT_FALSE(anim->IsInvoking());
    EXPECT_EQ(Shown(), 0);
    root->SetActive(true);
    auto shown = Run(15);
    // The interval starts afresh. Had the 0.05 s left over from the first run been kept, index 5
    // would stand at 0.11 s and already show child 1.
    EXPECT_EQ(shown[5], 0);
    EXPECT_EQ(shown[12], 1);
}

TEST_F(EffectAnimationTest, NoChildrenAndABadIntervalDoNoHarm) {
    EffectAnimation* anim = Make(AnimationType::Loop, 0);
    anim->Jiange = -1;
    // The animation already started on activation with the default interval, so Play is called
    // again to make it meet the negative one. The frame must stay 0, as there is no child to move
    // to.
    anim->Play();
    Run(5);
    EXPECT_EQ(anim->CurFrame, 0);
}
