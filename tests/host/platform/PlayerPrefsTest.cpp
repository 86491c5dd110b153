/*
 * Exercises the static PlayerPrefs store through its prefs.json file in a temporary data folder.
 * Each setter or deletion is written to disk at once, and Reload makes later reads come from the
 * file again, so tests can look at the file or plant their own content. Unreadable content is
 * moved to a prefs.json.bad- name, logged once, and replaced by an empty store. The store follows
 * the persistent data path, which the fixture sets before and clears after each test.
 */
#include "host/platform/PlayerPrefs.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "host/platform/Application.h"
#include "host/platform/Json.h"
#include "support/LogCapture.h"
#include "tests/host/platform/TempFolder.h"

namespace {

using host::PlayerPrefs;
using platformtest::ReadAll;
using platformtest::TempFolder;
using platformtest::WriteRaw;

class PlayerPrefsTest : public testing::Test {
  protected:
    void SetUp() override { host::Application::SetPersistentDataPath(dir_.path()); }
    // The path is cleared before dir_ is destroyed, so the shared store no longer points at a
    // folder that is about to go.
    void TearDown() override { host::Application::SetPersistentDataPath({}); }

    std::filesystem::path File() const { return dir_ / "prefs.json"; }
    // Lists files set aside as corrupt by prefix only, since the rest of the name varies.
    std::vector<std::string> KeptAside() const {
        std::vector<std::string> bad;
        for (auto& name : dir_.Entries())
            if (name.rfind("prefs.json.bad-", 0) == 0) bad.push_back(name);
        return bad;
    }

    TempFolder dir_;
    testsupport::LogCapture log_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveAReloadFromTheFile) {
    const std::string chinese = "\xe7\x8e\xa9\xe5\xae\xb6";
    PlayerPrefs::SetString("HoleUserData", "{\"Level\":3}");
    PlayerPrefs::SetString("name", chinese);
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetInt("AdsManager.RemoveAdsOneDay", 17);
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetFloat("volume", 0.1f);

    // Without this the getters would be answered from memory and prove nothing about the file.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("HoleUserData"), "{\"Level\":3}");
    EXPECT_EQ(PlayerPrefs::GetString("name"), chinese);
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // A stored empty string is a value, so the default must not replace it.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("AdsManager.RemoveAdsOneDay"), 17);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PlayerPrefsTest, EverySetterWritesTheFileAtOnceInItsShortestForm) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 0.1f);
    PlayerPrefs::SetString("c", "x");
    PlayerPrefs::SetInt("a", 2);  // replacing keeps the key's place
    // Key a stays in front after its second write, and 0.1f is written as 0.1 without widening it
    // to double digits.
    EXPECT_EQ(ReadAll(File()), R"({"a":2,"b":0.1,"c":"x"})");
    // The folder must hold nothing else, so no helper file may be left behind by the writes.
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"prefs.json"});
}

