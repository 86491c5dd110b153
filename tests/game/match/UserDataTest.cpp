/*
 * Checks the player's profile from its starting values through storage to the queries and updates
 * the game makes on it. The storage tests follow one path: a profile becomes ordered JSON, in some
 * cases also text, and is read back by FromJson, which repairs bad fields and can report each
 * repair in a list. The remaining tests change scores, progress, skins and maps in memory. Most
 * work on a local profile, but the AddCity tests use the static HoleDataMgr::UserData.
 */
#include "game/match/UserData.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "game/match/ConfigMgr.h"
#include "host/platform/Json.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {
using Gulpan::UserData;
using Gulpan::UserSkin;
using host::OrderedJson;
using matchtest::MapUnlockSpy;

// Reduces a list to its ids in list order, so one comparison checks content, order and duplicates.
// It serves maps as well, because CityList has the same entry type as SkinList.
std::vector<int> Ids(const std::vector<UserSkin>& list) {
    std::vector<int> ids;
    for (const UserSkin& s : list) ids.push_back(s.SkinId);
    return ids;
}

// Walks the object in its stored order, so comparing the result also catches a key that moved.
std::vector<std::string> Keys(const OrderedJson& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Every field of the profile in the order its file keeps them.
const std::vector<std::string> kProfileKeys = {
    "UserName",
    "Level",
    "CurExp",
    "CurSkin",
    "MaxScore",
    "SkinList",
    "WinCount",
    "LastRank",
    "LoignTime",
    "LoignCount",
    "KillMaxCount",
    "EateLouMaxCount",
    "EateCarMaxCount",
    "EatePeopleMaxCount",
    "EatePoliceMaxCount",
    "GameModel",
    "setting",
    "StartOdds",
    "CurCoin",
    "MaxScoreScene",
    "MaxProgressScene",
    "GiftCoinCount",
    "DoubleCoinAwardCount",
    "PlayGameCount",
    "IsExistLinkReward",
    "CityList",
    "CurMapId",
    "shareCount",
    "lastOperate",
    "FirstClaModel",
    "UnlockSkinCount",
    "FinishSingleModel",
    "awardStep",
    "TimerCount",
    "awardCount",
    "niudanCount_N",
    "niudanCount",
    "freeAwardCount",
    "showResultAward",
    "showAdsForMode2",
    "showAdsForMode3",
    "Mode1Times",
    "Mode3Times",
    "Mode2Times",
    "challengeFreeCount",
    "personalFreeCount",
    "challengeAdsCount",
    "personalAdsCount",
    "watchChallengeAds",
    "watchPersonalAds",
    "awardStep1",
    "awardStep2",
    "awardStep3",
    "awardStep4",
    "awardStep5",
    "timesNdwu",
    "tryMapId",
    "speedUpPropsNum",
    "openMainSkinOrSpeedUp",
    "CurrRwLevels",
    "CurrRwLevelsOver",
    "CurrRwCompletion",
    "WuXianJiaSu",
};

class UserDataTest : public matchtest::MatchTest {};

TEST_F(UserDataTest, ANewProfileHasTheStartingValues) {
    UserData data = UserData::CreateNew();
    EXPECT_EQ(data.Level, 1);
    // Several tests below build on these nine ids: 0 to 5, then 22, 24 and 25.
    EXPECT_EQ(Ids(data.SkinList), (std::vector<int>{0, 1, 2, 3, 4, 5, 22, 24, 25}));
    EXPECT_EQ(Ids(data.CityList), (std::vector<int>{0}));
    EXPECT_EQ(data.StartOdds, 60);
    EXPECT_EQ(data.LastRank, 2);
    EXPECT_EQ(data.GameModel, 1);
    EXPECT_TRUE(data.IsExistLinkReward);
    EXPECT_EQ(data.setting.ShockOpen, 1);
    EXPECT_EQ(data.setting.GraphicLevel, 5);
    EXPECT_EQ(data.setting.Music, 1);
    EXPECT_EQ(data.setting.Sound, 1);
    ASSERT_EQ(data.MaxScoreScene.size(), 6u);
    ASSERT_EQ(data.MaxProgressScene.size(), 6u);
    // Entry i belongs to map i in a new profile, which lets later tests reach a map's entry by
    // index.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(data.MaxScoreScene[static_cast<size_t>(i)].MapId, i);
        EXPECT_EQ(data.MaxProgressScene[static_cast<size_t>(i)].MapId, i);
    }
}

