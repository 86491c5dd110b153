/*
 * Checks the callbacks that the native side calls by name with one string, from their arrival at
 * SDKHandler to the events, profile, stored login id and log lines they lead to. Inject sends a
 * call through the receiver, at once or after a delay, and frames deliver it; other tests call the
 * handler directly. Bad input, private values and receivers or listeners that are already gone are
 * covered too.
 */
#include "game/ads/SDKHandler.h"

#include "AdsTestSupport.h"
#include "host/core/GameObject.h"

using Gulpan::SDKHandler;

namespace {

class SDKHandlerTest : public adstest::AdsTest {};

TEST_F(SDKHandlerTest, TheNativeSideReachesTheHandlerByNameWithOneString) {
    // Creating the handler provides the receiver, so this has to come before the injected calls
    // are delivered.
    SDKHandler::Instance();
    host::NativeSdk::Inject("AdsCallback", R"({"senceName":"jinbi","adsType":"videos"})");
    host::NativeSdk::Inject("IOSAdsDone", "1");
    host::NativeSdk::Inject("LoginSucCallBack", "42");
    host::NativeSdk::Inject("LoginFailCallBack", "no network");
    host::NativeSdk::Inject("onShareResult", "ok");
    host::NativeSdk::Inject("NoSuchCallback", "x");
    Frames(1);
    // The journal shows both reports raising the coin event, but LookVideoRefPanel just once:
    // placement 1 pays without counting as a watched video, so the completion count stays at 1.
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"LookVideoRefPanel", "Ads_Coin(jinbi,True)", "Ads_Coin(1,True)"}));
    EXPECT_EQ(Profile().CurrRwCompletion[2], 1);
    EXPECT_EQ(Analytics(), std::vector<std::string>{"success_shiping"});
    EXPECT_EQ(Gulpan::SDKManager::Instance()->UserId(), "42");
    EXPECT_TRUE(log_.Contains("jinbi,videos"));
    EXPECT_TRUE(log_.Contains(" --- AdsCallback --- : videos"));
    EXPECT_TRUE(log_.Contains("ios ads done 1"));
    EXPECT_TRUE(log_.Contains("has no callback NoSuchCallback"));
}

TEST_F(SDKHandlerTest, ABrokenOrOverlongAdRecordGrantsNothing) {
    SDKHandler* handler = SDKHandler::Instance();
    // The cases are empty text, no JSON at all, an array instead of an object, a number where the
    // name belongs, and an object that is never closed.
    const std::string cases[] = {"", "not json", "[1,2]", R"({"senceName":7,"adsType":"videos"})",
                                 R"({"senceName":"jinbi")"};
    for (const std::string& text : cases) handler->AdsCallback(text);
    EXPECT_TRUE(Lines().empty() || Lines() == std::vector<std::string>{});
    EXPECT_EQ(Profile().CurrRwCompletion[2], 0);
    // This record is well formed, so its length alone makes Receive return false. The limit is
    // checked through Receive because that is the way in by callback name.
    EXPECT_FALSE(handler->Receive("AdsCallback",
                                  R"({"senceName":"jinbi","adsType":")" + std::string(70000, 'v') + "\"}"));
    EXPECT_EQ(Profile().CurrRwCompletion[2], 0);
}

TEST_F(SDKHandlerTest, TheLoginIdIsStoredAndReadBackAfterARestartButNeverLogged) {
    SDKHandler::Instance()->LoginSucCallBack("42");
    EXPECT_EQ(host::PlayerPrefs::GetString(Gulpan::SDKManager::kUserIdKey), "42");
    // Reload reads the preferences again and ResetForTests drops the manager's state, so the id 42
    // can come back just from what was stored.
    host::PlayerPrefs::Reload();
    Gulpan::SDKManager::ResetForTests();
    EXPECT_EQ(Gulpan::SDKManager::Instance()->UserId(), "42");
    EXPECT_TRUE(Gulpan::SDKManager::Instance()->HasUserId());

    SDKHandler::Instance()->LoginSucCallBack("player-secret-id");
    // One character over the limit. The refused id must leave the earlier one in place and not
    // clear it.
    SDKHandler::Instance()->LoginSucCallBack(std::string(Gulpan::SDKManager::kMaxUserIdLength + 1, '7'));
    EXPECT_EQ(Gulpan::SDKManager::Instance()->UserId(), "player-secret-id") << "an overlong id is refused";
    EXPECT_FALSE(log_.Contains("player-secret-id"));
}

