/*
 * Runs the update cycle of check, download and unpack against a test server and a temporary device
 * folder. Content is written to one folder and packed into zip files with a list for each folder;
 * the check compares the server's version and lists with the device's, the download fetches the
 * zip files that differ, and the unpack puts the files in place and rewrites the device's lists.
 * The steps build on each other through static fields of SUpdate, so they have to run in this
 * order. The server can be told to stall, damage or refuse a single file, and recorded requests,
 * log lines and folder snapshots show how the update dealt with it.
 */
#include "framework/resources/SUpdate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include <fmt/format.h>

#include "framework/resources/SUpdateTestSupport.h"
#include "host/core/Time.h"

using namespace NembraEngine;
using namespace updatetest;

namespace {

// A small content folder: two tables, a nested prefab and a root file.
class SUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(w.server.Ready());
        WriteBytes(w.content / "Excel/score.csv", "id,score\n1,10\n");
        WriteBytes(w.content / "Excel/names.csv", "id,name\n1,Ada\n");
        WriteBytes(w.content / "UI/Gallery/GalleryPanel.json", "{\"rect\":[0,0,720,1280]}");
        // Noise hardly shrinks in a zip, so this file alone gives the download a total above zero
        // KiB; the texts are too small to count.
        WriteBytes(w.content / "root.bin", archivetest::NoiseBytes(3000));
        // The server sees only what has been packed: a test that changes the content has to pack
        // again.
        w.Pack();
    }
    // Compares the unpacked files byte for byte with the source, not with the zip files on the
    // server.
    void ExpectDeviceHoldsTheContent() {
        for (const char* rel :
             {"Excel/score.csv", "Excel/names.csv", "UI/Gallery/GalleryPanel.json", "root.bin"})
            EXPECT_EQ(ReadBytes(w.Device() / rel), ReadBytes(w.content / rel)) << rel;
    }
    UpdateWorld w;
};

}  // namespace

TEST_F(SUpdateTest, AFirstUpdateFetchesEveryFileAndLeavesTheDeviceLikeTheServer) {
    // Two questions in one value: whether the check answered at all, and whether there is
    // something to fetch.
    std::optional<bool> has = w.Check();
    ASSERT_TRUE(has);
    EXPECT_TRUE(*has);
    EXPECT_EQ(UpdateWorld::Names(SUpdate::updateList),
              (std::vector<std::string>{"Excel/names.csv.zip", "Excel/score.csv.zip",
                                        "UI/Gallery/GalleryPanel.json.zip", "root.bin.zip"}));
    EXPECT_EQ(SUpdate::Version, "1.0.0.0");

    const auto reports = w.DownLoad();
    ASSERT_FALSE(reports.empty());
    // A progress bar can take the value as it is: each report has to be a finite number from 0 to
    // 1.
    for (const auto& r : reports) {
        // The tables are far below one KiB, so the total rounds to 3 KiB: no division by zero anywhere.
        EXPECT_TRUE(std::isfinite(r.progress));
        EXPECT_GE(r.progress, 0.0f);
        EXPECT_LE(r.progress, 1.0f);
    }
    EXPECT_TRUE(reports.back().finished);
    EXPECT_EQ(reports.back().progress, 1.0f);
    // Code that reacts to the finished report may run only once, so exactly one report carries it,
    // and the line above shows that it is the last.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](const auto& r) { return r.finished; }), 1);

    // True says that the unpack came to its end, not that every file came out. Failures are told
    // by IsUnPackFailed, and both have to be looked at.
    ASSERT_TRUE(w.UnPack());
    EXPECT_FALSE(SUpdate::IsUnPackFailed) << SUpdate::Error;
    ExpectDeviceHoldsTheContent();
    EXPECT_EQ(ReadBytes(w.Device() / "version.txt"), ReadBytes(w.served / "version.txt"));
    // The empty name stands for the root folder, which has a list of its own. "UI" holds no files
    // directly but still has a list.
    for (const char* folder : {"Excel", "UI", "UI/Gallery", ""}) {
        const fs::path served = std::string(folder).empty() ? w.served.Path() : w.served / folder;
        EXPECT_EQ(w.DeviceList(folder).Records(),
                  SVersionFile::ReadConfigByPath(served / "config.txt")->Records())
            << folder;
    }
    // Every file in place and nothing else: no ".zip" after the clean-up, no temporary file.
    EXPECT_EQ(archivetest::FilesBelow(w.Device()),
              (std::set<std::string>{"Excel/config.txt", "Excel/names.csv", "Excel/score.csv",
                                     "UI/config.txt", "UI/Gallery/config.txt", "UI/Gallery/GalleryPanel.json",
                                     "config.txt", "root.bin", "version.txt"}));

    // The root folder's list is asked for with two slashes.
    EXPECT_EQ(w.RequestsEnding("/files//config.txt"), 1);
    EXPECT_EQ(w.RequestsEnding("/files/UI/Gallery/config.txt"), 1);
    EXPECT_EQ(w.RequestsEnding("/files/root.bin.zip"), 1);

    // Nothing more to do now, and that is not a failure.
    has = w.Check();
    ASSERT_TRUE(has);
    // A failed check answers false as well; only the empty error text tells "up to date" from
    // "could not check".
    EXPECT_FALSE(*has);
    EXPECT_TRUE(SUpdate::Error.empty());
}