TEST_F(UserDataTest, JsonHoldsEveryKeyInTableOrderWithNestedFieldsInOrder) {
    OrderedJson json = UserData::CreateNew().ToJson();
    // Adding, removing or moving a field in ToJson breaks this comparison until kProfileKeys is
    // changed to match.
    EXPECT_EQ(Keys(json), kProfileKeys);
    EXPECT_EQ(Keys(json["setting"]),
              (std::vector<std::string>{"ShockOpen", "GraphicLevel", "Music", "Sound"}));
    EXPECT_EQ(Keys(json["SkinList"][0]), (std::vector<std::string>{"SkinId", "NewUnlock"}));
    EXPECT_EQ(Keys(json["MaxScoreScene"][0]), (std::vector<std::string>{"MapId", "MaxScore"}));
    EXPECT_EQ(Keys(json["MaxProgressScene"][0]), (std::vector<std::string>{"MapId", "MaxProgress"}));
    EXPECT_EQ(host::ToCompactJson(json["CurrRwLevels"]), "[1,1,1,1,1]");
    EXPECT_EQ(host::ToCompactJson(json["setting"]),
              R"({"ShockOpen":1,"GraphicLevel":5,"Music":1,"Sound":1})");
}

TEST_F(UserDataTest, AProfileReadsBackFromItsJsonUnchanged) {
    UserData data = UserData::CreateNew();
    data.UserName = "洞主";
    data.CurCoin = 1234;
    data.setting.Music = 0;
    data.SkinList.push_back({17, false});
    data.MaxProgressScene[2].MaxProgress = 87.25f;
    data.MaxProgressScene[3].MaxProgress = 0.1f;
    data.CurrRwCompletion = {7, 1, 2, 3, 4};
    data.timesNdwu = "1709209815123";
    data.WuXianJiaSu = true;

    std::optional<UserData> back = UserData::FromJson(data.ToJson());
    ASSERT_TRUE(back.has_value());
    // Comparing the two texts covers each field that is written, without an equality operator on
    // the profile.
    EXPECT_EQ(host::ToCompactJson(back->ToJson()), host::ToCompactJson(data.ToJson()));
    // Exact equality is meant: 0.1f must come back as the same float, not as a near one.
    EXPECT_EQ(back->MaxProgressScene[3].MaxProgress, 0.1f);
    // Floats are written in their own short form.
    EXPECT_NE(host::ToCompactJson(data.ToJson()).find(R"("MaxProgress":0.1})"), std::string::npos);
}

TEST_F(UserDataTest, MissingKeysTakeDefaultsAndUnknownKeysAreIgnored) {
    // Leaves gaps at three levels: whole fields, the rest of "setting", and NewUnlock inside the
    // map entries. Two keys, "Future" and "SomeLaterField", are ones the profile does not know.
    OrderedJson stored = {{"Level", 7},
                          {"CityList", {{{"SkinId", 0}}, {{"SkinId", 3}, {"Future", 1}}}},
                          {"setting", {{"Music", 0}}},
                          {"SomeLaterField", "ignored"},
                          {"CurrRwLevels", {2, 1, 1, 1, 3}}};
    std::optional<UserData> data = UserData::FromJson(stored);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->Level, 7);
    EXPECT_EQ(Ids(data->CityList), (std::vector<int>{0, 3}));
    EXPECT_FALSE(data->CityList[1].NewUnlock);
    EXPECT_EQ(data->setting.Music, 0);
    // A partly stored "setting" keeps its Music of 0 and takes the default 5 for the GraphicLevel
    // it lacks.
    EXPECT_EQ(data->setting.GraphicLevel, 5);
    EXPECT_EQ(data->CurrRwLevels, (std::array<int, 5>{2, 1, 1, 1, 3}));
    EXPECT_EQ(data->StartOdds, 60);
    EXPECT_EQ(Ids(data->SkinList), (std::vector<int>{0, 1, 2, 3, 4, 5, 22, 24, 25}));
    EXPECT_EQ(data->MaxScoreScene.size(), 6u);
    // Writing the profile again gives the full set of keys, with the gaps filled and the unknown
    // key gone.
    EXPECT_EQ(Keys(data->ToJson()), kProfileKeys);
}

