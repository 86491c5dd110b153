// The settings panel by scripted taps: every switch flips its profile field and its mark,
// music and effects really stop and start, the graphics level reaches the host's quality
// level and the match manager's lights, and the profile file carries the choices.
#include "game/screens/tips/UISettingPanel.h"

#include <string>

#include "framework/ui/SSoundManager.h"
#include "game/match/SceneMgr.h"
#include "game/screens/tips/TipsTestSupport.h"
#include "host/content/ProjectSettings.h"
#include "host/core/RectTransform.h"
#include "host/render/Camera.h"

using Gulpan::HoleDataMgr;
using Gulpan::UISettingPanel;
using Kind = host::AudioEvent::Kind;

namespace {

// Button centres, from the panel's middle.
constexpr host::Vector2 kMusic{180, 190}, kSound{180, 80}, kShake{180, -30}, kGraphics{180, -140},
    kPrivacy{0, -260}, kClose{265, 345}, kBackground{0, 560};

// Drives the settings panel with taps at fixed points and compares the stored setting with the
// mark on the panel, the host's audio, light or quality state, and the saved file. Open creates
// the panel, shows it and waits until its buttons have reached their places; only then do taps
// land where the constants say. Settings, sound channel and quality level are static and outlive a
// panel, so tests that need a given start value write it before Open.
class UISettingPanelTest : public tipstest::TipsTest {
  protected:
    // Project settings are process-wide, so they are reset on both sides of a test and a changed
    // value reaches neither the next test nor another fixture.
    UISettingPanelTest() { host::ProjectSettings::Reset(); }
    ~UISettingPanelTest() override { host::ProjectSettings::Reset(); }

    UISettingPanel* Open() {
        auto* panel = OpenOn<UISettingPanel>(NembraEngine::PanelRoot::PopPanel(), UISettingPanel::kResPath);
        if (panel) {
            panel->Show();
            Seconds(0.4f);  // the frame has popped in
        }
        return panel;
    }
    void Tap(host::Vector2 at) { TapAt(at.x, at.y); }
    Gulpan::UserSetting& Setting() { return HoleDataMgr::UserData.setting; }
    static bool Mark(UISettingPanel* p, const char* name) {
        return Shown(p->Control<host::GameObject>(name));
    }
    // A match manager with its light, as the start scene has it.
    host::Light* MakeMatchManagerLight() {
        host::GameObject* rig = host::GameObject::Create("SceneMgr");
        rig->AddComponent<Gulpan::SceneMgr>();
        host::GameObject* sun = host::GameObject::Create("Sun", rig->transform());
        return sun->AddComponent<host::Light>();
    }
};

TEST_F(UISettingPanelTest, TheMarksFollowTheStoredSettingsWhenThePanelIsCreated) {
    // The values are mixed so that a mark tied to the wrong field shows up. Designated
    // initializers have to keep the order in which UserSetting declares its members.
    Setting() = {.ShockOpen = 0, .GraphicLevel = 3, .Music = 1, .Sound = 0};
    UISettingPanel* panel = Open();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Mark(panel, "Obj_ckMusic"));
    EXPECT_FALSE(Mark(panel, "Obj_yinxiao"));
    EXPECT_FALSE(Mark(panel, "Obj_shake"));
    EXPECT_FALSE(Mark(panel, "Obj_huazi")) << "only level 5 is high";
}

TEST_F(UISettingPanelTest, ShowingItShowsANativeAdHidesTheExtraPageAndPopsTheFrameIn) {
    auto* panel = OpenOn<UISettingPanel>(NembraEngine::PanelRoot::PopPanel(), UISettingPanel::kResPath);
    ASSERT_TRUE(panel);
    // The page is opened and the content pushed 300 down beforehand, so the checks pass only if
    // Show itself puts both back.
    panel->Control<host::GameObject>("Obj_Panel")->SetActive(true);
    host::RectTransform::Of(panel->Control<host::GameObject>("Obj_Con"))->SetAnchoredPosition({0, -300});
    const int ads = host::PlatformServices::NativeAdShownCount();
    panel->Show();
    EXPECT_EQ(host::PlatformServices::NativeAdShownCount(), ads + 1);
    EXPECT_TRUE(host::PlatformServices::LastNativeAdFlag());
    EXPECT_FALSE(Mark(panel, "Obj_Panel"));
    EXPECT_EQ(host::RectTransform::Of(panel->Control<host::GameObject>("Obj_Con"))->anchoredPosition(),
              host::Vector2(0, 0));
    host::Transform* frame = panel->Control<host::Transform>("Tr_bg");
    // No frame has run since Show, so the pop-in is still at scale 0.
    EXPECT_FLOAT_EQ(frame->localScale().x, 0.0f);
    Seconds(0.3f);
    EXPECT_NEAR(frame->localScale().x, 1.0f, 1e-3f);
}