TEST_F(SUpdateTest, ASecondUpdateFetchesOnlyTheTwoChangedFiles) {
    ASSERT_TRUE(w.Update()) << SUpdate::Error;
    WriteBytes(w.content / "Excel/score.csv", "id,score\n1,20\n");
    WriteBytes(w.content / "UI/Gallery/GalleryPanel.json", "{\"rect\":[0,0,720,1280],\"children\":[]}");
    w.Pack();
    // Drops the requests of the first update, so that the counts below belong to the second alone.
    w.ForgetRequests();

    ASSERT_TRUE(w.Update()) << SUpdate::Error;
    int zips = 0;
    // Counts zip files only, since the version file and the lists are asked for on each check.
    for (const std::string& r : w.Requests()) zips += r.ends_with(".zip") ? 1 : 0;
    EXPECT_EQ(zips, 2);
    EXPECT_EQ(w.RequestsEnding("/files/Excel/score.csv.zip"), 1);
    EXPECT_EQ(w.RequestsEnding("/files/UI/Gallery/GalleryPanel.json.zip"), 1);
    ExpectDeviceHoldsTheContent();
    // Count is the revision of a file: the changed table went from 1 to 2, the untouched one stays
    // at 1. A difference in it is what puts a file on the update list.
    EXPECT_EQ(w.DeviceList("Excel").Find("score.csv.zip")->Count, 2);
    EXPECT_EQ(w.DeviceList("Excel").Find("names.csv.zip")->Count, 1);
}

TEST_F(SUpdateTest, AFileNameUsedInTwoFoldersIsFetchedForBoth) {
    // Both folders now hold a names.csv.zip. Files must be told apart by folder and name together,
    // or one would stand in for the other.
    WriteBytes(w.content / "UI/Gallery/names.csv", "id,name\n2,Gallery\n");
    w.Pack();
    ASSERT_TRUE(w.Update()) << SUpdate::Error;
    EXPECT_EQ(ReadBytes(w.Device() / "Excel/names.csv"), "id,name\n1,Ada\n");
    EXPECT_EQ(ReadBytes(w.Device() / "UI/Gallery/names.csv"), "id,name\n2,Gallery\n");
    // An unanswered check counts as true here and fails the test too.
    EXPECT_FALSE(w.Check().value_or(true)) << "both are current afterwards";
}

