// The saved profile: every persistent field of a player, in the order the profile file keeps
// its keys, plus small queries over the owned skins, unlocked maps and best results. Reads the
// skins and scenes tables of ConfigMgr; HoleDataMgr owns the one live instance and its file.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/platform/Json.h"

namespace Gulpan {

// A stored counter plus amount, held at the int limits instead of wrapping: a counter read
// from a file may already sit at the limit.
constexpr int AddCount(int value, int amount) {
    long long sum = static_cast<long long>(value) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// One owned skin, or one unlocked map when it sits in CityList.
struct UserSkin {
    int SkinId = 0;
    bool NewUnlock = false;  // written, never read
};

struct UserSetting {
    int ShockOpen = 1;  // 1 vibration on
    int GraphicLevel = 5;
    int Music = 1;
    int Sound = 1;
};

struct MapMaxScore {
    int MapId = 0;
    int MaxScore = 0;
};

struct MapMaxProgress {
    int MapId = 0;
    float MaxProgress = 0.0f;  // percent, two decimals
};

class UserData {
  public:
    // Comments mark the fields the daily reset clears.
    std::string UserName;
    int Level = 1;
    int CurExp = 0;
    int CurSkin = 0;
    int MaxScore = 0;
    std::vector<UserSkin> SkinList = {{0}, {1}, {2}, {3}, {4}, {5}, {22}, {24}, {25}};
    int WinCount = 0;
    int LastRank = 2;
    int LoignTime = 0;  // day of the month of the last daily reset
    int LoignCount = 0;
    int KillMaxCount = 0;
    int EateLouMaxCount = 0;
    int EateCarMaxCount = 0;
    int EatePeopleMaxCount = 0;
    int EatePoliceMaxCount = 0;
    int GameModel = 1;
    UserSetting setting;
    int StartOdds = 60;
    int CurCoin = 0;
    std::vector<MapMaxScore> MaxScoreScene;
    std::vector<MapMaxProgress> MaxProgressScene;
    int GiftCoinCount = 0;         // daily
    int DoubleCoinAwardCount = 0;  // daily
    int PlayGameCount = 0;
    bool IsExistLinkReward = true;  // daily
    std::vector<UserSkin> CityList = {{0}};
    int CurMapId = 0;
    int shareCount = 0;
    std::string lastOperate;
    int FirstClaModel = 0;
    int UnlockSkinCount = 0;
    int FinishSingleModel = 0;
    int awardStep = 0;   // daily
    int TimerCount = 0;  // daily
    int awardCount = 0;  // daily
    int niudanCount_N = 0;
    int niudanCount = 0;
    int freeAwardCount = 0;          // daily
    int showResultAward = 0;         // daily
    int showAdsForMode2 = 0;         // daily
    int showAdsForMode3 = 0;         // daily
    int Mode1Times = 0;              // daily
    int Mode3Times = 0;              // daily
    int Mode2Times = 0;              // daily
    int challengeFreeCount = 0;      // daily
    int personalFreeCount = 0;       // daily
    int challengeAdsCount = 0;       // daily
    int personalAdsCount = 0;        // daily
    bool watchChallengeAds = false;  // daily
    bool watchPersonalAds = false;   // daily
    bool awardStep1 = false;         // daily
    bool awardStep2 = false;         // daily
    bool awardStep3 = false;         // daily
    bool awardStep4 = false;         // daily
    bool awardStep5 = false;         // daily
    std::string timesNdwu;
    int tryMapId = 0;
    int speedUpPropsNum = 0;
    int openMainSkinOrSpeedUp = 0;
    std::array<int, 5> CurrRwLevels = {1, 1, 1, 1, 1};
    std::array<int, 5> CurrRwLevelsOver = {1, 1, 1, 1, 1};
    std::array<int, 5> CurrRwCompletion = {0, 0, 0, 0, 0};
    bool WuXianJiaSu = false;  // daily

    // A new player's profile: the defaults above plus one best-score and one best-progress entry
    // per row of the scenes table.
    static UserData CreateNew();

    // Every field, in declaration order.
    host::OrderedJson ToJson() const;
    // A stored profile; nullopt only when json is not an object. Missing keys keep the
    // new-profile defaults and unknown keys are ignored. A value that does not fit its field
    // keeps the field's default: another type, a fraction for an integer, a task list not of 5.
    // Numbers beyond the field's range are clamped to it (3000000000 for an int is 2147483647,
    // 1e39 for a float its largest). A list entry whose id is unreadable is dropped. Each such
    // case adds one short note to *problems ("Level: a string where a number belongs, ...").
    static std::optional<UserData> FromJson(const host::OrderedJson& json,
                                            std::vector<std::string>* problems = nullptr);

    int GetMaxScore(int mapId) const;
    void SetMaxScore(int score, int mapId);
    float GetMaxProgress(int mapId) const;
    void SetMaxProgress(float progress);

    void UpdateSkin(int id, bool state);
    UserSkin* GetSkin(int id);
    bool IsGetSkin(int id) const;
    int MaxSkinId() const;
    int MinSkinId() const;
    std::vector<int> GetLockSkinList() const;
    bool HaveAllLockSkin() const;

    UserSkin* GetCity(int id);
    bool IsBuyCity(int id) const;
    void AddCity(int id, bool state, bool isNotice);
    std::vector<int> GetLockMapList() const;
};

}  // namespace Gulpan
