/*
 * Checks the link that ShareGame hands to the native side and the fill of the share progress bar.
 * The base address is set by the fixture, the player id comes from SDKManager and the channel from
 * the scripted native SDK.
 */
#include "game/ads/ShareGame.h"

#include "AdsTestSupport.h"

using Gulpan::ShareGame;
using Gulpan::SharePlatform;

namespace {

class ShareGameTest : public adstest::AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        ShareGame::SetBaseAddress("https://share.test");
    }
};

TEST_F(ShareGameTest, TheLinkCarriesThePlayerAndTheChannelEscaped) {
    // The space, ampersand and equals sign become %20, %26 and %3D; left as they are, the id would
    // add a parameter of its own to the query.
    Gulpan::SDKManager::Instance()->SetUserId("u 1&x=2");
    host::NativeSdk::Scripted().channelName = "vi#vo";
    EXPECT_TRUE(ShareGame::Share(SharePlatform::Android));
    // On IPhone the channel is the fixed word apple, whatever the SDK names. Other returns false
    // and adds no link.
    EXPECT_TRUE(ShareGame::Share(SharePlatform::IPhone));
    EXPECT_FALSE(ShareGame::Share(SharePlatform::Other));
    EXPECT_EQ(
        host::NativeSdk::Recorded().sharedLinks,
        (std::vector<std::string>{
            "https://share.test/application/gulpan_share.php?act=share&uid=u%201%26x%3D2&channel=vi%23vo",
            "https://share.test/application/gulpan_share.php?act=share&uid=u%201%26x%3D2&channel=apple",
        }));
    EXPECT_EQ(Profile().shareCount, 0) << "sharing itself counts nothing";
    EXPECT_FALSE(log_.Contains("u%201")) << "the player id stays out of the log";
}

TEST_F(ShareGameTest, TheProgressBarFillsByShares) {
    // Counts 0 to 5 have their own steps up to a full bar; counts outside that range, such as 7
    // and -1, fall back to the 0.05 of an empty one.
    const std::pair<int, float> cases[] = {{0, 0.05f},  {1, 0.183f}, {2, 0.405f}, {3, 0.612f},
                                           {4, 0.834f}, {5, 1.0f},   {7, 0.05f},  {-1, 0.05f}};
    for (auto [count, fill] : cases) EXPECT_FLOAT_EQ(ShareGame::ProcessFill(count), fill) << count;
}

}  // namespace