TEST_F(UserDataTest, ABadFieldTakesItsDefaultAndTheRestOfTheRecordIsKept) {
    // Both limits are compile-time constants read only by value, so the lambdas below can use them
    // without a capture. That matters because only a lambda without captures converts to the
    // function pointer in Case.
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    // One row is a JSON fragment, the number of notes it must cause, and a check on the resulting
    // profile.
    struct Case {
        const char* fields;  // joined with a field that must survive
        int problems;        // notes for the one warning line
        bool (*holds)(const UserData&);
    };
    // Wrong types and fractions fall back to the default, but 100.0 is a whole number and passes
    // without a note. Numbers out of range are clamped instead: 3000000000 becomes 2147483647, and
    // -5000000000 the smallest int.
    const Case cases[] = {
        {R"("Level":"7")", 1, [](const UserData& d) { return d.Level == 1; }},
        {R"("Level":7.5)", 1, [](const UserData& d) { return d.Level == 1; }},
        {R"("Level":100.0)", 0, [](const UserData& d) { return d.Level == 100; }},
        {R"("CurCoin":3000000000)", 1, [](const UserData& d) { return d.CurCoin == kMax; }},
        {R"("CurCoin":1e39)", 1, [](const UserData& d) { return d.CurCoin == kMax; }},
        {R"("LoignCount":-5000000000)", 1,
         [](const UserData& d) { return d.LoignCount == std::numeric_limits<int>::min(); }},
        {R"("UserName":5)", 1, [](const UserData& d) { return d.UserName.empty(); }},
        {R"("UserName":null)", 1, [](const UserData& d) { return d.UserName.empty(); }},
        {R"("IsExistLinkReward":0)", 1, [](const UserData& d) { return d.IsExistLinkReward; }},
        {R"("SkinList":{"SkinId":1})", 1, [](const UserData& d) { return d.SkinList.size() == 9; }},
        // An entry without a usable id is dropped, not turned into skin 0.
        {R"("SkinList":[1,{"SkinId":"2"},{"SkinId":7}])", 2,
         [](const UserData& d) { return Ids(d.SkinList) == std::vector<int>{7}; }},
        {R"("CityList":[{"SkinId":0},{"SkinId":3.5}])", 1,
         [](const UserData& d) { return Ids(d.CityList) == std::vector<int>{0}; }},
        {R"("SkinList":[{"SkinId":9,"NewUnlock":3}])", 1,
         [](const UserData& d) {
             // The id is usable, so the entry stays; only its bad flag falls back to false.
             return Ids(d.SkinList) == std::vector<int>{9} && !d.SkinList[0].NewUnlock;
         }},
        {R"("setting":[1,5,1,1])", 1, [](const UserData& d) { return d.setting.GraphicLevel == 5; }},
        {R"("setting":{"Sound":true,"Music":0})", 1,
         [](const UserData& d) { return d.setting.Sound == 1 && d.setting.Music == 0; }},
        {R"("MaxProgressScene":[{"MapId":0,"MaxProgress":"12"},{"MapId":1,"MaxProgress":1e39}])", 2,
         [](const UserData& d) {
             // Each entry causes one note. The text "12" is not converted and gives 0, while 1e39
             // is a number beyond the float range and is clamped to the largest float.
             return d.MaxProgressScene.size() == 2 && d.GetMaxProgress(0) == 0.0f &&
                    d.GetMaxProgress(1) == kFloatMax;
         }},
        {R"("MaxProgressScene":[{"MapId":2,"MaxProgress":null}])", 1,
         [](const UserData& d) { return d.MaxProgressScene.size() == 1 && d.GetMaxProgress(2) == 0.0f; }},
        {R"("CurrRwLevels":[1,1,1,1])", 1,
         [](const UserData& d) {
             // With four values instead of five the array is not filled up from what is there; it
             // falls back as a whole to all ones.
             return d.CurrRwLevels == std::array<int, 5>{1, 1, 1, 1, 1};
         }},
        {R"("CurrRwCompletion":[0,0,0,0,0,0])", 1,
         [](const UserData& d) {
             // One value too many is treated the same way, with zeros as the default of this
             // array.
             return d.CurrRwCompletion == std::array<int, 5>{0, 0, 0, 0, 0};
         }},
        {R"("CurrRwLevelsOver":[2,2,2,2,false])", 1,
         [](const UserData& d) {
             // Here the length is right, so only the fifth element falls back, to 1, and the four
             // stored twos stay.
             return d.CurrRwLevelsOver == std::array<int, 5>{2, 2, 2, 2, 1};
         }},
    };
    for (const Case& c : cases) {
        // The first row becomes {"PlayGameCount":55,"Level":"7"}. The 55 in front must survive
        // whatever is wrong behind it.
        const std::string text = std::string(R"({"PlayGameCount":55,)") + c.fields + "}";
        std::optional<OrderedJson> json = host::ParseJson(text);
        ASSERT_TRUE(json.has_value()) << text;
        std::vector<std::string> problems;
        std::optional<UserData> data = UserData::FromJson(*json, &problems);
        ASSERT_TRUE(data.has_value()) << text;
        EXPECT_EQ(data->PlayGameCount, 55) << text;
        EXPECT_TRUE(c.holds(*data)) << text;
        // The count is exact, so a silent repair fails the row just as a needless note does.
        EXPECT_EQ(static_cast<int>(problems.size()), c.problems) << text;
    }
}