// The server is the authority: a device count of 3 against the server's 1 is a difference like any
// other and leads to a download. What only the device lists is neither fetched nor removed.
TEST_F(SUpdateTest, ADeviceCountAboveTheServersIsDownloadedAndADeviceOnlyFileIsLeftAlone) {
    ASSERT_TRUE(w.Update()) << SUpdate::Error;
    // The device claims a later revision of names.csv than the server has, and keeps a file of its own.
    SFlieConfigMap list = w.DeviceList("Excel");
    std::vector<SFlieConfig> records = list.Records();
    for (SFlieConfig& r : records)
        if (r.FileName == "names.csv.zip") r.Count = 3;
    // Copied from a real record so that the remaining fields are valid and only name and count are
    // made up.
    SFlieConfig own = records.front();
    own.FileName = "local.csv.zip";
    own.Count = 7;
    records.push_back(own);
    WriteBytes(w.Device() / "Excel/config.txt", SVersionFile::ConfigText(records));
    WriteBytes(w.Device() / "Excel/local.csv", "mine");

    std::optional<bool> has = w.Check();
    ASSERT_TRUE(has && *has);
    EXPECT_EQ(UpdateWorld::Names(SUpdate::updateList), (std::vector<std::string>{"Excel/names.csv.zip"}));
    w.DownLoad();
    ASSERT_TRUE(w.UnPack());
    // The server's record replaces the device's, so the count goes back from 3 to 1 and the next
    // check finds no difference.
    EXPECT_EQ(w.DeviceList("Excel").Find("names.csv.zip")->Count, 1);
    EXPECT_EQ(ReadBytes(w.Device() / "Excel/local.csv"), "mine");
    // The server does not know the file, so even asking for it would be wrong.
    EXPECT_EQ(w.RequestsEnding("local.csv.zip"), 0);
}

TEST_F(SUpdateTest, FilesBelowHalfAKibMakeATotalOfZeroAndProgressStillGoesFromZeroToOne) {
    fs::remove(w.content / "root.bin");
    // The server folder is emptied too, so the pack starts anew and root.bin.zip is not left from
    // SetUp.
    fs::remove_all(w.served.Path());
    fs::create_directories(w.served.Path());
    w.Pack();
    ASSERT_TRUE(w.Check().value_or(false));
    // Sizes are added up in whole KiB, and three files of a few bytes round to 0. Progress cannot
    // be worked out by dividing by this total.
    ASSERT_EQ(SUpdate::MaxDownSize, 0);
    const auto reports = w.DownLoad();
    ASSERT_GE(reports.size(), 2u);
    // Leaves out the last report, which is the one that jumps to 1. Writing i + 1 < size() avoids
    // the wrap-around that size() - 1 has on an empty list.
    for (size_t i = 0; i + 1 < reports.size(); ++i) EXPECT_EQ(reports[i].progress, 0.0f) << i;
    EXPECT_EQ(reports.back().progress, 1.0f);
    EXPECT_TRUE(reports.back().finished);
}

TEST_F(SUpdateTest, ProgressIsSixtyPercentAfterTheFirstFileAndEightyHalfwayThroughTheSecond) {
    // Files of 60 and 40 KiB that do not compress; the server stalls halfway through the second.
    for (const char* rel : {"Excel/score.csv", "Excel/names.csv", "UI/Gallery/GalleryPanel.json", "root.bin"})
        fs::remove(w.content / rel);
    fs::remove_all(w.served.Path());
    fs::create_directories(w.served.Path());
    // The two seeds make the contents differ, so one file cannot pass for the other.
    WriteBytes(w.content / "a.bin", archivetest::NoiseBytes(60 * 1024, 1));
    WriteBytes(w.content / "b.bin", archivetest::NoiseBytes(40 * 1024, 2));
    w.Pack();
    // The mode is written as the behaviour, then the file it applies to; other files are served as
    // usual.
    w.UseMode("half-stall/b.bin.zip");

    ASSERT_TRUE(w.Check().value_or(false));
    // 60 and 40 KiB; what the zip format adds is lost in the rounding.
    EXPECT_EQ(SUpdate::MaxDownSize, 100);
    const auto reports = w.DownLoad();
    ASSERT_TRUE(SUpdate::IsDownLoadFinished);
    bool sixty = false, eighty = false;
    for (const auto& r : reports) {
        EXPECT_LE(r.progress, 1.0f);
        // After a.bin 60 of 100 KiB are there. Float division is not exact, hence the small
        // tolerance.
        sixty = sixty || (r.cur == 60 && std::fabs(r.progress - 0.6f) < 1e-6f);
        // Halfway through b.bin its 20 KiB are added to the 60, which gives 80 of 100. This report
        // can appear only if bytes of an unfinished file are counted.
        eighty = eighty || (r.cur == 80 && std::fabs(r.progress - 0.8f) < 1e-6f);
    }
    EXPECT_TRUE(sixty);
    EXPECT_TRUE(eighty) << "no report while the second file stood half done";
    // The amount must not fall when a file ends and its running bytes are replaced by its full
    // size.
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].cur, reports[i - 1].cur);
    EXPECT_EQ(reports.back().cur, 100);
}