TEST_F(PlayerPrefsTest, GettersAnswerTheDefaultForMissingKeysAndOtherTypes) {
    // Planted by hand to hold types the setters never write. 3000000000 is above INT_MAX
    // (2147483647), so GetInt must fall back to its default, not clamp.
    WriteRaw(File(), R"({"s":"12","i":12,"f":1.5,"big":3000000000,"b":true,"o":{},"n":null})");
    PlayerPrefs::Reload();

    EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("s", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("f", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("big", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("b", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetString("n", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("s", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("o", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("i", 2.5f), 12.0f);  // any number reads as a float
    EXPECT_EQ(PlayerPrefs::GetInt("i"), 12);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "12");
    // HasKey asks only whether the key is present; a null value counts, though no getter can read
    // it.
    EXPECT_TRUE(PlayerPrefs::HasKey("n"));
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
}

TEST_F(PlayerPrefsTest, DeletionsAreWrittenToo) {
    PlayerPrefs::SetInt("keep", 1);
    PlayerPrefs::SetInt("drop", 2);
    PlayerPrefs::DeleteKey("drop");
    // Deleting an unknown key is harmless and leaves the other keys alone.
    PlayerPrefs::DeleteKey("never-there");
    PlayerPrefs::Reload();
    EXPECT_TRUE(PlayerPrefs::HasKey("keep"));
    EXPECT_FALSE(PlayerPrefs::HasKey("drop"));

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("keep"));
    EXPECT_EQ(ReadAll(File()), "{}");
}

TEST_F(PlayerPrefsTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Valid JSON is not enough: an array or a bare string is corrupt too, because the store needs
    // an object at the top. An empty file counts as corrupt as well.
    const std::string corrupt[] = {"{\"HoleUserData\":", "[1,2,3]", "\"text\"", "",
                                   std::string("\0\x01\xff", 3)};
    for (const std::string& content : corrupt) {
        TempFolder dir;
        // Pointing at a new folder is enough to make the store load afresh, so no Reload is needed
        // here.
        host::Application::SetPersistentDataPath(dir.path());
        log_.Clear();
        WriteRaw(dir / "prefs.json", content);

        // This first access loads the file and moves it aside. The GetString after it finds the
        // store already empty, so just one message is logged.
        EXPECT_FALSE(PlayerPrefs::HasKey("HoleUserData"));
        EXPECT_EQ(PlayerPrefs::GetString("HoleUserData", "none"), "none");
        ASSERT_EQ(log_.Count("[platform]"), 1) << "content \"" << content << "\"";
        EXPECT_EQ(log_.Lines()[0].channel, host::LogChannel::Error);
        EXPECT_NE(log_.Lines()[0].text.find("prefs.json"), std::string::npos) << log_.Lines()[0].text;

        auto entries = dir.Entries();
        // One entry means the file was renamed, not copied, and that no new prefs.json appears
        // until something is set.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].rfind("prefs.json.bad-", 0), 0u) << entries[0];
        EXPECT_EQ(ReadAll(dir / entries[0]), content) << "the kept copy must be the original bytes";

        PlayerPrefs::SetInt("fresh", 1);
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        EXPECT_EQ(log_.Count("[platform]"), 1) << "the new file must read cleanly";
    }
}

TEST_F(PlayerPrefsTest, TwoCorruptFilesInARowAreBothKept) {
    WriteRaw(File(), "{broken one");
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    // Reload only forgets what is in memory. The file is read at the next access, which is why the
    // second broken file can be written after this call.
    PlayerPrefs::Reload();
    WriteRaw(File(), "{broken two");
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));

    auto bad = KeptAside();
    // The second file must get a name of its own, or it would overwrite the first one.
    ASSERT_EQ(bad.size(), 2u);
    std::vector<std::string> contents = {ReadAll(dir_ / bad[0]), ReadAll(dir_ / bad[1])};
    // Sorted so the check does not depend on which name goes with which content.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"{broken one", "{broken two"}));
}

TEST_F(PlayerPrefsTest, AnotherDataFolderHasItsOwnPreferences) {
    TempFolder other;
    PlayerPrefs::SetInt("here", 1);

    host::Application::SetPersistentDataPath(other.path());
    EXPECT_FALSE(PlayerPrefs::HasKey("here"));
    PlayerPrefs::SetInt("there", 2);

    host::Application::SetPersistentDataPath(dir_.path());
    // Returning to the first folder reads its own file again; nothing set in the other folder
    // leaks in.
    EXPECT_EQ(PlayerPrefs::GetInt("here"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("there"));
    auto json = host::ParseJson(ReadAll(other / "prefs.json"));
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(host::JsonGet<int>(*json, "there"), 2);
}

TEST_F(PlayerPrefsTest, SaveReportsAFolderThatVanishedAndKeepsTheValueInMemory) {
    PlayerPrefs::SetInt("a", 1);
    std::filesystem::remove_all(dir_.path());
    log_.Clear();

    // The folder is gone, so writing fails and is logged once, but the setter still updates the
    // value in memory.
    PlayerPrefs::SetInt("a", 2);
    EXPECT_EQ(log_.Count("[platform]"), 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
}

}  // namespace
