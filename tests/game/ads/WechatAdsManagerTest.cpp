/*
 * Checks the path of a mini-program list: parsing and filtering, fetching and caching icons,
 * offering one that was not used today, jumping to the app and paying on return. SetInitData
 * starts the downloads through a replaceable fetcher, and the tests finish them by hand.
 * GetAdsTexture has to pick an icon before GoWechatApp can jump, and the reward waits for the
 * application to resume.
 */
#include "game/ads/WechatAdsManager.h"

#include <functional>

#include "AdsTestSupport.h"
#include "host/core/GameObject.h"

using Gulpan::WechatAdsManager;
using Gulpan::WechatInitData;

namespace {

// Collects requests without answering them, so a test decides when, in what order and with what
// bytes a download ends. The fetcher captures this object, which therefore has to outlive its use
// by the manager.
struct FakeDownloads {
    struct Request {
        std::string url;
        size_t maxBytes;
        std::function<void(bool, std::string)> done;
    };
    std::vector<Request> requests;
    WechatAdsManager::IconFetcher Fetcher() {
        return [this](const std::string& url, size_t maxBytes, std::function<void(bool, std::string)> done) {
            requests.push_back({url, maxBytes, std::move(done)});
        };
    }
};

std::string Entry(const std::string& appId, const std::string& icon = "https://cdn.test/i.png") {
    // Id and icon go into the JSON text unescaped, so a backslash or quote in them is read as JSON
    // syntax.
    return R"({"app_id":")" + appId + R"(","icon":")" + icon + R"(","user_name":"acct_)" + appId + R"("})";
}

std::string List(const std::vector<std::string>& entries) {
    std::string text = R"({"code":0,"codemsg":"ok","data":[)";
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
    return text + "]}";
}

class WechatAdsManagerTest : public adstest::AdsTest {
  protected:
    // The base set-up clears the icon fetcher, so the fake one is installed after it and before a
    // list can start downloads.
    void SetUp() override {
        AdsTest::SetUp();
        WechatAdsManager::SetIconFetcher(downloads_.Fetcher());
        manager_ = WechatAdsManager::Instance();
    }
    void Load(const std::vector<std::string>& entries) {
        auto data = WechatInitData::Parse(List(entries));
        // ASSERT_TRUE leaves just this helper on failure, which still keeps the empty result from
        // being dereferenced below.
        ASSERT_TRUE(data);
        manager_->SetInitData(std::move(*data));
    }

    FakeDownloads downloads_;
    WechatAdsManager* manager_ = nullptr;
};

TEST_F(WechatAdsManagerTest, AUsedIconIsNotOfferedAgainTheSameDayAndTheNextOneIs) {
    Load({Entry("wx_a"), Entry("wx_b")});
    ASSERT_EQ(downloads_.requests.size(), 2u);
    EXPECT_EQ(manager_->GetAdsTexture(), nullptr) << "nothing downloaded yet";
    downloads_.requests[0].done(true, "PNG-A");
    downloads_.requests[1].done(true, "PNG-B");

    // The first entry whose icon is ready and unused today is chosen, and its id is kept in
    // currentShowKey for the jump that follows.
    const Gulpan::WechatIcon* first = manager_->GetAdsTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->bytes, "PNG-A");
    EXPECT_EQ(manager_->currentShowKey, "wx_a");

    int rewards = 0;
    // The jump marks wx_a as shown today and stores the callback without running it.
    manager_->GoWechatApp([&] { ++rewards; });
    EXPECT_TRUE(manager_->isGoWechatApp);
    EXPECT_TRUE(manager_->TodayIsShowed("wx_a"));
    ASSERT_EQ(host::NativeSdk::Recorded().wechatJumps.size(), 1u);
    EXPECT_EQ(host::NativeSdk::Recorded().wechatJumps[0],
              std::make_pair(std::string("wx_a"), std::string("acct_wx_a")));

    // Pausing means the player is leaving, so nothing is paid yet. The first resume pays and uses
    // the callback up, so a second resume leaves the total at 1.
    manager_->OnApplicationPause(true);
    EXPECT_EQ(rewards, 0);
    manager_->OnApplicationPause(false);
    EXPECT_EQ(rewards, 1) << "paid on coming back";
    manager_->OnApplicationPause(false);
    EXPECT_EQ(rewards, 1);

    const Gulpan::WechatIcon* second = manager_->GetAdsTexture();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->bytes, "PNG-B");
    // A jump without a reward is allowed and still marks wx_b as used, which leaves no icon for
    // the rest of the day.
    manager_->GoWechatApp(nullptr);
    EXPECT_EQ(manager_->GetAdsTexture(), nullptr) << "all used today";

    Gulpan::TimeTools::SetNowOverride(Gulpan::LocalDateTime{2026, 12, 25, 9, 0, 0, 0});
    EXPECT_FALSE(manager_->TodayIsShowed("wx_a")) << "another day";
}

TEST_F(WechatAdsManagerTest, ComingBackWithoutAJumpRunsNothingAndAJumpWithoutAnIconForgetsTheCallback) {
    int rewards = 0;
    manager_->OnApplicationPause(false);
    // GetAdsTexture was not called, so there is no current icon to jump to. The callback is
    // dropped as well; if it were kept, the next resume would pay for a jump that did not happen.
    manager_->GoWechatApp([&] { ++rewards; });
    EXPECT_FALSE(manager_->isGoWechatApp);
    EXPECT_FALSE(static_cast<bool>(manager_->rewardAction));
    manager_->OnApplicationPause(false);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(host::NativeSdk::Recorded().wechatJumps.empty());
}