TEST_F(SUpdateTest, ACorruptedDownloadIsRetriedWithTheWholeListAndThenVerified) {
    w.UseMode("corrupt-once/root.bin.zip");
    ASSERT_TRUE(w.Check().value_or(false));
    const auto reports = w.DownLoad();
    EXPECT_TRUE(SUpdate::IsDownLoadFinished);
    // One error line, since only the first answer for this file is damaged.
    EXPECT_EQ(w.log.Count("Down Load File Is Error: root.bin.zip"), 1);
    EXPECT_EQ(w.RequestsEnding("/root.bin.zip"), 2);
    EXPECT_EQ(w.RequestsEnding("/Excel/score.csv.zip"), 2)
        << "a pass with a failure downloads the whole list again";
    for (const auto& r : reports) EXPECT_LE(r.progress, 1.0f) << "the second pass counts on past the total";
    // The amount is not reset between passes, so it runs past the total. A display should use
    // progress, which is held at 1, and not divide cur by max itself.
    EXPECT_GT(reports.back().cur, reports.back().max);
    ASSERT_TRUE(w.UnPack());
    EXPECT_FALSE(SUpdate::IsUnPackFailed);
    // The retried copy is the one that ends up on the device.
    ExpectDeviceHoldsTheContent();
}

TEST_F(SUpdateTest, AServerThatKeepsFailingEndsAfterTheBoundedPassesWithTheDeviceUnchanged) {
    ASSERT_TRUE(w.Update()) << SUpdate::Error;
    WriteBytes(w.content / "Excel/score.csv", "id,score\n1,30\n");
    WriteBytes(w.content / "Excel/names.csv", "id,name\n1,Bo\n");
    w.Pack();
    // Taken after a complete update, so the later comparison covers working files, lists and
    // version file together.
    const auto before = UpdateWorld::Snapshot(w.data.Path());
    w.UseMode("fail-always/score.csv.zip");
    w.ForgetRequests();

    ASSERT_TRUE(w.Check().value_or(false));
    // Measured on the engine's clock, which the waits between passes run on.
    const float start = host::Time::time();
    const auto reports = w.DownLoad();
    const float took = host::Time::time() - start;
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.back().failed);
    EXPECT_FALSE(SUpdate::IsDownLoadFinished);
    // Three passes, each with one failure of this file, and then the download gives up for good.
    EXPECT_EQ(w.log.Count("Down Load File Is Error: score.csv.zip"), 3);
    EXPECT_EQ(w.RequestsEnding("/Excel/score.csv.zip"), 3);
    EXPECT_GE(took, 3.0f) << "the passes wait 1 s, then 2 s";
    // The error text names the file, so the user can be told more than that the update failed.
    EXPECT_NE(SUpdate::Error.find("score.csv.zip"), std::string::npos);
    // The file that did arrive is not left behind either.
    EXPECT_EQ(UpdateWorld::Snapshot(w.data.Path()), before);
}

