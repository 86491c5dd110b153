/*
 * Puts the shared run state back to its declared starting values, the private gameMode_ included.
 * A new per-run field needs a line here as well, or its value carries over into the next run.
 */
#include "game/match/CommonData.h"

namespace Gulpan {

void CommonData::Reset() {
    gameMode_ = 0;
    AiFlag = "1001";
    SceneName.clear();
    GameOver = false;
    IsPause = false;
    IsSpeedUp = false;
    BtnSpeedUpClick = false;
    StopGameTip = false;
    ShowAdsMode = 1;
    ResultBackToMain = false;
    ClickDoubleAward = false;
    freeAward = false;
    awardAdd = false;
    closeAwardCount = 0;
    closeAward = false;
    awardAddPlayCount = 0;
    MMSCount = 0;
    DeadCount = 0;
    FourAwardCount = 0;
    PlayGameCount = 0;
    IsTryUsingSkin = false;
    tryUsingSkinId = 0;
    closeNdResult = 0;
    NdResultPlayCount = 0;
    siwangfuhuoAds = false;
    coinAward = false;
}

}  // namespace Gulpan