TEST_F(WechatAdsManagerTest, AFailedOrOversizedDownloadLeavesThatAppOut) {
    Load({Entry("wx_a"), Entry("wx_b"), Entry("wx_c")});
    ASSERT_EQ(downloads_.requests.size(), 3u);
    EXPECT_EQ(downloads_.requests[0].maxBytes, WechatAdsManager::kMaxIconBytes);
    downloads_.requests[0].done(false, "");
    // The size limit is passed to the fetcher and also checked on the answer, so a fetcher that
    // delivers one byte too many does not get its icon stored.
    downloads_.requests[1].done(true, std::string(WechatAdsManager::kMaxIconBytes + 1, 'p'));
    downloads_.requests[2].done(true, "PNG-C");
    ASSERT_EQ(manager_->imageDict.size(), 1u);
    EXPECT_EQ(manager_->imageDict[0].first, "wx_c");
}

TEST_F(WechatAdsManagerTest, IconsAreCachedInsideTheDataFolderAndUnsafeAppIdsAreLeftOut) {
    // Five of the seven ids are refused, leaving wx_ok and wx_ftp. The latter has a plain id but a
    // file address, so it stays in the list without a request.
    Load({Entry("../../escape"), Entry("/abs"), Entry("wx_ok"), Entry("a\\b"), Entry(""), Entry("dots..x"),
          Entry("wx_ftp", "file:///etc/passwd")});
    ASSERT_TRUE(manager_->initData);
    ASSERT_EQ(manager_->initData->data.size(), 2u) << "only plain names stay";
    ASSERT_EQ(downloads_.requests.size(), 1u) << "only web addresses are fetched";
    downloads_.requests[0].done(true, "PNG-OK");
    const std::filesystem::path file = manager_->imageDict.at(0).second.file;
    EXPECT_EQ(file, DataFolder() / WechatAdsManager::kIconFolder / "wx_ok.png");
    EXPECT_TRUE(std::filesystem::exists(file));
    // HoleUserData has no slash or dot and is refused as well, so the check is stricter than a
    // search for path characters.
    for (const char* bad : {"..", "../x", "a/b", "", "x\ny", "wx.a", "HoleUserData"})
        EXPECT_TRUE(WechatAdsManager::IconPath(bad).empty()) << bad;
}

TEST_F(WechatAdsManagerTest, TheListIsBoundedInSizeEntriesAndFieldLengths) {
    std::vector<std::string> many;
    // 50 has to stay above kMaxEntries for the cut to show; extra entries are left off and the
    // rest of the list is kept.
    for (int i = 0; i < 50; ++i) many.push_back(Entry("wx_" + std::to_string(i)));
    auto data = WechatInitData::Parse(List(many));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data.size(), WechatAdsManager::kMaxEntries);

    // The prefix alone takes this address past the field limit. The whole entry is dropped, not
    // shortened, and its neighbour stays.
    const std::string longIcon = "https://cdn.test/" + std::string(WechatAdsManager::kMaxFieldLength, 'i');
    data = WechatInitData::Parse(List({Entry("wx_long", longIcon), Entry("wx_short")}));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->data.size(), 1u);
    EXPECT_EQ(data->data[0].app_id, "wx_short");

    std::string huge = List({Entry("wx_a")});
    // The padding goes in just before the closing brace, so the text remains valid JSON and its
    // size alone makes Parse refuse it.
    huge.insert(huge.size() - 1, R"(,"pad":")" + std::string(WechatAdsManager::kMaxListBytes, ' ') + "\"");
    EXPECT_FALSE(WechatInitData::Parse(huge));
    EXPECT_FALSE(WechatInitData::Parse("[]"));
    // An object with a code far outside the int range and data of the wrong type still parses,
    // whereas a top-level array does not.
    EXPECT_TRUE(WechatInitData::Parse(R"({"code":1e30,"data":"nope"})"));
}

TEST_F(WechatAdsManagerTest, ADownloadEndingAfterTheManagerIsGoneIsHarmless) {
    Load({Entry("wx_a")});
    ASSERT_EQ(downloads_.requests.size(), 1u);
    host::DestroyImmediate(manager_->gameObject());
    // The stored completion runs after its manager was destroyed, so it must notice that and
    // return. The data folder is new for this test, so a missing file shows that nothing was
    // written.
    downloads_.requests[0].done(true, "PNG-A");
    EXPECT_EQ(WechatAdsManager::Existing(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(WechatAdsManager::IconPath("wx_a")));
}

TEST_F(WechatAdsManagerTest, WithoutAListOrTheSdksPermissionNothingIsOffered) {
    // The icon is put in by hand, so the lack of an image cannot explain the null result. Without
    // a loaded list, the SDK's permission flag is what turns the same call into an offer.
    manager_->imageDict.emplace_back("wx_a", Gulpan::WechatIcon{"PNG", {}});
    EXPECT_EQ(manager_->GetAdsTexture(), nullptr);
    host::NativeSdk::Scripted().wechatAds = true;
    EXPECT_NE(manager_->GetAdsTexture(), nullptr);
}

}  // namespace