// Each way of spoiling the server's files must end the check in the same manner: answer false, an
// error text, an empty update list, one error line and a device without changes.
TEST_F(SUpdateTest, AServerVersionOrListThatIsMissingOrMalformedEndsTheCheckWithOneLine) {
    struct Case {
        const char* what;
        std::function<void(UpdateWorld&)> spoil;
    };
    const Case cases[] = {
        {"no version file", [](UpdateWorld& u) { fs::remove(u.served / "version.txt"); }},
        {"a version file that is not JSON",
         [](UpdateWorld& u) { WriteBytes(u.served / "version.txt", "<html>"); }},
        {"a version file without folders",
         [](UpdateWorld& u) { WriteBytes(u.served / "version.txt", R"({"Version":"2"})"); }},
        {"a version file over the size limit",
         [](UpdateWorld& u) {
             // Ten bytes over the limit, so the size alone is reason enough to refuse it.
             WriteBytes(u.served / "version.txt", std::string(SVersionFile::kMaxVersionBytes + 10, ' '));
         }},
        {"a missing list", [](UpdateWorld& u) { fs::remove(u.served / "UI/config.txt"); }},
        {"a list with a broken line",
         [](UpdateWorld& u) {
             // The first line is valid JSON. One broken line makes the whole list unusable; the
             // readable records are not taken on their own.
             WriteBytes(u.served / "Excel/config.txt", "{\"FileName\":\"a.zip\"}\n{oops");
         }},
    };
    for (const Case& c : cases) {
        // Packing at the start of each round is there to mend what the case before has spoiled, so
        // a case is tested with its own fault only.
        w.Pack();
        c.spoil(w);
        const auto before = UpdateWorld::Snapshot(w.data.Path());
        // The error lines are counted for each case, so those of the one before must go.
        w.log.Clear();
        std::optional<bool> has = w.Check();
        ASSERT_TRUE(has) << c.what;
        // Failing is answered with false and not with silence, so a caller can go on with the
        // files it has.
        EXPECT_FALSE(*has) << c.what;
        EXPECT_FALSE(SUpdate::Error.empty()) << c.what;
        EXPECT_TRUE(SUpdate::updateList.empty()) << c.what;
        EXPECT_EQ(w.log.Count("[Error]"), 1) << c.what;
        EXPECT_EQ(UpdateWorld::Snapshot(w.data.Path()), before) << c.what;
    }
}

TEST_F(SUpdateTest, HostileRecordsAndFoldersAreRefusedWithOneLineEachAndNeverDownloaded) {
    // The other records are copies of this one with path and name changed, so only these two
    // fields can be the reason for a refusal.
    const SFlieConfig good = *SVersionFile::ReadConfigByPath(w.served / "config.txt")->Find("root.bin.zip");
    std::vector<SFlieConfig> records{good};
    // Covers a parent folder, an absolute path, a name that climbs out of the folder, a drive
    // letter and backslashes as separators. The last record stays inside the folder, but would
    // unpack to config.txt and so overwrite the device's own list.
    for (auto [path, name] : std::vector<std::pair<std::string, std::string>>{{"..", "up.bin.zip"},
                                                                              {"/tmp", "evil1.bin.zip"},
                                                                              {"", "../../evil2.bin.zip"},
                                                                              {"C:", "evil3.bin.zip"},
                                                                              {"a\\..\\..", "evil4.bin.zip"},
                                                                              {"", "config.txt.zip"}}) {
        SFlieConfig r = good;
        r.Path = path;
        r.FileName = name;
        records.push_back(r);
    }
    // Written by hand, past Pack, as packing real files would not give such records.
    WriteBytes(w.served / "config.txt", SVersionFile::ConfigText(records));
    WriteBytes(w.served / "version.txt", R"({"Version":"1.0.0.1","Configs":["../..",""]})");

    std::optional<bool> has = w.Check();
    ASSERT_TRUE(has && *has);
    EXPECT_EQ(UpdateWorld::Names(SUpdate::updateList), (std::vector<std::string>{"root.bin.zip"}));
    // One line for each of the six altered records. The good one in the same list is still taken,
    // so a refused record does not spoil its list.
    EXPECT_EQ(w.log.Count("refused the record"), 6);
    // Of the two folders in the version file "../.." is refused, and the empty one, the root,
    // stays.
    EXPECT_EQ(w.log.Count("refused the server folder"), 1);
    w.DownLoad();
    ASSERT_TRUE(w.UnPack());
    EXPECT_FALSE(SUpdate::IsUnPackFailed) << SUpdate::Error;
    // Refusing has to come before the request: neither the made-up names nor a parent folder may
    // show up in any address sent to the server.
    for (const std::string& r : w.Requests()) {
        EXPECT_EQ(r.find("evil"), std::string::npos) << r;
        EXPECT_EQ(r.find(".."), std::string::npos) << r;
    }
    // Only the good record reached the device, and its list names only it.
    EXPECT_EQ(UpdateWorld::Names(w.DeviceList("").Records()), (std::vector<std::string>{"root.bin.zip"}));
    // The device's version file is written without the refused folder, so it is not the plain copy
    // that an ordinary update leaves.
    EXPECT_EQ(ReadBytes(w.Device() / "version.txt"), R"({"Version":"1.0.0.1","Configs":[""]})");
    // Looks at the whole data folder, so a file that landed next to the device folder would be
    // found. Only prefs.json may lie there.
    for (const auto& [rel, bytes] : UpdateWorld::Snapshot(w.data.Path()))
        EXPECT_TRUE(rel.starts_with(w.Device().filename().string() + "/") || rel == "prefs.json") << rel;
    EXPECT_FALSE(fs::exists(w.data.Path().parent_path() / "evil.bin"));
}

