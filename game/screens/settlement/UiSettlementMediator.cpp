/*
 * Turns a finished match into a payout and the labels that show it. The panel calls one ranking
 * method, which finds the player's place or share, puts the matching reward row into CurXing and
 * CurGlod and calls SetData. SetData multiplies both, adds them to the profile and leaves the
 * final amounts for the panel's video bonus. A missing or unreadable row skips SetData, so nothing
 * is paid while counters and records still change. The mode rules run after the ranking method,
 * because they read the counters it has just advanced.
 */
#include "game/screens/settlement/UiSettlementMediator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "game/ads/SDKManager.h"
#include "game/match/BasePlayer.h"
#include "game/match/BuildingPool.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/PlayerPool.h"
#include "game/screens/settlement/UiSettlementPanel.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace Gulpan {

using NembraEngine::Log;
using NembraEngine::ObjectExtend;

namespace {

// Far above any real payout; keeps the multipliers inside the int range.
constexpr int kMaxTableValue = 100000000;

// f x value in single precision, truncated toward zero, held within the int range.
int Multiply(float f, int value) {
    const float product = f * static_cast<float>(value);
    // 2147483520 is the largest float below 2^31, so a product that passes both checks can be cast
    // without overflow. The negated test also sends NaN to the maximum. Ordinary values truncate:
    // 1.5 x 3 = 4.5 gives 4.
    if (!(product < 2147483520.0f)) return std::numeric_limits<int>::max();
    if (product < -2147483520.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(product);
}

// Takes the whole text or nothing: 12.5, +5, -3 and an empty cell give nullopt, while 250000000 is
// cut to 100000000.
std::optional<int> ParseWhole(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // A file with CRLF line ends can leave a carriage return on the last cell of a row.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0)
        return std::nullopt;
    // Cut while still a long long; narrowing first could wrap a large value.
    return static_cast<int>(std::min<long long>(value, kMaxTableValue));
}

void SetText(host::Text* label, const std::string& text) {
    // Modes may lack some of the labels, so a null one is skipped.
    if (label) label->text = text;
}

void SetActive(host::Text* label, bool active) {
    if (label) label->gameObject()->SetActive(active);
}

// A score band of the classic mode.
const char* ScoreBand(int s) {
    // Tested from the top down, so the highest band reached wins: 650 fails 1000, 900 and 800 and
    // gives score_600.
    if (s >= 1000) return "score_1000";
    if (s >= 900) return "score_900";
    if (s >= 800) return "score_800";
    if (s >= 600) return "score_600";
    if (s >= 300) return "score_300";
    if (s >= 100) return "score_100";
    return "score_0";
}

// A progress band of the personal mode.
const char* ProgressBand(float a) {
    // These steps are not those of PersonGrade: a share of 0.85 is single_70 here and grade 4
    // there.
    if (a >= 1.0f) return "single_100";
    if (a >= 0.9f) return "single_90";
    if (a >= 0.7f) return "single_70";
    if (a >= 0.5f) return "single_50";
    if (a >= 0.3f) return "single_30";
    return "single_0";
}

}  // namespace

void UiSettlementMediator::Awake() {
    NembraEngine::UiMediator::Awake();
    _mUiSettlementPanel = gameObject()->GetComponent<UiSettlementPanel>();
    _mPlayer = PlayerPool::PlayerHole();
    // A screen shown by itself (no match behind it) has no hole to rank: worth a note, not a warning.
    if (!_mPlayer) Log::Info("[settlement] the pool has no player hole; the player has no place");
    // Bound once, for the mode current at this moment; when a mode rule switches the mode later,
    // the labels stay with the group of the match just played.
    TitleLab = FindText("Lab_Title");
    RankLab = FindText("Lab_Rank");
    XingLab = FindText("Lab_Xing");
    GlodLab = FindText("Lab_Glod");
    KilledLab = FindText("Lab_IsKilled");
    ProgressLab = FindText("Lab_Progress");
    RewardLab = FindText("Lab_Reward");
    ProgressSlider = ObjectExtend::GetSliderByName(transform(), "Slider_Progress");
}

host::Text* UiSettlementMediator::FindText(const char* name) const {
    host::Transform* modes = ObjectExtend::GetChildByName(transform(), "Tr_Mode");
    // Groups are named by mode number, such as 2. A missing group, or a group without the label,
    // falls back to a search of the whole panel.
    if (modes) {
        if (host::Transform* group = modes->Find(std::to_string(CommonData::GameMode()))) {
            if (host::Text* inGroup = ObjectExtend::GetTextByName(group, name)) return inGroup;
        }
    }
    return ObjectExtend::GetTextByName(transform(), name);
}

std::string UiSettlementMediator::Text(int id) {
    if (!MultiLanguageMgr::_languageConfig.Find(std::to_string(id))) {
        Log::Warning("[settlement] no text ", id, " in Excel/language; shown empty");
        return {};
    }
    return MultiLanguageMgr::GetText(id);
}

std::optional<std::pair<int, int>> UiSettlementMediator::RewardRow(const CsvTable& table,
                                                                   const char* tableName, int key) {
    const CsvTable::Row* row = table.Find(std::to_string(key));
    if (!row) {
        Log::Warning("[settlement] no row ", key, " in Excel/", tableName, "; nothing is paid");
        return std::nullopt;
    }
    // A row with fewer than three cells leaves a value unset and is refused as a whole, so one
    // amount is not paid without the other.
    std::optional<int> exp = row->size() > 1 ? ParseWhole((*row)[1]) : std::nullopt;
    std::optional<int> coins = row->size() > 2 ? ParseWhole((*row)[2]) : std::nullopt;
    if (!exp || !coins) {
        Log::Warning("[settlement] row ", key, " of Excel/", tableName,
                     " does not hold two whole numbers; nothing is paid");
        return std::nullopt;
    }
    return std::make_pair(*exp, *coins);
}

int UiSettlementMediator::OneAndHalf(int value) {
    return Multiply(1.5f, value);
}

int UiSettlementMediator::PersonGrade(float a) {
    // Upper limits are exclusive: 0.5 is already grade 2 and 0.95 grade 6. PersonRank turns NaN
    // into 0 and clamps to 0..1 beforehand; a NaN here would fall through to grade 7.
    if (a < 0.5f) return 1;
    if (a < 0.7f) return 2;
    if (a < 0.8f) return 3;
    if (a < 0.9f) return 4;
    if (a < 0.95f) return 5;
    if (a < 1.0f) return 6;
    return 7;
}

void UiSettlementMediator::ClassicRank() {
    UserData& data = HoleDataMgr::UserData;
    SDKManager* sdk = SDKManager::Instance();
    host::Transform* grid = ObjectExtend::GetChildByName(transform(), "Tr_ItemGrid");
    if (!grid) Log::Warning("[settlement] the panel has no Tr_ItemGrid; the ranking is not shown");
    const BasePlayer* me = _mPlayer.Get();
    // A copy: the holes are not touched, but the list is the pool's own.
    const std::vector<BasePlayer*> holes = PlayerPool::GetPlayers();
    // Covers the first seven places at most. A player further down, or none in the pool, gets no
    // title, payout or result event.
    for (size_t i = 0; i < holes.size() && i <= 6; ++i) {
        BasePlayer* hole = holes[i];
        // An empty entry still uses up its place. Skipping it also keeps a null me from matching
        // in the comparison below.
        if (!hole) continue;
        // Without a grid the loop still goes on, because the player's payout is settled in the
        // same pass.
        if (host::Transform* row = grid ? grid->Find(std::to_string(i)) : nullptr) {
            host::Text* name = ObjectExtend::GetTextByName(row, "LabName");
            host::Text* score = ObjectExtend::GetTextByName(row, "LabScore");
            if (name) {
                name->text = hole->PlayerName;
                name->color = hole->SkinColor;
            }
            if (score) {
                score->text = std::to_string(hole->Score) + "分";
                score->color = hole->SkinColor;
            }
        }
        // The pool's own player hole: a robot may carry the player's name.
        if (hole != me) continue;
        // Places count from 1, indexes and title texts from i: third place has i = 2, p = 3 and
        // text 50003.
        const int p = static_cast<int>(i) + 1;
        SetText(TitleLab.Get(), Text(50001 + static_cast<int>(i)));
        data.SetMaxScore(hole->Score, data.CurMapId);
        data.LastRank = p;
        // WinCount is a run of first places, so a lower place sets it back to 0; FirstClaModel
        // keeps its total.
        if (p == 1) {
            data.WinCount = AddCount(data.WinCount, 1);
            data.FirstClaModel = AddCount(data.FirstClaModel, 1);
        } else {
            data.WinCount = 0;
        }
        // SetData reads both fields as its base, so they are filled first. With no row they keep
        // their starting 0, and the video bonus then adds 0 as well.
        if (auto reward = RewardRow(ConfigMgr::ClassicReward, "Reward_Classic", p)) {
            CurXing = reward->first;
            CurGlod = reward->second;
            SetData();
        }
        sdk->EventResult(std::to_string(data.Level), std::to_string(p));
        sdk->RankResult(std::to_string(p));
        sdk->Event(ScoreBand(hole->Score));
    }
}

void UiSettlementMediator::SurvivalRank() {
    UserData& data = HoleDataMgr::UserData;
    PlayerPool::GetPlayers();  // sorts the pool by score
    // Asked for after the sort, so that the rank reflects the final scores.
    const int p = PlayerPool::GetPlayerRank();
    SetText(RankLab.Get(), "排名：" + std::to_string(p));
    if (p == 1) {
        data.WinCount = AddCount(data.WinCount, 1);
        SetText(TitleLab.Get(), Text(51004));
        SetActive(KilledLab.Get(), false);
    } else {
        data.WinCount = 0;
        SetText(TitleLab.Get(), Text(51003));
        const BasePlayer* me = _mPlayer.Get();
        // A killer is named just for a dead player whose attacker still exists; otherwise the
        // label is hidden.
        const BasePlayer* killer = me && me->IsDead() ? me->AttAckPlayer.Get() : nullptr;
        if (killer) {
            std::string color = killer->HoleColor;
            // Blanks would spoil the colour tag. An all-blank string works out too: the first
            // erase empties it, and npos + 1 wraps to 0 in the second.
            color.erase(0, color.find_first_not_of(' '));
            color.erase(color.find_last_not_of(' ') + 1);
            SetText(KilledLab.Get(), Text(20010) + "<color=#" + color + "><size=36>" + killer->PlayerName +
                                         "</size></color>" + Text(20011));
            SetActive(KilledLab.Get(), true);
        } else {
            SetActive(KilledLab.Get(), false);
        }
    }
    if (auto reward = RewardRow(ConfigMgr::SurvivalReward, "Reward_Survival", p)) {
        // Grows by half before SetData adds its own factors: 100 becomes 150 here and 225 after
        // SetData with no skin or buff bonus.
        CurXing = OneAndHalf(reward->first);
        CurGlod = OneAndHalf(reward->second);
        SetData();
    }
    SDKManager::Instance()->RankResult(std::to_string(p));
    data.LastRank = p;
    // The free play is used up first: at 0 this match raises its counter to 1, and later matches
    // count against the video allowance.
    if (data.challengeFreeCount > 0) {
        data.challengeAdsCount = AddCount(data.challengeAdsCount, 1);
    } else {
        data.challengeFreeCount = AddCount(data.challengeFreeCount, 1);
    }
}

void UiSettlementMediator::PersonRank() {
    UserData& data = HoleDataMgr::UserData;
    const BasePlayer* me = _mPlayer.Get();
    const int score = me ? me->Score : 0;
    // An empty map (no swallowable score at all) is no progress, never a division by zero.
    float a =
        BuildingPool::Sum > 0 ? static_cast<float>(score) / static_cast<float>(BuildingPool::Sum) : 0.0f;
    // The negated test turns NaN into 0 as well as a negative share; with the next line a lies in
    // 0..1.
    if (!(a >= 0.0f)) a = 0.0f;
    a = std::min(a, 1.0f);
    if (a >= 0.95f) data.FinishSingleModel = AddCount(data.FinishSingleModel, 1);
    if (host::Slider* slider = ProgressSlider.Get()) slider->SetValue(a);
    // Cuts to two decimals instead of rounding: 1 of 3 gives 33.33, and a share of 0.99999 gives
    // 99.99 rather than 100.
    const float q = std::floor(a * 10000.0f) / 100.0f;
    SetText(ProgressLab.Get(), fmt::format("{}%", q));
    data.SetMaxProgress(q);
    const int g = PersonGrade(a);
    SDKManager::Instance()->Event(ProgressBand(a));
    Log::Info("personRank: ", g);
    if (auto reward = RewardRow(ConfigMgr::PersonReward, "Reward_Person", g)) {
        CurXing = OneAndHalf(reward->first);
        CurGlod = OneAndHalf(reward->second);
        // Written before SetData, so it lacks the later factors: a table value of 100 reads +150
        // here, while Lab_Glod ends at +225 or more.
        SetText(RewardLab.Get(), "+" + std::to_string(CurGlod));
        SetData();
    }
    if (data.personalFreeCount > 0) {
        data.personalAdsCount = AddCount(data.personalAdsCount, 1);
    } else {
        data.personalFreeCount = AddCount(data.personalFreeCount, 1);
    }
}

void UiSettlementMediator::SetData() {
    UserData& data = HoleDataMgr::UserData;
    // A skin on trial counts in place of the current one, so the trial must not be cleared before
    // this runs.
    const int skin = CommonData::IsTryUsingSkin ? CommonData::tryUsingSkinId : data.CurSkin;
    int coins = CurGlod;
    int exp = CurXing;
    // Each factor truncates before the next, so they can't be merged: 101 coins with skin 23 and
    // the buff go 151, 226, 339, while a single factor of 3.375 would give 340.
    if (skin == 23 || skin == 25) coins = Multiply(1.5f, coins);
    if (skin == 24) exp = Multiply(1.5f, exp);
    const float buff = CommonData::awardAdd ? 1.5f : 1.0f;
    coins = Multiply(buff, coins);
    exp = Multiply(buff, exp);
    coins = Multiply(1.5f, coins);
    exp = Multiply(1.5f, exp);
    // Overwrites the base with the paid amounts, which AdsDone reads. A second run for the same
    // match would therefore multiply and pay again.
    CurGlod = coins;
    CurXing = exp;
    data.CurExp = AddCount(data.CurExp, exp);
    data.CurCoin = AddCount(data.CurCoin, coins);
    SetText(XingLab.Get(), fmt::format("+{}{}", exp, Text(51001)));
    SetText(GlodLab.Get(), fmt::format("+{}{}", coins, Text(51002)));
}

void UiSettlementMediator::SurvivalModeRule() {
    UserData& data = HoleDataMgr::UserData;
    if (!data.watchChallengeAds && data.challengeFreeCount > 0) CommonData::SetGameMode(1);
    if (data.watchChallengeAds && data.challengeAdsCount >= 3) CommonData::SetGameMode(1);
    // Stored last, so that the profile takes the mode after a switch.
    data.GameModel = CommonData::GameMode();
}

void UiSettlementMediator::PersonalModeRule() {
    UserData& data = HoleDataMgr::UserData;
    // Same limits as in SurvivalModeRule, on the counters PersonRank advances: a video count of 2
    // keeps the mode, 3 ends it.
    if (!data.watchPersonalAds && data.personalFreeCount > 0) CommonData::SetGameMode(1);
    if (data.watchPersonalAds && data.personalAdsCount >= 3) CommonData::SetGameMode(1);
    data.GameModel = CommonData::GameMode();
}

}  // namespace Gulpan
