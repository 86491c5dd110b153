/*
 * Drives one screen that serves both match loading and content updates. For a match, Set stores an
 * action and Update fills the bar, runs the action and hides the panel. For an update, RunUpdate
 * starts a chain of callbacks that moves stage_ through checking, downloading and unpacking to
 * done or failed. While a stage is set the match bar does not advance; once the result has been
 * held on screen, a waiting match load gets its turn, or the panel hides, and the caller is told
 * last.
 */
#include "game/screens/tips/UiLoadingPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "framework/resources/SUpdate.h"
#include "framework/ui/PanelRoot.h"
#include "game/match/CSVHelper.h"
#include "game/match/CommonData.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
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

// The update's texts: the stages, its title, and the download's figures.
constexpr int kCheckingText = 30010;
constexpr int kDownloadingText = 30011;
constexpr int kUnpackingText = 30012;
constexpr int kUpdatedText = 30013;
constexpr int kUpdateFailedText = 30014;
constexpr int kUpdateTitleText = 30015;
constexpr int kUpToDateText = 30016;
constexpr int kPlayingOnText = 30018;

// A stage's text followed by the server's version.
std::string WithVersion(int id) {
    return MultiLanguageMgr::GetText(id) + " " + NembraEngine::SUpdate::Version;
}

void SetText(host::Text* label, const std::string& text) {
    if (label) label->text = text;
}