TEST_F(SUpdateTest, AFailedUnpackNeverListsAMissingOrBrokenFileAsCurrent) {
    ASSERT_TRUE(w.Update()) << SUpdate::Error;
    // Kept for the comparison at the end, when the failed unpack must have left both as they were.
    const std::string oldVersion = ReadBytes(w.Device() / "version.txt");
    const std::string oldScore = ReadBytes(w.Device() / "Excel/score.csv");
    WriteBytes(w.content / "Excel/score.csv", "id,score\n1,40\n");
    WriteBytes(w.content / "Excel/names.csv", "id,name\n1,Cy\n");
    WriteBytes(w.content / "root.bin", archivetest::NoiseBytes(3000, 9));
    // A file the device has never had, to see how a new record gets into an existing list.
    WriteBytes(w.content / "Excel/added.csv", "id\n1\n");
    w.Pack();
    ASSERT_TRUE(w.Check().value_or(false));
    w.DownLoad();
    ASSERT_TRUE(SUpdate::IsDownLoadFinished);
    // Damaged on the device between download and unpack; another lost.
    WriteBytes(w.Device() / "Excel/score.csv.zip", "half a file");
    fs::remove(w.Device() / "root.bin.zip");

    // The unpack runs to its end in spite of the two bad files, so the good ones still come out.
    ASSERT_TRUE(w.UnPack());
    EXPECT_TRUE(SUpdate::IsUnPackFailed);
    // Both names are in the text, so the first failure does not hide the second.
    EXPECT_NE(SUpdate::Error.find("score.csv.zip"), std::string::npos);
    EXPECT_NE(SUpdate::Error.find("root.bin.zip"), std::string::npos);
    EXPECT_EQ(ReadBytes(w.Device() / "Excel/score.csv"), oldScore);
    // The record keeps count 1, while the server has 2. Listing the new count here would make the
    // next check take the old file for current.
    EXPECT_EQ(w.DeviceList("Excel").Find("score.csv.zip")->Count, 1)
        << "the old file stays listed as what it is";
    EXPECT_EQ(w.DeviceList("").Find("root.bin.zip")->Count, 1);
    EXPECT_EQ(w.DeviceList("Excel").Find("names.csv.zip")->Count, 2) << "what did come out is listed";
    EXPECT_EQ(ReadBytes(w.Device() / "Excel/names.csv"), "id,name\n1,Cy\n");
    EXPECT_EQ(w.DeviceList("Excel").Find("added.csv.zip")->Count, 1) << "a new file is appended to its list";
    // The new record is the last line of the list, behind the records that were there before.
    EXPECT_TRUE(ReadBytes(w.Device() / "Excel/config.txt")
                    .ends_with("\n" + SVersionFile::ToJson(*w.DeviceList("Excel").Find("added.csv.zip"))));
    // The new version is written only when everything came out; until then the device goes by its
    // old one.
    EXPECT_EQ(ReadBytes(w.Device() / "version.txt"), oldVersion);

    // The next update fetches exactly what is still missing.
    ASSERT_TRUE(w.Check().value_or(false));
    // The two files that failed are still listed with their old counts and differ from the
    // server's. The others were recorded and are not fetched again.
    EXPECT_EQ(UpdateWorld::Names(SUpdate::updateList),
              (std::vector<std::string>{"Excel/score.csv.zip", "root.bin.zip"}));
}

