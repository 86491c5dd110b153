/*
 * Presses one button and checks how it looks in its states and when it clicks. ButtonWorld counts
 * clicks and lets a test put finger 0 down and lift it separately, with one frame each, so the
 * state in between can be examined. A tint fades over several frames, while a scale or a sprite
 * swap is complete after one. Switching the object off puts tint and scale back without waiting
 * for a frame.
 */
#include "host/ui/Selectable.h"

#include <gtest/gtest.h>

#include "host/content/Resources.h"
#include "host/ui/SpriteAtlas.h"
#include "host/ui/UiWorld.h"

using namespace host;
using uitest::UiWorld;

namespace {

struct ButtonWorld {
    UiWorld ui;
    GameObject* object = ui.Picture("Btn_Start", {100, 100, 200, 100});
    // The order of these members counts: the world makes the object, and the object holds the
    // image that the button then takes as its target.
    Image* image = object->GetComponent<Image>();
    Button* button = object->AddComponent<Button>();
    int clicks = 0;
    ButtonWorld() {
        button->onClick.AddListener([this] { ++clicks; });
    }
    void Hold(Vector2 p) {
        ui.input.TouchDown(0, p);
        ui.Frames(1);
    }
    void Release(Vector2 p) {
        ui.input.TouchUp(0, p);
        ui.Frames(1);
    }
};

}  // namespace

TEST(SelectableTest, AColourTintFadesToPressedSelectedAndDisabled) {
    ButtonWorld w;
    EXPECT_EQ(w.button->targetGraphic.Get(), w.image) << "its own image by default";
    EXPECT_EQ(w.image->tint, w.button->colors.normalColor) << "shown at once when it comes on";
    const float fadeFrames = w.button->colors.fadeDuration / uitest::kFrame;  // 6
    w.Hold({150, 150});
    EXPECT_EQ(w.button->currentState(), Selectable::State::Pressed);
    // On its way: darker than normal, not yet pressed.
    EXPECT_LT(w.image->tint.r, w.button->colors.normalColor.r);
    EXPECT_GT(w.image->tint.r, w.button->colors.pressedColor.r);
    // Hold already ran one frame of the fade, so these are enough to finish it even if the cast
    // cuts 6 down to 5.
    w.ui.Frames(static_cast<int>(fadeFrames));
    EXPECT_EQ(w.image->tint, w.button->colors.pressedColor);
    w.Release({150, 150});
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.button->currentState(), Selectable::State::Selected);
    w.ui.Frames(static_cast<int>(fadeFrames));
    EXPECT_EQ(w.image->tint, w.button->colors.selectedColor);
    // On real time: a paused game's buttons still fade.
    w.ui.engine.SetTimeScale(0);
    // SetInteractable runs no frame, unlike Hold and Release, hence the extra one below.
    w.button->SetInteractable(false);
    w.ui.Frames(static_cast<int>(fadeFrames) + 1);
    EXPECT_EQ(w.image->tint, w.button->colors.disabledColor);
    w.button->onClick.Invoke();  // code may still call the listeners itself
    w.button->Press();
    EXPECT_EQ(w.clicks, 2) << "Press refuses while not interactable";
}

TEST(SelectableTest, AFadeOfADestroyedButtonEndsWithItAndSwitchingOffShowsNormalAtOnce) {
    ButtonWorld w;
    w.Hold({150, 150});
    w.object->SetActive(false);
    EXPECT_EQ(w.image->tint, (Color{1, 1, 1, 1})) << "no fade left running while it is off";
    // Longer than the fade, so one that was still running would show.
    w.ui.Frames(10);
    EXPECT_EQ(w.image->tint, (Color{1, 1, 1, 1}));
    w.object->SetActive(true);
    w.Hold({150, 150});
    // Taken before Destroy, because the plain pointer can't tell whether its object is gone.
    Ref<GameObject> gone(w.object);
    Destroy(w.object);
    w.ui.Frames(10);  // the fade must not touch the image it belonged to
    EXPECT_FALSE(gone);
}

TEST(SelectableTest, APressedButtonThatLosesTheFingerLooksNormalAndDoesNotClick) {
    ButtonWorld w;
    w.Hold({150, 150});
    w.ui.input.TouchMove(0, {600, 600});
    w.ui.Frames(1);
    EXPECT_EQ(w.button->currentState(), Selectable::State::Selected) << "held, but the finger is outside";
    // The press began on the button, but a click needs the finger to lift there too.
    w.Release({600, 600});
    EXPECT_EQ(w.clicks, 0);
}

TEST(SelectableTest, AScaleTransitionShrinksWhileHeldAndComesBack) {
    ButtonWorld w;
    w.button->transition = Transition::Scale;
    w.object->transform()->SetLocalScale({2, 2, 1});
    w.Hold({150, 150});
    // Shrinks to 0.9 of the object's own scale, not to a fixed 0.9: 2 * 0.9 = 1.8, and z goes from
    // 1 to 0.9.
    EXPECT_EQ(w.object->transform()->localScale(), Vector3(1.8f, 1.8f, 0.9f));
    w.Release({150, 150});
    EXPECT_EQ(w.object->transform()->localScale(), Vector3(2, 2, 1));
    EXPECT_EQ(w.clicks, 1);
    w.Hold({150, 150});
    w.object->SetActive(false);  // a screen closes mid-press
    EXPECT_EQ(w.object->transform()->localScale(), Vector3(2, 2, 1));
}

TEST(SelectableTest, ASpriteSwapShowsTheStatesPicture) {
    ButtonWorld w;
    w.button->transition = Transition::SpriteSwap;
    w.image->sprite = "UI/btn_yellow";
    w.button->spriteState.pressedSprite = "UI/btn_yellow_down";
    w.Hold({150, 150});
    EXPECT_EQ(w.image->activeSprite(), "UI/btn_yellow_down");
    // After the lift the button is Selected, not Normal, and no selected sprite is set, so the
    // image falls back to its own.
    w.Release({150, 150});
    EXPECT_EQ(w.image->activeSprite(), "UI/btn_yellow") << "no selected picture: the own one";
}

TEST(SelectableTest, ASpriteSwapBetweenAtlasSpritesDrawsThePressedSpritesRect) {
    // Set before the sprites are resolved, as their frames come from an atlas in the content
    // folder.
    Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    ButtonWorld w;
    w.button->transition = Transition::SpriteSwap;
    w.image->sprite = "Atlas/GulpanAtlas#ButtonPrimary";
    w.button->spriteState.pressedSprite = "Atlas/GulpanAtlas#ButtonGrey";
    const SpriteFrame normal = ui::ResolveSprite(w.image->sprite);
    const SpriteFrame pressed = ui::ResolveSprite(w.button->spriteState.pressedSprite);
    // Stops here if both sprites share one x, since the checks below could then not tell them
    // apart.
    ASSERT_NE(normal.x, pressed.x);
    EXPECT_EQ(w.image->frame().x, normal.x);
    w.Hold({150, 150});
    EXPECT_EQ(w.image->frame().x, pressed.x);
    EXPECT_EQ(w.image->frame().picture, "Atlas/GulpanAtlas");
    w.Release({150, 150});
    EXPECT_EQ(w.image->frame().x, normal.x);
}