TEST_F(UISettingPanelTest, TheMusicSwitchStopsAndStartsTheMusicChannel) {
    Gulpan::SoundManager::PlayBgSound();
    ASSERT_TRUE(Gulpan::SoundManager::bgSound);
    // The same source is watched through both taps, so the switch has to stop and restart it and
    // not replace it.
    host::AudioSource* music = Gulpan::SoundManager::bgSound.Get();
    UISettingPanel* panel = Open();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(music->isPlaying());

    Tap(kMusic);
    EXPECT_EQ(Setting().Music, 0);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(Mark(panel, "Obj_ckMusic"));
    // A second of frames shows that nothing starts the stopped channel again.
    Seconds(1);
    EXPECT_FALSE(music->isPlaying());

    Tap(kMusic);
    EXPECT_EQ(Setting().Music, 1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(Mark(panel, "Obj_ckMusic"));
}

TEST_F(UISettingPanelTest, MusicOffAtStartUpStartsWhenItIsSwitchedOn) {
    Setting().Music = 0;
    Gulpan::SoundManager::PlayBgSound();
    // With music off no source is made at all, so the switch cannot just resume one; it has to
    // start the track, and the count below allows a single start.
    ASSERT_FALSE(Gulpan::SoundManager::bgSound);
    UISettingPanel* panel = Open();
    ASSERT_TRUE(panel);
    Tap(kMusic);
    EXPECT_EQ(Setting().Music, 1);
    ASSERT_TRUE(Gulpan::SoundManager::bgSound);
    EXPECT_TRUE(Gulpan::SoundManager::bgSound->isPlaying());
    EXPECT_EQ(audio.Count(Kind::Play, "bg"), 1);
}

TEST_F(UISettingPanelTest, TheSoundSwitchSilencesTheEffectsTheButtonsIncluded) {
    UISettingPanel* panel = Open();
    ASSERT_TRUE(panel);
    Tap(kSound);  // its own click still sounds
    EXPECT_EQ(audio.Count(Kind::OneShot, "tap_button"), 1);
    EXPECT_EQ(Setting().Sound, 0);
    EXPECT_FALSE(Mark(panel, "Obj_yinxiao"));
    // The click is played before the switch's handler runs. Counting clicks: sound off 1, shake
    // still 1 because effects are silent, sound on still 1, shake 2.
    Tap(kShake);
    EXPECT_EQ(audio.Count(Kind::OneShot, "tap_button"), 1);
    EXPECT_EQ(Gulpan::SoundManager::PlaySound("eat_building"), nullptr);
    Tap(kSound);
    EXPECT_EQ(Setting().Sound, 1);
    EXPECT_TRUE(Mark(panel, "Obj_yinxiao"));
    EXPECT_EQ(audio.Count(Kind::OneShot, "tap_button"), 1) << "the click came before the switch";
    Tap(kShake);
    EXPECT_EQ(audio.Count(Kind::OneShot, "tap_button"), 2);
}

TEST_F(UISettingPanelTest, VibrationAndSoundFlipOnlyBetweenOneAndZero) {
    struct Case {
        int stored, after;
    };
    // Values other than 0 and 1 are kept as they are and show no mark, so 7 stays 7 after a tap.
    for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{7, 7}, Case{-1, -1}}) {
        SCOPED_TRACE(c.stored);
        Setting().ShockOpen = c.stored;
        Setting().Sound = c.stored;
        UISettingPanel* panel = Open();
        ASSERT_TRUE(panel);
        Tap(kShake);
        Tap(kSound);
        EXPECT_EQ(Setting().ShockOpen, c.after);
        EXPECT_EQ(Setting().Sound, c.after);
        EXPECT_EQ(Mark(panel, "Obj_shake"), c.after == 1);
        // The marks are set when a panel is created, so this one goes and a frame passes before
        // the next round opens its own.
        panel->CloseImmediate(false);
        Frames(1);
    }
}