TEST_F(SUpdateTest, TheDeviceVersionComesFromTheShippedFilesWhenTheDataFolderHasNone) {
    // The shipped content equals the server's: nothing to do.
    WriteBytes(w.streaming / "version.txt", ReadBytes(w.served / "version.txt"));
    for (const char* folder : {"Excel", "UI", "UI/Gallery"})
        WriteBytes(w.streaming / SPathTools::GetPlatformFolderName() / folder / "config.txt",
                   ReadBytes(w.served / folder / "config.txt"));
    WriteBytes(w.streaming / SPathTools::GetPlatformFolderName() / "config.txt",
               ReadBytes(w.served / "config.txt"));
    std::optional<bool> has = w.Check();
    ASSERT_TRUE(has);
    EXPECT_FALSE(*has);
    // Taken from the shipped file, as the device's data folder is still empty.
    EXPECT_EQ(SUpdate::_localVer.Version, "1.0.0.0");

    // Neither: the default version and a warning.
    fs::remove(w.streaming / "version.txt");
    has = w.Check();
    ASSERT_TRUE(has && *has);
    EXPECT_EQ(SUpdate::_localVer.Version, "0.0.0.0001");
    EXPECT_TRUE(w.log.Contains("StreamingAssetsPath Version File Is Not Exist..."));
    EXPECT_EQ(SUpdate::updateList.size(), 4u);
}

TEST_F(SUpdateTest, ACheckWithoutUrlOrWhileClosedDoesNothing) {
    bool called = false;
    SUpdate::Url.clear();
    SUpdate::Check([&](bool) { called = true; });
    // Without an address the check stops at once and says so in the log; the callback is not run.
    EXPECT_TRUE(w.log.Contains("SUpdate Url Is Null....."));
    w.UseMode("files");
    SUpdate::Open = false;
    SUpdate::Check([&](bool) { called = true; });
    // A full second of frames, so that a late answer or request would still be noticed.
    w.engine.RunFor(1.0f);
    // Neither call answers, not even with false. Code that waits for the callback has to make sure
    // of Url and Open first.
    EXPECT_FALSE(called);
    EXPECT_TRUE(w.Requests().empty());
}

TEST_F(SUpdateTest, TheUnpackWaitsHalfASecondAndTheZipFilesGoAfterThree) {
    ASSERT_TRUE(w.Check().value_or(false));
    w.DownLoad();
    ASSERT_TRUE(SUpdate::IsDownLoadFinished);
    bool done = false;
    SUpdate::UnPack([&] { done = true; });
    // Short of the half second: nothing has been unpacked, which leaves time to show the end of
    // the download.
    w.engine.RunFor(0.4f);
    EXPECT_FALSE(done);
    EXPECT_FALSE(fs::exists(w.Device() / "Excel/score.csv"));
    // Now 0.6 s after the call, past the wait, and the files are in place with the zip files still
    // beside them.
    w.engine.RunFor(0.2f);
    EXPECT_TRUE(done);
    EXPECT_EQ(ReadBytes(w.Device() / "Excel/score.csv"), ReadBytes(w.content / "Excel/score.csv"));
    EXPECT_TRUE(fs::exists(w.Device() / "Excel/score.csv.zip"));
    // 0.6 and 2.3 make 2.9 s, just before the clean-up, and the next 0.2 s lead past it. The three
    // seconds thus count from the call to UnPack, not from the end of the unpacking.
    w.engine.RunFor(2.3f);
    EXPECT_TRUE(fs::exists(w.Device() / "Excel/score.csv.zip"));
    w.engine.RunFor(0.2f);
    EXPECT_FALSE(fs::exists(w.Device() / "Excel/score.csv.zip"));
    EXPECT_FALSE(fs::exists(w.Device() / "root.bin.zip"));
}

