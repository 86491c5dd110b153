/*
 * Checks the folders, language and frame rate that Application reports from environment variables,
 * the content root and values set by the caller. Application's setters are static, so whatever a
 * test sets lives on in the process; the tests therefore go back to the default or the old value.
 * An empty path or nullopt is the way to drop a set value and return to the derived one.
 */
#include "host/platform/Application.h"

#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/content/Resources.h"
#include "tests/host/platform/TempFolder.h"

namespace {

using host::Application;
using host::SystemLanguage;
using platformtest::ScopedEnv;
using platformtest::TempFolder;
using Env = std::optional<std::string>;

TEST(ApplicationDataPath, DefaultHonoursXdgDataHomeThenHome) {
    struct Case {
        // nullopt leaves the variable unset, which is a different case from the empty string; both
        // must fall through to HOME.
        Env xdg;
        Env home;
        const char* expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/gulpan"},
        {"/xdg/data", std::nullopt, "/xdg/data/gulpan"},
        {std::nullopt, "/home/p", "/home/p/.local/share/gulpan"},
        {"", "/home/p", "/home/p/.local/share/gulpan"},
        {"relative/data", "/home/p", "/home/p/.local/share/gulpan"},  // relative XDG values are ignored
    };
    for (const Case& c : cases) {
        // Built anew for each row and destroyed at the end of it, so no row sees the variables of
        // the one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Application::DefaultPersistentDataPath(), std::filesystem::path(c.expected))
            << "XDG_DATA_HOME=" << c.xdg.value_or("<unset>") << " HOME=" << c.home.value_or("<unset>");
    }
}

TEST(ApplicationDataPath, WithoutHomeFallsBackToTheAccountsHomeFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    const passwd* account = ::getpwuid(::getuid());
    // Without an account entry or folder there is no expected path to compare with, so the test is
    // skipped rather than failed.
    if (!account || !account->pw_dir || !*account->pw_dir) GTEST_SKIP() << "this account has no home folder";
    EXPECT_EQ(Application::DefaultPersistentDataPath(),
              std::filesystem::path(account->pw_dir) / ".local" / "share" / "gulpan");
}

TEST(ApplicationDataPath, SettingAFolderCreatesItAndAnEmptyPathRestoresTheDefault) {
    TempFolder dir;
    TempFolder xdgRoot;
    // Points the default into a temporary folder, so that going back to it below creates nothing
    // in the real home folder.
    ScopedEnv xdg("XDG_DATA_HOME", xdgRoot.path().string());
    // Two missing levels, so creating just the last one would not be enough.
    const auto nested = dir / "a" / "b";

    Application::SetPersistentDataPath(nested);
    EXPECT_EQ(Application::PersistentDataPath(), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));

    Application::SetPersistentDataPath({});
    // Asking for the path comes before the folder check because the default folder need not exist
    // until it is used.
    EXPECT_EQ(Application::PersistentDataPath(), xdgRoot.path() / "gulpan");
    EXPECT_TRUE(std::filesystem::is_directory(xdgRoot.path() / "gulpan"))
        << "the default folder is made on use";
    Application::SetPersistentDataPath({});
}

TEST(ApplicationStreamingAssets, FollowsTheContentRootUntilSet) {
    const std::filesystem::path oldRoot = host::Resources::ContentRoot();
    host::Resources::SetContentRoot("/games/content");
    EXPECT_EQ(Application::StreamingAssetsPath(), std::filesystem::path("/games/content/StreamingAssets"));
    // The second root shows that the path is worked out from the current root and not kept from
    // the first call.
    host::Resources::SetContentRoot("/other");
    EXPECT_EQ(Application::StreamingAssetsPath(), std::filesystem::path("/other/StreamingAssets"));

    Application::SetStreamingAssetsPath("/mounted/assets");
    EXPECT_EQ(Application::StreamingAssetsPath(), std::filesystem::path("/mounted/assets"));
    Application::SetStreamingAssetsPath({});
    // Clearing must give /other, the root in force now, not the set path.
    EXPECT_EQ(Application::StreamingAssetsPath(), std::filesystem::path("/other/StreamingAssets"));
    host::Resources::SetContentRoot(oldRoot);
}

TEST(ApplicationLanguage, ReadsTheFirstNonEmptyOfLcAllLcMessagesAndLang) {
    struct Case {
        Env lcAll;
        Env lcMessages;
        Env lang;
        SystemLanguage expected;
    };
    // An empty value counts as unset, so the third row gets past two variables to LANG. A language
    // that is recognisable but not listed gives Other, while "C" or nothing at all gives Unknown.
    const Case cases[] = {
        {"zh_TW.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8", SystemLanguage::ChineseTraditional},
        {std::nullopt, "en_US.UTF-8", "zh_CN.UTF-8", SystemLanguage::English},
        {"", "", "zh_CN.UTF-8", SystemLanguage::Chinese},
        {std::nullopt, std::nullopt, "ja_JP", SystemLanguage::Japanese},
        {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", SystemLanguage::Unknown},  // "C" is set, so it decides
        {std::nullopt, std::nullopt, std::nullopt, SystemLanguage::Unknown},
        {"de_DE", std::nullopt, "en_US", SystemLanguage::Other},
    };
    // An override would hide the environment in every row.
    Application::SetSystemLanguageOverride(std::nullopt);
    for (const Case& c : cases) {
        ScopedEnv all("LC_ALL", c.lcAll);
        ScopedEnv messages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(Application::systemLanguage(), c.expected)
            << "LC_ALL=" << c.lcAll.value_or("<unset>") << " LC_MESSAGES=" << c.lcMessages.value_or("<unset>")
            << " LANG=" << c.lang.value_or("<unset>");
    }
}

TEST(ApplicationLanguage, AnOverrideWinsUntilCleared) {
    // LC_ALL is consulted first, so the machine's own LC_MESSAGES and LANG cannot affect the last
    // check.
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    Application::SetSystemLanguageOverride(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::ChineseTraditional);
    Application::SetSystemLanguageOverride(std::nullopt);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);
}

TEST(ApplicationFrameRate, ValuesBelowOneMeanAsFastAsPossible) {
    const int old = Application::TargetFrameRate();
    // 1 is the lowest rate kept as it is; 0 and -30 both read back as -1, the single value for no
    // limit.
    const std::pair<int, int> cases[] = {{60, 60}, {1, 1}, {0, -1}, {-1, -1}, {-30, -1}, {144, 144}};
    for (auto [set, expected] : cases) {
        Application::SetTargetFrameRate(set);
        EXPECT_EQ(Application::TargetFrameRate(), expected) << "set " << set;
    }
    Application::SetTargetFrameRate(old);
}

}  // namespace