TEST_F(SDKHandlerTest, AnEmptyMiniProgramListIsOnlyLogged) {
    SDKHandler::Instance()->WeChatInitData("");
    EXPECT_TRUE(log_.Contains("wechat init "));
    // Existing looks the manager up without making one, which Instance would do, so it can show
    // that neither an empty nor an unreadable list created it.
    EXPECT_EQ(Gulpan::WechatAdsManager::Existing(), nullptr) << "nothing made for nothing";
    SDKHandler::Instance()->WeChatInitData("[not an object");
    EXPECT_EQ(Gulpan::WechatAdsManager::Existing(), nullptr);
}

TEST_F(SDKHandlerTest, TheDownloadedListIsNeverWrittenToTheLog) {
    const std::string list =
        R"({"code":0,"codemsg":"token=SECRET-TOKEN","data":[{"app_id":"wx_alpha","icon":"https://cdn.test/a.png?sig=SIG123","user_name":"acct_alpha"}]})";
    SDKHandler::Instance()->WeChatInitData(list);
    ASSERT_NE(Gulpan::WechatAdsManager::Existing(), nullptr);
    ASSERT_TRUE(Gulpan::WechatAdsManager::Existing()->initData);
    EXPECT_EQ(Gulpan::WechatAdsManager::Existing()->initData->data.size(), 1u);
    EXPECT_TRUE(log_.Contains("wechat init "));
    // The markers come from the message, the icon's query, the account name and the icon's host,
    // so printing the raw list or one of these fields would be caught.
    for (const char* secret : {"SECRET-TOKEN", "SIG123", "acct_alpha", "cdn.test"})
        EXPECT_FALSE(log_.Contains(secret)) << secret;
}

TEST_F(SDKHandlerTest, ACallbackArrivingAfterTheHandlerIsGoneIsDroppedHarmlessly) {
    SDKHandler* handler = SDKHandler::Instance();
    // The call is due at 0.5 s but the handler is destroyed at once. A delivered goumaijias would
    // have added 2 speed-ups, so 0 shows that it was dropped.
    host::NativeSdk::Inject("IOSAdsDone", "goumaijias", 0.5f);
    host::DestroyImmediate(handler->gameObject());
    Frames(60);
    EXPECT_EQ(Profile().speedUpPropsNum, 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(host::NativeSdk::HasReceiver());
}

TEST_F(SDKHandlerTest, ACallbackWhoseListenerWasDestroyedRaisesHarmlessly) {
    struct CoinPanel : host::Component {
        int coins = 0;
        void OnCoin(const std::string&, const bool&) { coins += 50; }
    };
    SDKHandler::Instance();
    CoinPanel* panel = host::GameObject::Create("Coins")->AddComponent<CoinPanel>();
    // The binding holds a raw pointer to the panel, which is gone when the report lands at 0.2 s.
    // The event must pass the panel over and still reach the journal's own listener.
    NembraEngine::EventControl::AddListener(panel, "Ads_Coin",
                                            NembraEngine::EventHandler::Bind(panel, &CoinPanel::OnCoin));
    host::NativeSdk::Inject("IOSAdsDone", "jinbi", 0.2f);
    host::DestroyImmediate(panel->gameObject());  // without removing its listener
    Frames(30);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"LookVideoRefPanel", "Ads_Coin(jinbi,True)"}));
}

}  // namespace