TEST_F(UserDataTest, OnlyAJsonObjectCanBeAProfile) {
    // All four texts are valid JSON, so parsing succeeds and it is FromJson that refuses them. It
    // gives no profile at all, rather than one made of defaults.
    for (const char* text : {"[1,2,3]", R"("profile")", "7", "null"}) {
        std::optional<OrderedJson> json = host::ParseJson(text);
        ASSERT_TRUE(json.has_value()) << text;
        EXPECT_FALSE(UserData::FromJson(*json).has_value()) << text;
    }
}

TEST_F(UserDataTest, ANonFiniteProgressIsWrittenAsANumberThatReadsBack) {
    UserData data = UserData::CreateNew();
    // JSON has no number for infinity or NaN, so the writer must replace them: infinity by the
    // largest float, NaN by 0.
    data.MaxProgressScene[1].MaxProgress = std::numeric_limits<float>::infinity();
    data.MaxProgressScene[2].MaxProgress = std::numeric_limits<float>::quiet_NaN();
    const std::string text = host::ToCompactJson(data.ToJson());
    EXPECT_EQ(text.find("null"), std::string::npos);

    std::vector<std::string> problems;
    std::optional<UserData> back = UserData::FromJson(*host::ParseJson(text), &problems);
    ASSERT_TRUE(back.has_value());
    // The replacements are ordinary numbers, so reading them back causes no notes.
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back->GetMaxProgress(1), std::numeric_limits<float>::max());
    EXPECT_EQ(back->GetMaxProgress(2), 0.0f);
}

TEST_F(UserDataTest, BestScoresAreRaisedNeverLowered) {
    UserData data = UserData::CreateNew();
    // The second argument is the map. 500 is stored, 300 is lower and ignored, 800 replaces it,
    // and map 1 stays at 0.
    data.SetMaxScore(500, 2);
    data.SetMaxScore(300, 2);
    EXPECT_EQ(data.GetMaxScore(2), 500);
    data.SetMaxScore(800, 2);
    EXPECT_EQ(data.GetMaxScore(2), 800);
    EXPECT_EQ(data.GetMaxScore(1), 0);
    // A map without an entry has nothing to raise.
    data.SetMaxScore(100, 42);
    EXPECT_EQ(data.GetMaxScore(42), 0);
}

TEST_F(UserDataTest, ASeveralTimesListedMapAnswersItsLastEntry) {
    UserData data = UserData::CreateNew();
    // Map 2 now has two entries: the one at index 2, which gets 70, and the appended one with 0.
    // Reading answers 0 from the last, so the 70 is hidden.
    data.MaxScoreScene.push_back({2, 0});
    data.MaxScoreScene[2].MaxScore = 70;
    EXPECT_EQ(data.GetMaxScore(2), 0);
    // Writing reaches both entries, the 70 and the 0, and raises each to 90.
    data.SetMaxScore(90, 2);
    EXPECT_EQ(data.MaxScoreScene[2].MaxScore, 90);
    EXPECT_EQ(data.MaxScoreScene.back().MaxScore, 90);
}

TEST_F(UserDataTest, BestProgressIsRaisedOnTheCurrentMapOnly) {
    UserData data = UserData::CreateNew();
    // SetMaxProgress takes no map argument; CurMapId alone decides which entry is raised, so it
    // has to be set first.
    data.CurMapId = 3;
    data.SetMaxProgress(42.5f);
    data.SetMaxProgress(12.0f);
    EXPECT_EQ(data.GetMaxProgress(3), 42.5f);
    EXPECT_EQ(data.GetMaxProgress(0), 0.0f);
}