// Switches the whole game object, not just the component.
void SetShown(host::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

UiLoadingPanel* UiLoadingPanel::Open() {
    NembraEngine::UiPanel* pop = NembraEngine::PanelRoot::PopPanel();
    return pop ? pop->NewChildPanel<UiLoadingPanel>(kResPath, NembraEngine::LoadType::Resources, {})
               : nullptr;
}

void UiLoadingPanel::Awake() {
    UiPanel::Awake();
    RawImg_bg = Bind<host::RawImage>(*this, "RawImg_bg");
    Slider_Progress = Bind<host::Slider>(*this, "Slider_Progress");
    Lab_desc = Bind<host::Text>(*this, "Lab_desc");
    Lab_pipei = Bind<host::Text>(*this, "Lab_pipei");
    LabTitle = Bind<host::Text>(*this, "Lab_Title");
    // Fetched once here; each Show writes it to the label again.
    currentText = MultiLanguageMgr::GetText(kTitleText);
}

void UiLoadingPanel::Set(int mapId, int mode, float time, std::function<void()> act) {
    GameMode = mode;
    // An action still waiting from an earlier Set is replaced without being run.
    finishLoad = std::move(act);
    index = 0.5f;
    // A bad time would never fill the bar (or fill it backwards): take the menu's pace.
    if (!std::isfinite(time) || time <= 0) {
        NembraEngine::Log::Warning("UiLoadingPanel: bad time ", time, "; the bar fills at time 2");
        time = 2;
    }
    // A time of 2 gives a step of 0.02 for each Update call. A larger time fills the bar faster,
    // and the pace follows the frame rate because no elapsed time is used.
    speed = time / 100.0f;
    if (RawImg_bg) RawImg_bg->texture = kBackgroundPath + std::to_string(mapId);
    // The mode is added to a base id, so mode 1 reads 30001. Mode 3 is an exception because 30003
    // is the entering text.
    SetText(LabTitle, MultiLanguageMgr::GetText(mode == 3 ? 30004 : kTitleText + mode));
    const std::string hints = MultiLanguageMgr::GetText(mode == 3 ? 31001 : kHintText + mode);
    // One of the hints between the bars is picked at random; an empty list gives an empty label,
    // as there would be nothing to index.
    const std::vector<std::string> parts = CSVHelper::Split(hints, '|');
    SetText(Lab_desc,
            parts.empty() ? std::string() : parts[host::Random::Range(0, static_cast<int>(parts.size()))]);
    // If an update is on screen, the next Update call puts its stage text back, and the match load
    // waits in finishLoad.
    Show();
}

void UiLoadingPanel::Show() {
    UiPanel::Show();
    // A starting look only: the next match step overwrites it with a value worked out from index,
    // which Set puts at 0.5.
    SetProgress(0.05f);
    SetText(Lab_pipei, currentText);
    isMatch = true;
    // Back from a match there is nobody to match with.
    SetShown(Lab_pipei, !CommonData::GameOver);
    SetShown(LabTitle, !CommonData::GameOver);
}

void UiLoadingPanel::SetProgress(float progress) {
    // The raw value is kept for the tests in Update; only the slider is held to 1.
    progress_ = progress;
    if (Slider_Progress) Slider_Progress->SetValueWithoutNotify(std::min(progress, 1.0f));
}

void UiLoadingPanel::RunUpdate(const std::string& url, std::function<void(bool)> done) {
    using NembraEngine::SUpdate;
    if (stage_ != UpdateStage::None) {
        // This screen shows one update; the one running goes on and reports to its caller.
        NembraEngine::Log::Error("UiLoadingPanel: an update is on this screen already");
        // Only the second caller hears false; updateDone_ still belongs to the first.
        if (done) done(false);
        return;
    }
    updateDone_ = std::move(done);
    isMatch = false;
    // The base Show is called because this class's own Show would put up the matching text.
    UiPanel::Show();
    if (RawImg_bg) RawImg_bg->texture = kBackgroundPath + std::to_string(HoleDataMgr::UserData.CurMapId);
    SetShown(LabTitle, true);
    SetShown(Lab_pipei, true);
    SetText(LabTitle, MultiLanguageMgr::GetText(kUpdateTitleText));
    SetText(Lab_desc, "");
    SetProgress(0);
    // A second update at once would mix their files and figures.
    if (url.empty() || SUpdate::IsBusy()) {
        NembraEngine::Log::Error("UiLoadingPanel: ",
                                 url.empty() ? "no update server" : "an update is running already");
        // The caller is not told here: the failure is held on screen first, and Update reports it
        // when the hold runs out.
        stage_ = UpdateStage::Failed;
        holdLeft_ = kFailedHold;
        UpdateFrame();
        return;
    }
    // Set before Check starts, so that an answer given during the call is not overwritten by the
    // checking stage.
    stage_ = UpdateStage::Checking;
    fetched_ = false;
    UpdateFrame();
    SUpdate::Url = url;
    SUpdate::Open = true;
    SUpdate::Check([self = host::Ref<UiLoadingPanel>(this)](bool has) {
        if (!self) return;
        if (!has) {
            // No update together with an empty error means the content is current; an error text
            // makes it a failure.
            self->EndUpdate(SUpdate::Error.empty());
            return;
        }
        self->stage_ = UpdateStage::Downloading;
        // Lets the done stage tell "updated" from "already up to date".
        self->fetched_ = true;
        self->UpdateFrame();
        // Each report redraws at once, so the screen shows the figures of this frame.
        SUpdate::DownLoad([self] {
            if (!self) return;
            // This callback also receives progress reports, so it moves on only once one of the
            // two end flags is set.
            if (!(SUpdate::IsDownLoadFinished || SUpdate::IsDownLoadFailed)) {
                self->UpdateFrame();
                return;
            }
            if (SUpdate::IsDownLoadFailed) {
                self->EndUpdate(false);
                return;
            }
            self->stage_ = UpdateStage::Unpacking;
            self->UpdateFrame();
            SUpdate::UnPack([self] {
                if (self) self->EndUpdate(!SUpdate::IsUnPackFailed);
            });
        });
    });
}

void UiLoadingPanel::EndUpdate(bool ok) {
    if (!ok)
        NembraEngine::Log::Error("UiLoadingPanel: the content update failed: ", NembraEngine::SUpdate::Error);
    // Only starts the hold; Update counts it down and then calls the caller's callback.
    stage_ = ok ? UpdateStage::Done : UpdateStage::Failed;
    holdLeft_ = ok ? kDoneHold : kFailedHold;
    UpdateFrame();
}

void UiLoadingPanel::UpdateFrame() {
    using NembraEngine::SUpdate;
    switch (stage_) {
        case UpdateStage::None:
            return;
        case UpdateStage::Checking:
            SetProgress(0);
            SetText(Lab_pipei, MultiLanguageMgr::GetText(kCheckingText));
            return;
        case UpdateStage::Downloading:
            SetProgress(std::clamp(SUpdate::Progress, 0.0f, 1.0f));
            SetText(Lab_pipei, MultiLanguageMgr::GetText(kDownloadingText));
            SetText(Lab_desc, fmt::format("{}/{}KB  {}KB/s", SUpdate::CurDownSize, SUpdate::MaxDownSize,
                                          SUpdate::DownSpeed));
            return;
        case UpdateStage::Unpacking:
            SetProgress(1);
            SetText(Lab_pipei, MultiLanguageMgr::GetText(kUnpackingText));
            SetText(Lab_desc, "");
            return;
        case UpdateStage::Done:
            SetProgress(1);
            SetText(Lab_pipei, WithVersion(fetched_ ? kUpdatedText : kUpToDateText));
            SetText(Lab_desc, "");
            return;
        case UpdateStage::Failed:
            // The bar is left where it stood, so a download that fails at 0.4 stays at 0.4.
            SetText(Lab_pipei, MultiLanguageMgr::GetText(kUpdateFailedText));
            SetText(Lab_desc, MultiLanguageMgr::GetText(kPlayingOnText));
            return;
    }
}

void UiLoadingPanel::Update() {
    if (stage_ != UpdateStage::None) {
        UpdateFrame();
        if (stage_ != UpdateStage::Done && stage_ != UpdateStage::Failed) return;
        // Unscaled time lets the hold run out even when the game's time scale is zero.
        holdLeft_ -= host::Time::unscaledDeltaTime();
        if (holdLeft_ > 0) return;
        const bool ok = stage_ == UpdateStage::Done;
        // The stage is cleared and the callback taken out before it runs, so the callback can
        // start another update on this screen. No field is touched after it.
        stage_ = UpdateStage::None;
        std::function<void(bool)> done = std::move(updateDone_);
        updateDone_ = nullptr;
        // A match asked for meanwhile loads now; otherwise the screen goes.
        if (finishLoad)
            Show();
        else
            Hide();
        if (done) done(ok);
        return;
    }
    if (progress_ < kFull) {
        index += speed;
        SetProgress(index / totalCount);
        // Mode 3 shows the entering text from the first step; other modes switch once the bar is
        // past half.
        const bool entering = GameMode == 3 || progress_ > 0.5f;
        SetText(Lab_pipei, MultiLanguageMgr::GetText(entering ? kEnteringText : kTitleText));
        if (progress_ < kFull) return;
    }
    isMatch = false;
    // The action may open the next screen or destroy this one: take it first.
    std::function<void()> act = std::move(finishLoad);
    // A moved-from std::function has no guaranteed state, and the end of a later update tests this
    // field to choose between Show and Hide.
    finishLoad = nullptr;
    host::Ref<UiLoadingPanel> self(this);
    if (act) act();
    if (self) Hide();
}

}  // namespace Gulpan
