/*
 * Hands each component type to the registry under a string equal to its class name, then connects
 * the ad code to the network tip. One call does all of it, and nothing is opened at that point:
 * the tip callback is only stored for later use.
 */
#include "game/ads/AdsTips.h"
#include "game/screens/ScreenComponents.h"
#include "game/screens/tips/PerformanceTest.h"
#include "game/screens/tips/UIPlayerInfoPanel.h"
#include "game/screens/tips/UISettingPanel.h"
#include "game/screens/tips/UiAdvertisingPanel.h"
#include "game/screens/tips/UiGiftCoinPanel.h"
#include "game/screens/tips/UiHoleAdsPanel.h"
#include "game/screens/tips/UiLoadingPanel.h"
#include "game/screens/tips/UiShareGamePanel.h"
#include "game/screens/tips/UiSkinUnlockTipsPanel.h"
#include "game/screens/tips/UiTipsCoinPanel.h"
#include "game/screens/tips/UiTipsNetPanel.h"
#include "game/screens/tips/UiTipsPanel.h"
#include "game/screens/tips/UiUnlockMapPanel.h"
#include "host/content/ComponentRegistry.h"

namespace Gulpan {

// Registers the panels of the tips layer and the small panels (tips, settings, loading, offers) with the
// content registry, and sends the ad logic's tips to the text tip.
void RegisterTipsScreens() {
    using host::ComponentRegistry;
    ComponentRegistry::Register<UiLoadingPanel>("UiLoadingPanel");
    ComponentRegistry::Register<UiTipsNetPanel>("UiTipsNetPanel");
    ComponentRegistry::Register<UiTipsCoinPanel>("UiTipsCoinPanel");
    ComponentRegistry::Register<UiTipsPanel>("UiTipsPanel");
    ComponentRegistry::Register<UiSkinUnlockTipsPanel>("UiSkinUnlockTipsPanel");
    ComponentRegistry::Register<UiUnlockMapPanel>("UiUnlockMapPanel");
    ComponentRegistry::Register<UISettingPanel>("UISettingPanel");
    ComponentRegistry::Register<UiGiftCoinPanel>("UiGiftCoinPanel");
    ComponentRegistry::Register<UIPlayerInfoPanel>("UIPlayerInfoPanel");
    ComponentRegistry::Register<UiAdvertisingPanel>("UiAdvertisingPanel");
    ComponentRegistry::Register<UiHoleAdsPanel>("UiHoleAdsPanel");
    ComponentRegistry::Register<UiShareGamePanel>("UiShareGamePanel");
    // The benchmark also registers two string fields, which its Update passes unchanged to the
    // drawer.
    ComponentRegistry::Register<PerformanceTest>("PerformanceTest")
        .Field("mesh", &PerformanceTest::mesh)
        .Field("mat", &PerformanceTest::mat);
    // The ad code receives a callback instead of calling the panel itself, so it needs to know
    // nothing of the panel type. The lambda captures nothing and can therefore outlive this call.
    AdsTips::SetNetTipOpener([](const std::string& text) { UiTipsNetPanel::Open(text); });
}

}  // namespace Gulpan
