// The match HUD's logic: the match timer (clock, pause, survival end countdown), the
// gameplay notices (score pops, kills, level-ups, the swallowed player), the daily task count
// and the end of the match, which opens the settlement and closes the HUD exactly once.
// Relies on the framework Timer, the event bus, the player pool, the profile and the ads service.
#pragma once

#include <memory>

#include "framework/ui/UiMediator.h"
#include "host/core/Ref.h"

namespace host {
class Prefab;
}
namespace NembraEngine {
class Timer;
}

namespace Gulpan {

class BasePlayer;
class UiPlayPanel;

class UiPlayMediator : public NembraEngine::UiMediator {
  public:
    static constexpr const char* kFlapTextPath = "Prefabs/FlapText";
    static constexpr const char* kSettlementPath = "UI/UiSettlement/UiSettlementPanel";
    static constexpr const char* kResurrectPath = "UI/UiPlay/UiResurrectPanel";

    host::Ref<Gulpan::UiPlayPanel> UiPlayPanel;
    host::Ref<NembraEngine::Timer> _downTimer;
    int AdResrrentCount = 0;

    // Starts the match clock with time seconds (counting up on the timer, read as time - count).
    void DownTime(float time);
    void StartGame();
    void StopTimer();
    void ContinueTimer();
    void FlapText(int score);
    void KillPlayer(int score, BasePlayer* killedPlayer);
    void HoleUp(int level);
    void IsDead(BasePlayer* killer);
    void RestTimeTipsShow(int time);
    void SurvivalDownTimeFinish();
    // Ends the match: settlement, HUD closed, "GameOver". Only the first call of a match counts.
    void EndGame();
    void IsRenWuComplete();

    int KillCount() const { return _killCount; }
    bool Ended() const { return ended_; }
    // The seconds the running clock shows (time - count).
    float RestTime() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // "mm:ss" with two digits each, as the clock shows it.
    static std::string TimeStr(float r);

  private:
    void ClockStep();
    void SurvivalStep();
    void ShowBigNumber(float value);

    std::shared_ptr<const host::Prefab> flapTemplate_;
    int _killCount = 0;
    bool _survivalDownTime = false;
    bool _isVibrating = false;
    bool ended_ = false;
    float clockTime_ = 0;
};

}  // namespace Gulpan
