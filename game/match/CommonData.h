// Match constants (speeds, times, map boundaries) and the per-run flags that gameplay and
// screens share. Nothing here is saved: the saved state is the profile (UserData).
#pragma once

#include <string>

namespace Gulpan {

class CommonData {
  public:
    static constexpr float MinMoveSpeed = 10.0f;
    static constexpr float AddMoveSpeed = 0.5f;
    static constexpr float ResurrectionTime = 5.0f;
    static constexpr float GameEndDownTime = 90.0f;
    static constexpr float SurvivalModeEndDownTime = 15.0f;
    static constexpr float EateDistance = 40.0f;
    static constexpr float BoundaryDistance = 124.5f;
    static constexpr float SphereBoundary = 206.0f;
    static constexpr float JurassicBoundary = 165.0f;
    static constexpr float ChangAnBoundary = 114.0f;
    static constexpr float ChristmasBoundary_X = 120.0f;
    static constexpr float ChristmasBoundary_Y = 165.0f;
    static constexpr float CandyBoundary = 130.0f;

    // 1 classic, 2 survival, 3 personal; 0 until the menu picks one.
    static int GameMode() { return gameMode_; }
    static void SetGameMode(int mode) { gameMode_ = mode; }
    static void SetGameOver(bool value) { GameOver = value; }

    static inline std::string AiFlag = "1001";
    static inline std::string SceneName;
    static inline bool GameOver = false;
    static inline bool IsPause = false;
    static inline bool IsSpeedUp = false;
    static inline bool BtnSpeedUpClick = false;
    static inline bool StopGameTip = false;
    static inline int ShowAdsMode = 1;
    static inline bool ResultBackToMain = false;
    static inline bool ClickDoubleAward = false;
    static inline bool freeAward = false;
    static inline bool awardAdd = false;
    static inline int closeAwardCount = 0;
    static inline bool closeAward = false;
    static inline int awardAddPlayCount = 0;
    static inline int MMSCount = 0;
    static inline int DeadCount = 0;
    static inline int FourAwardCount = 0;
    static inline int PlayGameCount = 0;
    static inline bool IsTryUsingSkin = false;
    static inline int tryUsingSkinId = 0;
    static inline int closeNdResult = 0;
    static inline int NdResultPlayCount = 0;
    static inline bool siwangfuhuoAds = false;
    static inline bool coinAward = false;

    // Puts every per-run field back to its start-of-process value (tests and a fresh run).
    static void Reset();

  private:
    static inline int gameMode_ = 0;
};

}  // namespace Gulpan
