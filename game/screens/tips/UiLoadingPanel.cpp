#include "game/screens/tips/UiLoadingPanel.h"

#include <cmath>
#include <utility>
#include <vector>

#include "framework/core/Log.h"
#include "game/match/CSVHelper.h"
#include "game/match/CommonData.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/ui/Image.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace Gulpan {

namespace {

using tips::Bind;

constexpr int kTitleText = 30000;
constexpr int kEnteringText = 30003;
constexpr int kHintText = 31000;
// Summed steps of 0.02 land a hair below 1 in floats; that still counts as a full bar.
constexpr float kFull = 1.0f - 1e-4f;

void SetText(host::Text* label, const std::string& text) {
    if (label) label->text = text;
}

void SetShown(host::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

void UiLoadingPanel::Awake() {
    UiPanel::Awake();
    RawImg_bg = Bind<host::RawImage>(*this, "RawImg_bg");
    Slider_Progress = Bind<host::Slider>(*this, "Slider_Progress");
    Lab_desc = Bind<host::Text>(*this, "Lab_desc");
    Lab_pipei = Bind<host::Text>(*this, "Lab_pipei");
    LabTitle = Bind<host::Text>(*this, "Lab_Title");
    currentText = MultiLanguageMgr::GetText(kTitleText);
}

void UiLoadingPanel::Set(int mapId, int mode, float time, std::function<void()> act) {
    GameMode = mode;
    finishLoad = std::move(act);
    index = 0.5f;
    // A bad time would never fill the bar (or fill it backwards): take the menu's pace.
    if (!std::isfinite(time) || time <= 0) {
        NembraEngine::Log::Warning("UiLoadingPanel: bad time ", time, "; the bar fills at time 2");
        time = 2;
    }
    speed = time / 100.0f;
    if (RawImg_bg) RawImg_bg->texture = kBackgroundPath + std::to_string(mapId);
    SetText(LabTitle, MultiLanguageMgr::GetText(mode == 3 ? 30004 : kTitleText + mode));
    const std::string hints = MultiLanguageMgr::GetText(mode == 3 ? 31001 : kHintText + mode);
    const std::vector<std::string> parts = CSVHelper::Split(hints, '|');
    SetText(Lab_desc,
            parts.empty() ? std::string() : parts[host::Random::Range(0, static_cast<int>(parts.size()))]);
    Show();
}

void UiLoadingPanel::Show() {
    UiPanel::Show();
    SetProgress(0.05f);
    SetText(Lab_pipei, currentText);
    isMatch = true;
    // Back from a match there is nobody to match with.
    SetShown(Lab_pipei, !CommonData::GameOver);
    SetShown(LabTitle, !CommonData::GameOver);
}

void UiLoadingPanel::SetProgress(float progress) {
    progress_ = progress;
    if (Slider_Progress) Slider_Progress->SetValueWithoutNotify(std::min(progress, 1.0f));
}

void UiLoadingPanel::Update() {
    if (progress_ < kFull) {
        index += speed;
        SetProgress(index / totalCount);
        const bool entering = GameMode == 3 || progress_ > 0.5f;
        SetText(Lab_pipei, MultiLanguageMgr::GetText(entering ? kEnteringText : kTitleText));
        if (progress_ < kFull) return;
    }
    isMatch = false;
    // The action may open the next screen or destroy this one: take it first.
    std::function<void()> act = std::move(finishLoad);
    finishLoad = nullptr;
    host::Ref<UiLoadingPanel> self(this);
    if (act) act();
    if (self) Hide();
}

}  // namespace Gulpan