TEST_F(SUpdateTest, NamesWithSpacesAndOtherLettersReachTheServerEncoded) {
    WriteBytes(w.content / "UI/Gallery/牌 1#.png", "picture");
    w.Pack();
    ASSERT_TRUE(w.Update()) << SUpdate::Error;
    EXPECT_EQ(ReadBytes(w.Device() / "UI/Gallery/牌 1#.png"), "picture");
    // Each UTF-8 byte of the first letter is written as a percent code, and so are the space and
    // the "#", which would otherwise end the path in an address. The slashes between the folders
    // stay as they are.
    EXPECT_EQ(w.RequestsEnding("/UI/Gallery/%E7%89%8C%201%23.png.zip"), 1);
}

TEST_F(SUpdateTest, AFileLargerThanItsRecordSaysIsCutOffAndCountsAsFailed) {
    // The record says 0 KiB; the server sends 50.
    WriteBytes(w.served / "Excel/score.csv.zip", archivetest::NoiseBytes(50 * 1024));
    // A single pass, so the failure is final at once and is logged only once.
    SUpdate::MaxDownLoadPasses = 1;
    ASSERT_TRUE(w.Check().value_or(false));
    const auto reports = w.DownLoad();
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.back().failed);
    // A record of 0 KiB still allows 1024 bytes, since small files are rounded down to 0. The 50
    // KiB answer is cut off there.
    EXPECT_TRUE(w.log.Contains("Down Load File Is Error: score.csv.zip (the response is over 1024 bytes)"));
    EXPECT_EQ(w.log.Count("Down Load File Is Error: "), 1);
    // The part that had arrived is removed and cannot be mistaken for a complete download.
    EXPECT_FALSE(fs::exists(w.Device() / "Excel/score.csv.zip"));
}

TEST_F(SUpdateTest, ManySmallFilesAreTakenInOrderWithoutWaitingOutTheReportIntervalEach) {
    // The seeds differ from file to file, so two files swapped on the way would be found by the
    // comparison at the end.
    for (int i = 0; i < 24; ++i)
        WriteBytes(w.content / fmt::format("Many/f{:02}.bin", i), archivetest::NoiseBytes(2000, i + 10));
    w.Pack();
    ASSERT_TRUE(w.Check().value_or(false));
    // 24 new files and the four from SetUp.
    ASSERT_EQ(SUpdate::updateList.size(), 28u);

    bool ended = false;
    int frames = 0;
    // The callback runs for each report, so it has to look at the end flags itself to know when to
    // stop.
    SUpdate::DownLoad([&] { ended = SUpdate::IsDownLoadFinished || SUpdate::IsDownLoadFailed; });
    // Slow frames, so that the server's answers come within a frame or two.
    for (; frames < 2000 && !ended; ++frames) {
        // The loop is limited to 2000 frames, so a download that hangs fails the test and does not
        // block it.
        w.engine.Step(UpdateWorld::kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(SUpdate::IsDownLoadFinished) << SUpdate::Error;
    // A tenth of a second for each would be 6 frames a file, 168 in all.
    EXPECT_LT(frames, 120);

    // Taken in the list's order, whichever answer came first.
    std::vector<std::string> taken;
    // The order is read from the log, which has one line for each file as it is taken.
    for (const testsupport::LogCapture::Line& l : w.log.Lines()) {
        const std::string& line = l.text;
        const size_t at = line.find("DownLoad File Name:");
        if (at == std::string::npos) continue;
        // 19 is the length of "DownLoad File Name:", so the name starts here and ends before "
        // ---".
        const size_t from = at + 19;
        taken.push_back(line.substr(from, line.find(" ---", from) - from));
    }
    std::vector<std::string> expected;
    // The log gives names without folders, so the expected list is made of FileName alone.
    for (const SFlieConfig& r : SUpdate::updateList) expected.push_back(r.FileName);
    EXPECT_EQ(taken, expected);
    ASSERT_TRUE(w.UnPack());
    // Even with answers arriving in any order, each file must hold its own content.
    for (int i = 0; i < 24; ++i) {
        const std::string rel = fmt::format("Many/f{:02}.bin", i);
        EXPECT_EQ(ReadBytes(w.Device() / rel), ReadBytes(w.content / rel)) << rel;
    }
}
