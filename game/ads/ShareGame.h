// The share panel's logic: the share link and its texts per platform, and the progress bar's
// fill by shares made. The panel calls these; the link carries the player id and the channel.
// Relies on SDKManager.
#pragma once

#include <string>

namespace Gulpan {

enum class SharePlatform { Android, IPhone, Other };

class ShareGame {
  public:
    static constexpr const char* kPath = "application/gulpan_share.php?";
    static constexpr const char* kTitle = "【真人对战，疯狂吞噬整个城市】";
    static constexpr const char* kAndroidText = "【快来下载“Gulpan Rumble”，与高手们同台竞技】";
    static constexpr const char* kIPhoneText = "【快来下载“Gulpan Frenzy”，与高手们同台竞技】";

    // The share endpoint's base address (a deployment setting), ending in '/'.
    static void SetBaseAddress(std::string base);
    static const std::string& BaseAddress();

    // The link for the player id and channel, each value escaped.
    static std::string Link(const std::string& uid, const std::string& channel);
    // Shares through the facade; false on a platform that shares nothing.
    static bool Share(SharePlatform platform);
    // The progress bar's fill for a number of shares made.
    static float ProcessFill(int shareCount);

  private:
    static inline std::string base_ = "https://share.gulpan.invalid/";
};

}  // namespace Gulpan
