// Picture-frame animations: frames "1", "2", ... from a folder, on the stepped clock.
#include "framework/ui/SpriteAnimation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "support/LogCapture.h"

using NembraEngine::SpriteAnimation;

namespace {

// Pictures stand in for the renderer's sprites: any asset loaded from a .png.
struct Picture : host::Asset {};

// The content root and the Picture loaders belong to static state in Resources. The constructor
// saves the old root before replacing it and the destructor puts it back, so later tests find
// their own content. The loaders stay registered.
class SpriteAnimationTest : public ::testing::Test {
  protected:
    SpriteAnimationTest() : previous_(host::Resources::ContentRoot()) {
        host::Resources::RegisterLoader<Picture>(
            [](std::string_view, std::string*) -> std::shared_ptr<Picture> {
                return std::make_shared<Picture>();
            });
        // The decoder is tied to the .png extension and ignores the bytes, so the fixture pictures
        // need no valid image data.
        host::Resources::RegisterDecoder<Picture>(
            {".png"},
            [](std::span<const uint8_t>, std::string_view, std::string*) -> std::shared_ptr<Picture> {
                return std::make_shared<Picture>();
            });
        host::Resources::SetContentRoot(std::filesystem::path(GULPAN_TEST_FIXTURES) / "ui_panels");
    }
    ~SpriteAnimationTest() override { host::Resources::SetContentRoot(previous_); }

    SpriteAnimation* Make(int count, float jiange, float delay) {
        host::GameObject* o = host::GameObject::CreateWithRect("Img_coin");
        // The object stays inactive while its fields are filled in. Activating it afterwards
        // starts the component with the path, count and times already set.
        o->SetActive(false);
        o->AddComponent<host::Image>();
        auto* anim = o->AddComponent<SpriteAnimation>();
        anim->ResPath = "Effect/Coin";
        anim->count = count;
        anim->JiangeTime = jiange;
        anim->DelayTime = delay;
        anim->FinshCallBack = [this] { ++finished; };
        o->SetActive(true);
        return anim;
    }
    // The picture is read after each step, so entry i shows the state at (i + 1) * 0.05 s.
    std::vector<std::string> Shown(SpriteAnimation* anim, int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            engine.Step(0.05f);
            out.push_back(anim->image->sprite);
        }
        return out;
    }

    std::filesystem::path previous_;
    testsupport::LogCapture log;
    host::Engine engine;
    int finished = 0;
};

}  // namespace

TEST_F(SpriteAnimationTest, PlaysTheNumberedFramesThenStopsAndCallsBack) {
    // A picture lasts 0.1 s, which is two steps, hence the checks at every second entry. Playing
    // ends after 0.35 s, in the middle of the second round.
    SpriteAnimation* anim = Make(3, 0.1f, 0.35f);
    EXPECT_EQ(anim->image.Get(), anim->gameObject()->GetComponent<host::Image>());
    auto shown = Shown(anim, 12);
    // All four assets in the folder are loaded although count is 3; count only sets where the
    // numbering goes back to 1.
    ASSERT_EQ(anim->_objs.size(), 4u);
    // At once, then every 0.1 s: 1, 2, 3, 1; then it stops.
    EXPECT_EQ(shown[0], "Effect/Coin/1");
    EXPECT_EQ(shown[2], "Effect/Coin/2");
    EXPECT_EQ(shown[4], "Effect/Coin/3");
    EXPECT_EQ(shown[6], "Effect/Coin/1");
    EXPECT_EQ(shown[11], "Effect/Coin/1");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(anim->CurTime, 0);
    // _cnt holds the number of the frame to show next: the last one shown was 1, so it stands at
    // 2.
    EXPECT_EQ(anim->_cnt, 2);
}

TEST_F(SpriteAnimationTest, ACountOfZeroShowsOnlyTheFirstFrameAndNonPicturesShowNothing) {
    // Eight steps make 0.4 s, far short of the 10 s delay, so playing has not ended during these
    // checks.
    SpriteAnimation* zero = Make(0, 0.1f, 10);
    auto shown = Shown(zero, 8);
    for (const auto& s : shown) EXPECT_EQ(s, "Effect/Coin/1");
    SpriteAnimation* text = Make(4, 0.1f, 10);
    text->_cnt = 4;  // "4" is a text file
    // Animation shows the frame that _cnt names, so calling it directly reaches frame 4 without
    // waiting for the clock.
    text->Animation();
    EXPECT_EQ(text->image->sprite, "");
}

TEST_F(SpriteAnimationTest, SetLoadsAndKeepsTheTimesWithoutPlaying) {
    host::GameObject* o = host::GameObject::CreateWithRect("Img_idle");
    o->AddComponent<host::Image>();
    auto* anim = o->AddComponent<SpriteAnimation>();
    // The delay comes before the interval in the argument list: 1.5 ends up in DelayTime and 0.25
    // in JiangeTime.
    anim->Set("Effect/Coin", 1.5f, 0.25f, [this] { ++finished; });
    EXPECT_EQ(anim->_objs.size(), 4u);
    EXPECT_EQ(anim->DelayTime, 1.5f);
    EXPECT_EQ(anim->JiangeTime, 0.25f);
    // Ten steps are 0.5 s, twice the interval, so a running animation would have had time to show
    // a frame.
    Shown(anim, 10);
    EXPECT_EQ(anim->image->sprite, "");
    EXPECT_FALSE(anim->IsInvoking());
}