TEST_F(UISettingPanelTest, TheGraphicsSwitchSetsTheQualityLevelAndTheMatchLights) {
    host::Light* sun = MakeMatchManagerLight();
    struct Case {
        int stored, after;
        host::LightShadows shadows;
    };
    // 5 goes down to 1 and the other two values go up to 5, so a stored 3, which shows no mark,
    // becomes high with one tap.
    for (const Case& c : {Case{5, 1, host::LightShadows::None}, Case{1, 5, host::LightShadows::Soft},
                          Case{3, 5, host::LightShadows::Soft}}) {
        SCOPED_TRACE(c.stored);
        Setting().GraphicLevel = c.stored;
        // The light starts in the opposite state to the expected one, so a switch that leaves it
        // alone fails.
        sun->shadows =
            c.shadows == host::LightShadows::Soft ? host::LightShadows::None : host::LightShadows::Soft;
        UISettingPanel* panel = Open();
        ASSERT_TRUE(panel);
        Tap(kGraphics);
        EXPECT_EQ(Setting().GraphicLevel, c.after);
        EXPECT_EQ(host::QualitySettings::GetQualityLevel(), c.after);
        EXPECT_EQ(sun->shadows, c.shadows);
        EXPECT_EQ(Mark(panel, "Obj_huazi"), c.after == 5);
        panel->CloseImmediate(false);
        Frames(1);
    }
}

TEST_F(UISettingPanelTest, TheChoicesReachTheProfileFileWithTheNextSave) {
    UISettingPanel* panel = Open();
    ASSERT_TRUE(panel);
    // From the default profile: music and shake go from 1 to 0, graphics from 5 to 1, and sound,
    // which is not tapped, stays 1.
    Tap(kMusic);
    Tap(kShake);
    Tap(kGraphics);
    ASSERT_TRUE(HoleDataMgr::Save());
    auto json = matchtest::ReadProfileFile(HoleDataMgr::GetPath());
    ASSERT_TRUE(json);
    const auto& setting = (*json)["setting"];
    EXPECT_EQ(setting["Music"], 0);
    EXPECT_EQ(setting["Sound"], 1);
    EXPECT_EQ(setting["ShockOpen"], 0);
    EXPECT_EQ(setting["GraphicLevel"], 1);
}

TEST_F(UISettingPanelTest, ThePrivacyButtonOpensThePageAndTheCloseButtonsHideThePanel) {
    UISettingPanel* panel = Open();
    ASSERT_TRUE(panel);
    Tap(kPrivacy);
    EXPECT_EQ(host::PlatformServices::LastPage(), "privacy");
    Tap(kClose);
    EXPECT_FALSE(Shown(panel));
    // The close button only hides the panel, so the same pointer can be shown again for the
    // background tap.
    panel->Show();
    Seconds(0.4f);
    Tap(kBackground);
    EXPECT_FALSE(Shown(panel));
}

TEST_F(UISettingPanelTest, TheExtraPagesCloseButtonHidesIt) {
    UISettingPanel* panel = Open();
    ASSERT_TRUE(panel);
    // Show hides this page, so it has to be switched on after Open.
    panel->Control<host::GameObject>("Obj_Panel")->SetActive(true);
    Tap({0, -280});
    EXPECT_FALSE(Mark(panel, "Obj_Panel"));
    EXPECT_TRUE(Shown(panel));
}

TEST_F(UISettingPanelTest, SetGraphicLevelKeepsOneAndCountsEverythingElseAsFive) {
    host::Light* sun = MakeMatchManagerLight();
    struct Case {
        int given, level;
    };
    // SetGraphicLevel is static and works with no panel open. For -4 it stores 5 and sets soft
    // shadows, while the log line still carries the -4 it was given.
    for (const Case& c : {Case{1, 1}, Case{5, 5}, Case{3, 5}, Case{0, 5}, Case{-4, 5}}) {
        SCOPED_TRACE(c.given);
        UISettingPanel::SetGraphicLevel(c.given);
        EXPECT_EQ(Setting().GraphicLevel, c.level);
        EXPECT_EQ(host::QualitySettings::GetQualityLevel(), c.level);
        EXPECT_EQ(sun->shadows, c.level == 5 ? host::LightShadows::Soft : host::LightShadows::None);
        EXPECT_TRUE(log.Contains("SetGraphicLevel ===== " + std::to_string(c.given)));
    }
}

}  // namespace