TEST_F(UserDataTest, SkinQueriesAnswerOverTheOwnedSkins) {
    UserData data = UserData::CreateNew();
    data.SkinList = {{0}, {1}, {2}, {3}, {4}, {5}};
    EXPECT_EQ(data.MinSkinId(), 0);
    EXPECT_EQ(data.MaxSkinId(), 5);
    data.SkinList = {{7}, {30}};
    EXPECT_EQ(data.MinSkinId(), 7);
    EXPECT_EQ(data.MaxSkinId(), 30);
    data.SkinList.clear();
    // With no skins the two answers are 25 and 0, a minimum above the maximum, and neither is an
    // owned id. Callers that may meet an empty list have to allow for that.
    EXPECT_EQ(data.MinSkinId(), 25);
    EXPECT_EQ(data.MaxSkinId(), 0);
    EXPECT_EQ(data.GetSkin(7), nullptr);
}

TEST_F(UserDataTest, UpdateSkinAddsANewSkinOnceAndLeavesAnOwnedOneAlone) {
    UserData data = UserData::CreateNew();
    // Skin 3 is already owned, so the list stays as it was, without a second entry.
    data.UpdateSkin(3, true);
    EXPECT_EQ(Ids(data.SkinList), (std::vector<int>{0, 1, 2, 3, 4, 5, 22, 24, 25}));
    // The first call appends 9 at the end instead of sorting it in; the second adds no entry, and
    // the flag reads false afterwards.
    data.UpdateSkin(9, true);
    data.UpdateSkin(9, false);
    EXPECT_EQ(Ids(data.SkinList), (std::vector<int>{0, 1, 2, 3, 4, 5, 22, 24, 25, 9}));
    ASSERT_NE(data.GetSkin(9), nullptr);
    EXPECT_FALSE(data.GetSkin(9)->NewUnlock);
    EXPECT_TRUE(data.IsGetSkin(9));
    // Both calls for 9 leave the log line, including the one that adds nothing.
    EXPECT_EQ(log_.Count("UpdateSkin: 9"), 2);
}

TEST_F(UserDataTest, LockedSkinsAreTheTableIdsNotOwnedInIdOrder) {
    UserData data = UserData::CreateNew();
    std::vector<int> expected;
    // The skin table runs up to id 27. Of the 22 ids from 6 to 27, three are owned from the start,
    // which leaves 19 locked.
    for (int id = 6; id < 28; ++id) {
        if (id != 22 && id != 24 && id != 25) expected.push_back(id);
    }
    EXPECT_EQ(data.GetLockSkinList(), expected);
    EXPECT_FALSE(data.HaveAllLockSkin());
    for (int id : expected) data.UpdateSkin(id, true);
    EXPECT_TRUE(data.GetLockSkinList().empty());
    // True means that nothing is left to unlock: it turns true at the moment the locked list
    // becomes empty.
    EXPECT_TRUE(data.HaveAllLockSkin());
}

TEST_F(UserDataTest, AddCityWithAnUnlockedMapChangesAndDispatchesNothing) {
    UserData& data = Gulpan::HoleDataMgr::UserData;
    // Map 0 is owned from the start, so even with the dispatch asked for in the last argument no
    // event goes out.
    data.AddCity(0, true, true);
    EXPECT_EQ(Ids(data.CityList), (std::vector<int>{0}));
    EXPECT_TRUE(MapUnlockSpy::ids.empty());
}

TEST_F(UserDataTest, AddCityDispatchesTheUnlockBeforeListingTheMapOnlyWhenAskedTo) {
    UserData& data = Gulpan::HoleDataMgr::UserData;
    // The last argument asks for the dispatch: map 4 is announced, map 2 is listed silently.
    data.AddCity(4, true, true);
    data.AddCity(2, true, false);
    EXPECT_EQ(Ids(data.CityList), (std::vector<int>{0, 4, 2}));
    EXPECT_EQ(MapUnlockSpy::ids, (std::vector<int>{4}));
    // The spy notes whether the map was already listed when the event arrived. False fixes the
    // order: listeners run before the map joins CityList.
    EXPECT_EQ(MapUnlockSpy::listedAtDispatch, (std::vector<bool>{false}));
    ASSERT_NE(data.GetCity(4), nullptr);
    EXPECT_TRUE(data.IsBuyCity(2));
    // Owned maps are kept in the order they were added, 0, 4, 2, but the locked ones come back in
    // id order.
    EXPECT_EQ(data.GetLockMapList(), (std::vector<int>{1, 3, 5}));
    data.CityList.clear();
    EXPECT_EQ(data.GetCity(0), nullptr);
    EXPECT_EQ(data.GetLockMapList(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
