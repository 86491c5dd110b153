/*
 * Exercises the lists that a content update runs on: how a record or version file is written and
 * parsed, how a server list is compared with a device list, which paths a record may name, and how
 * a folder is packed. The first group works on text and maps in memory, with records built by
 * small helpers. The fixture tests pack a real temporary folder, then read the written lists and
 * zips back through the same parser. Several pack twice, because a second run takes its counts and
 * Ids from what the first one left in the output.
 */
#include "framework/resources/SVersionFile.h"

#include <gtest/gtest.h>

#include <climits>

#include "framework/core/Tools.h"
#include "framework/resources/ArchiveTestSupport.h"
#include "framework/resources/SZipHelper.h"
#include "host/platform/Application.h"
#include "support/LogCapture.h"

using namespace NembraEngine;
using archivetest::ReadBytes;
using archivetest::TempFolder;
using archivetest::WriteBytes;
namespace fs = std::filesystem;

namespace {

// The Md5 of 32 lower-case 'a's is well formed, so a test can vary the name or the path alone and
// know that any refusal comes from that. The value matches no real file.
SFlieConfig Record(std::string name, int count, int size = 1, std::string path = "") {
    SFlieConfig r;
    r.Id = 1;
    r.Md5 = std::string(32, 'a');
    r.Count = count;
    r.FileSize = size;
    r.FileName = std::move(name);
    r.Path = std::move(path);
    return r;
}

// The result of Add is dropped, so a refused duplicate would vanish without a word. Pass distinct
// names here.
SFlieConfigMap MapOf(std::initializer_list<SFlieConfig> records) {
    SFlieConfigMap map;
    for (const SFlieConfig& r : records) map.Add(r);
    return map;
}

// Drops the folder, so two files of one name in different folders look the same. Tests that care
// about the folder compare Path themselves.
std::vector<std::string> Names(const std::vector<SFlieConfig>& list) {
    std::vector<std::string> names;
    for (const SFlieConfig& r : list) names.push_back(r.FileName);
    return names;
}

// Returns the bytes by value, so they outlive the scratch folder. EXPECT is used because gtest's
// ASSERT macros can't be used in a function that returns a value; after a failed unzip the read
// still runs.
std::string Unzipped(const fs::path& zip) {
    TempFolder scratch;
    EXPECT_TRUE(SZipHelper::UnZipFile(zip, scratch / "out", SZipHelper::ZipEnum::GZIP)) << zip;
    return ReadBytes(scratch / "out");
}

}  // namespace

TEST(SVersionFileTest, ARecordIsWrittenWithItsFieldsInFileOrderAndReadBack) {
    SFlieConfig r{7, "0123456789abcdef0123456789abcdef", 3, 12, "score.csv.zip", "Excel"};
    const std::string json = SVersionFile::ToJson(r);
    // Comparing the raw text pins the order of the fields and the absence of spaces, which a parse
    // and compare would not notice.
    EXPECT_EQ(json, R"({"Id":7,"Md5":"0123456789abcdef0123456789abcdef","Count":3,"FileSize":12,)"
                    R"("FileName":"score.csv.zip","Path":"Excel"})");
    SFlieConfig second = Record("b.zip", 1);
    const std::string text = SVersionFile::ConfigText({r, second});
    // ConfigText puts "\n" between records and none after the last; the pack adds a final one when
    // it writes the file.
    EXPECT_EQ(text, json + "\n" + SVersionFile::ToJson(second));
    auto map = SVersionFile::ReadConfigByText(text);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->size(), 2u);
    EXPECT_EQ(map->Records()[0], r);
    EXPECT_EQ(map->Records()[1], second);
}

TEST(SVersionFileTest, EmptyLinesAndCarriageReturnsAreSkippedAndMissingFieldsTakeTheDefaults) {
    // The first record has leading spaces, a "\r" and only a name. A missing FileSize becomes 1,
    // while a missing Count becomes 0.
    auto map = SVersionFile::ReadConfigByText(
        "\n\n  {\"FileName\":\"a.zip\"}\r\n\n{\"FileName\":\"b.zip\",\"Count\":4}\n");
    ASSERT_TRUE(map);
    ASSERT_EQ(map->size(), 2u);
    const SFlieConfig& a = map->Records()[0];
    EXPECT_EQ(a.Md5, "");
    EXPECT_EQ(a.Count, 0);
    EXPECT_EQ(a.FileSize, 1);
    EXPECT_EQ(a.Path, "");
    EXPECT_EQ(map->Records()[1].Count, 4);
    // Empty text is a valid list of no records, which differs from the nullopt given for a
    // malformed one.
    auto empty = SVersionFile::ReadConfigByText("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// A duplicate does not make the list malformed: the record with Count 1 stays, the one with Count
// 9 is dropped, and one line is logged.
TEST(SVersionFileTest, TheFirstRecordOfANameWinsAndTheSecondIsLogged) {
    testsupport::LogCapture log;
    auto map = SVersionFile::ReadConfigByText(
        "{\"FileName\":\"a.zip\",\"Count\":1}\n{\"FileName\":\"a.zip\",\"Count\":9}");
    ASSERT_TRUE(map);
    ASSERT_EQ(map->size(), 1u);
    EXPECT_EQ(map->Find("a.zip")->Count, 1);
    EXPECT_EQ(log.Count("Read Version By Text Config Is Exists: a.zip"), 1);
}

TEST(SVersionFileTest, AListWithALineThatIsNotARecordIsMalformedWithOneLine) {
    // One bad line rejects the whole list, even after a good record. A field of the wrong type,
    // null included, is an error and doesn't fall back to its default. Numbers must be whole, and
    // 1e12 and 99999999999 are refused as they don't fit an int.
    const char* cases[] = {
        "not json",
        "[1,2]",
        "{\"FileName\":\"a.zip\"}\n{\"Id\":\"one\"}",
        "{\"FileSize\":-1}",
        "{\"FileSize\":1e12}",
        "{\"Count\":2.5}",
        "{\"Count\":99999999999}",
        "{\"FileName\":5}",
        "{\"Md5\":null}",
        "{\"FileName\":\"a.zip\"",
    };
    for (const char* text : cases) {
        // A fresh capture for each case starts the count at zero. The first call logs one error;
        // the second takes the cause through `why`, so the count must still be 1.
        testsupport::LogCapture log;
        EXPECT_FALSE(SVersionFile::ReadConfigByText(text)) << text;
        EXPECT_EQ(log.Count("[Error]"), 1) << text;
        std::string why;
        EXPECT_FALSE(SVersionFile::ReadConfigByText(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
        EXPECT_EQ(log.Count("[Error]"), 1) << "a caller given the cause logs it itself: " << text;
    }
    // Blank lines are skipped, so this text would read as an empty list if it were short enough.
    // Only the size limit can refuse it.
    EXPECT_FALSE(SVersionFile::ReadConfigByText(std::string(SVersionFile::kMaxConfigBytes + 1, '\n')));
}

TEST(SVersionFileTest, AVersionFileNeedsItsVersionTextAndFolderArray) {
    auto good = SVersionFile::ReadVersionByText(R"({"Version":"1.0.0.2","Configs":["Excel",""]})");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Version, "1.0.0.2");
    EXPECT_EQ(good->Configs, (std::vector<std::string>{"Excel", ""}));
    EXPECT_EQ(SVersionFile::ToJson(*good), R"({"Version":"1.0.0.2","Configs":["Excel",""]})");

    // Both fields are required and strictly typed: a numeric Version, a Configs that is a plain
    // string, or one element that isn't text fails the whole file.
    const char* bad[] = {
        "",
        "garbage",
        "[]",
        R"({"Configs":[]})",
        R"({"Version":1,"Configs":[]})",
        R"({"Version":"1"})",
        R"({"Version":"1","Configs":"Excel"})",
        R"({"Version":"1","Configs":["a",2]})",
    };
    for (const char* text : bad) {
        std::string why;
        EXPECT_FALSE(SVersionFile::ReadVersionByText(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    // Well-formed JSON whose version text alone fills the limit, so the wrapping around it pushes
    // the total over and size is the only ground for refusal.
    const std::string huge =
        R"({"Version":")" + std::string(SVersionFile::kMaxVersionBytes, 'x') + R"(","Configs":[]})";
    EXPECT_FALSE(SVersionFile::ReadVersionByText(huge, nullptr));
}

TEST(SVersionFileTest, TheDownloadListTakesEveryServerRecordWhoseCountDiffersOrThatTheDeviceLacks) {
    // c: the device's Count is higher than the server's, which still counts as a change.
    // e: only on the device, so neither listed nor anything else.
    const SFlieConfigMap server =
        MapOf({Record("a.zip", 1), Record("b.zip", 2), Record("c.zip", 2), Record("d.zip", 1)});
    const SFlieConfigMap device =
        MapOf({Record("a.zip", 1), Record("b.zip", 1), Record("c.zip", 3), Record("e.zip", 4)});
    // The test is inequality, not "newer": b goes from 1 to 2 and c from 3 back to 2, and both are
    // listed. Only a, equal on both sides, is left out of the server's records.
    EXPECT_EQ(Names(SVersionFile::GetDownLoadConfig(server, device)),
              (std::vector<std::string>{"b.zip", "c.zip", "d.zip"}));
    EXPECT_TRUE(SVersionFile::GetDownLoadConfig(device, device).empty());
}

TEST(SVersionFileTest, MergedListsKeepAFileNameOfTwoFoldersApart) {
    // The `true` makes folder and name together the key. The two README records then coexist, and
    // only a second one in the same folder is refused.
    SFlieConfigMap server(true), device(true);
    ASSERT_TRUE(server.Add(Record("README.md.zip", 1, 1, "Models")));
    ASSERT_TRUE(server.Add(Record("README.md.zip", 1, 1, "Scenes")));
    EXPECT_FALSE(server.Add(Record("README.md.zip", 5, 1, "Scenes"))) << "the first of one folder wins";
    device.Add(Record("README.md.zip", 1, 1, "Models"));
    const auto list = SVersionFile::GetDownLoadConfig(server, device);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Path, "Scenes");
    // A Count of 1 shows that the refused Add with Count 5 left the stored record untouched.
    EXPECT_EQ(list[0].Count, 1);
    EXPECT_EQ(SVersionFile::GetDownLoadConfig(server, SFlieConfigMap(true)).size(), 2u);
}

TEST(SVersionFileTest, TheDownloadSizeIsTheSumOfTheFileSizesAndCannotOverflow) {
    EXPECT_EQ(SVersionFile::GetAllDownLoadSize({Record("a.zip", 1, 60), Record("b.zip", 1, 40)}), 100);
    EXPECT_EQ(SVersionFile::GetAllDownLoadSize({}), 0);
    // The true sum is 4294967294, beyond an int, so the total stops at INT_MAX and doesn't wrap to
    // a negative size.
    EXPECT_EQ(SVersionFile::GetAllDownLoadSize({Record("a.zip", 1, INT_MAX), Record("b.zip", 1, INT_MAX)}),
              INT_MAX);
}

TEST(SVersionFileTest, SizesAreRoundedToKibWithHalvesGoingToTheEvenNeighbour) {
    // Exact halves decide the rule: 512 bytes is 0.5 and gives 0, 1536 is 1.5 and gives 2, 2560 is
    // 2.5 and gives 2, 3584 is 3.5 and gives 4. One byte more than a half, as in 513 or 2561,
    // rounds up.
    const std::pair<std::uint64_t, int> cases[] = {
        {0, 0},    {511, 0},  {512, 0},  {513, 1},  {1023, 1},
        {1024, 1}, {1536, 2}, {2560, 2}, {2561, 3}, {3584, 4},
    };
    for (auto [bytes, kib] : cases) EXPECT_EQ(SVersionFile::SizeInKiB(bytes), kib) << bytes;
}

TEST(SVersionFileTest, RecordsThatWouldLeadOutsideTheOutputFolderAreRefused) {
    struct Case {
        std::string path, name;
    };
    // The path cases cover parent steps, absolute paths, drive letters, backslashes, and empty or
    // "." segments. The name cases add separators, a missing ".zip", nothing before it, a line
    // break, and names that would unpack to "config.txt", "version.txt" or another ".zip".
    const Case hostile[] = {
        {"..", "a.bin.zip"},
        {"Excel/../..", "a.bin.zip"},
        {"/etc", "a.bin.zip"},
        {"C:/Windows", "a.bin.zip"},
        {"Excel\\..", "a.bin.zip"},
        {"Excel//UI", "a.bin.zip"},
        {"./Excel", "a.bin.zip"},
        {"Excel/", "a.bin.zip"},
        {"", "../a.bin.zip"},
        {"", "..\\a.bin.zip"},
        {"", "/tmp/a.bin.zip"},
        {"", "C:a.bin.zip"},
        {"", ".."},
        {"", ""},
        {"", "a.bin"},
        {"", ".zip"},
        {"", "config.txt.zip"},
        {"Excel", "version.txt.zip"},
        {"", "a.zip.zip"},
        {"", "a\nb.zip"},
        {"Excel", "sub/a.bin.zip"},
    };
    for (const Case& c : hostile) {
        SFlieConfig r = Record(c.name, 1, 1, c.path);
        std::string why;
        EXPECT_FALSE(SVersionFile::IsSafeRecord(r, &why)) << c.path << " | " << c.name;
        EXPECT_FALSE(why.empty());
    }
    SFlieConfig noMd5 = Record("a.bin.zip", 1);
    // The digest must be lower-case hex: upper-case digits are refused although the length is
    // right, and so is an empty one.
    noMd5.Md5 = "ABCDEF0123456789ABCDEF0123456789";
    EXPECT_FALSE(SVersionFile::IsSafeRecord(noMd5));
    noMd5.Md5 = "";
    EXPECT_FALSE(SVersionFile::IsSafeRecord(noMd5));

    // Spaces, non-ASCII names and nested folders are allowed, so the check must not shrink to
    // plain ASCII names. An empty path means the root.
    for (const Case& c : {Case{"", "a.bin.zip"}, Case{"Excel", "score.csv.zip"},
                          Case{"UI/Gallery", "牌.png.zip"}, Case{"Resources/Excel", "a b.csv.zip"}})
        EXPECT_TRUE(SVersionFile::IsSafeRecord(Record(c.name, 1, 1, c.path))) << c.path << " | " << c.name;
    EXPECT_TRUE(SVersionFile::IsSafeFolder(""));
    EXPECT_FALSE(SVersionFile::IsSafeFolder("../x"));
}

// A content folder: a root file, a sub-folder of two files and a nested one, and the kinds of
// file the pass leaves alone.
class SVersionFilePackTest : public ::testing::Test {
  protected:
    // Four files count as content: root.bin, a.csv, b.csv and p.json. The ".txt", ".meta" and
    // ".zip" files are there to be skipped. UI holds no file directly, only a sub-folder.
    void SetUp() override {
        WriteBytes(content / "root.bin", "root file");
        WriteBytes(content / "Excel/b.csv", "b,c\n1,2\n");
        WriteBytes(content / "Excel/a.csv", std::string(5000, 'a'));
        WriteBytes(content / "UI/Gallery/p.json", "{\"rect\":[]}");
        WriteBytes(content / "Excel/notes.txt", "not content");
        WriteBytes(content / "Excel/a.csv.meta", "meta");
        WriteBytes(content / "Excel/old.zip", "zip");
    }
    // An unreadable list is reported as a failure and replaced by an empty map, so callers never
    // dereference a nullopt.
    SFlieConfigMap List(const fs::path& folder) {
        auto map = SVersionFile::ReadConfigByPath(folder / "config.txt");
        EXPECT_TRUE(map) << folder;
        return map.value_or(SFlieConfigMap{});
    }
    testsupport::LogCapture log;
    TempFolder content, out;
};

TEST_F(SVersionFilePackTest, APackWritesTheVersionEveryListAndTheZipOfEveryFile) {
    const SPackResult result = SVersionFile::CreatePackage(content.Path(), out.Path(), {});
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.files, 4);
    // Sub-folders come in name order, a parent before its child, and the root, written as "",
    // comes last. UI is listed though it has no files of its own, and gets an empty list.
    EXPECT_EQ(ReadBytes(out / "version.txt"),
              R"({"Version":"1.0.0.0","Configs":["Excel","UI","UI/Gallery",""]})");

    // Each record's JSON followed by "\n", in name order, Ids by position.
    const std::string excel = ReadBytes(out / "Excel/config.txt");
    const SFlieConfigMap list = List(out / "Excel");
    ASSERT_EQ(Names(list.Records()), (std::vector<std::string>{"a.csv.zip", "b.csv.zip"}));
    EXPECT_EQ(excel, SVersionFile::ConfigText(list.Records()) + "\n");
    for (int i = 0; i < 2; ++i) {
        const SFlieConfig& r = list.Records()[i];
        EXPECT_EQ(r.Id, i + 1);
        EXPECT_EQ(r.Count, 1);
        EXPECT_EQ(r.Path, "Excel");
        // Cutting four characters removes ".zip" and gives back the source name.
        const fs::path source = content / "Excel" / r.FileName.substr(0, r.FileName.size() - 4);
        EXPECT_EQ(r.Md5, Tools::Md5File(source));
        // Md5 describes the source file, but FileSize is that of the zip, which is what gets
        // downloaded.
        EXPECT_EQ(r.FileSize, SVersionFile::SizeInKiB(fs::file_size(out / "Excel" / r.FileName)));
        EXPECT_EQ(Unzipped(out / "Excel" / r.FileName), ReadBytes(source));
    }
    EXPECT_EQ(List(out / "UI/Gallery").Records().at(0).Path, "UI/Gallery");
    EXPECT_TRUE(List(out / "UI").empty());
    EXPECT_EQ(List(out.Path()).Records().at(0).FileName, "root.bin.zip");
    EXPECT_EQ(List(out.Path()).Records().at(0).Path, "");
    EXPECT_FALSE(fs::exists(out / "Excel/notes.txt.zip"));
    EXPECT_FALSE(fs::exists(out / "Excel/a.csv.meta.zip"));
    EXPECT_FALSE(fs::exists(out / "Excel/old.zip.zip"));
    EXPECT_FALSE(fs::exists(content / "Excel/a.csv.zip")) << "the content folder stays as it was";
}

TEST_F(SVersionFilePackTest, AChangedFileRaisesItsCountOnTheNextRunAndAnUnchangedOneKeepsIt) {
    ASSERT_TRUE(SVersionFile::CreatePackage(content.Path(), out.Path(), {}).ok);
    const std::string untouchedZip = ReadBytes(out / "Excel/a.csv.zip");
    // The time is taken along with the bytes, because packing the same content again could give
    // identical bytes and go unnoticed.
    const auto untouchedTime = fs::last_write_time(out / "Excel/a.csv.zip");

    WriteBytes(content / "Excel/b.csv", "b,c\n1,3\n");
    WriteBytes(content / "UI/Gallery/p.json", "{\"rect\":[1]}");
    // "0new.csv" sorts ahead of "a.csv" and so takes position 1, the Id that a.csv already keeps.
    // Ids can therefore repeat within a list; look records up by name.
    WriteBytes(content / "Excel/0new.csv", "new");
    const SPackResult second = SVersionFile::CreatePackage(content.Path(), out.Path(), {});
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.changed,
              (std::vector<std::string>{"Excel/0new.csv.zip", "Excel/b.csv.zip", "UI/Gallery/p.json.zip"}));
    const SFlieConfigMap excel = List(out / "Excel");
    EXPECT_EQ(excel.Find("a.csv.zip")->Count, 1);
    EXPECT_EQ(excel.Find("a.csv.zip")->Id, 1) << "an old record keeps its Id";
    EXPECT_EQ(excel.Find("b.csv.zip")->Count, 2);
    EXPECT_EQ(excel.Find("b.csv.zip")->Md5, Tools::Md5Hex("b,c\n1,3\n"));
    EXPECT_EQ(excel.Find("0new.csv.zip")->Count, 1);
    EXPECT_EQ(excel.Find("0new.csv.zip")->Id, 1) << "a new record's Id is its position";
    EXPECT_EQ(List(out / "UI/Gallery").Find("p.json.zip")->Count, 2);
    EXPECT_EQ(List(out.Path()).Find("root.bin.zip")->Count, 1);
    EXPECT_EQ(ReadBytes(out / "Excel/a.csv.zip"), untouchedZip);
    EXPECT_EQ(fs::last_write_time(out / "Excel/a.csv.zip"), untouchedTime)
        << "an unchanged file is not packed again";
    EXPECT_EQ(Unzipped(out / "Excel/b.csv.zip"), "b,c\n1,3\n");

    // A lost ".zip" is made again, and nothing about the file changed.
    fs::remove(out / "Excel/a.csv.zip");
    const SPackResult third = SVersionFile::CreatePackage(content.Path(), out.Path(), {});
    EXPECT_TRUE(third.changed.empty());
    // The Count must stay at 1, since a raised one would make devices fetch a file whose content
    // is the same.
    EXPECT_EQ(List(out / "Excel").Find("a.csv.zip")->Count, 1);
    EXPECT_EQ(Unzipped(out / "Excel/a.csv.zip"), std::string(5000, 'a'));
}

TEST_F(SVersionFilePackTest, TheFrameworkPassWorksInPlaceOverTheDirectSubFoldersOnly) {
    const SPackResult result = SVersionFile::CreateFileConfig(content.Path());
    ASSERT_TRUE(result.ok);
    // UI/Gallery is absent here, unlike in the CreatePackage result, because this pass goes one
    // level down and no further.
    EXPECT_EQ(ReadBytes(content / "version.txt"), R"({"Version":"1.0.0.0","Configs":["Excel","UI",""]})");
    EXPECT_TRUE(fs::exists(content / "Excel/a.csv.zip"));
    EXPECT_TRUE(fs::exists(content / "root.bin.zip"));
    EXPECT_FALSE(fs::exists(content / "UI/Gallery/config.txt"));
    EXPECT_EQ(log.Count("childDir: "), 3);
    // Its own output is not content on the next run.
    EXPECT_TRUE(SVersionFile::CreateFileConfig(content.Path()).changed.empty());
    // By now Excel also holds the zips and list of the first run, and still only a.csv and b.csv
    // are recorded.
    EXPECT_EQ(List(content / "Excel").size(), 2u);
}

TEST_F(SVersionFilePackTest, AMissingContentFolderIsLoggedAndNothingIsWritten) {
    const SPackResult result = SVersionFile::CreateFileConfig(content / "nothing");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(log.Contains("Directory Is Not Exists: " + (content / "nothing").string()));
    EXPECT_FALSE(fs::exists(content / "nothing"));
    // An output inside which the content lies would swallow itself.
    EXPECT_FALSE(SVersionFile::CreatePackage(content.Path(), content.Path().parent_path(), {}).ok);
}

TEST_F(SVersionFilePackTest, TheVersionFileOfAPlatformIsMadeInItsStreamingAssetsFolder) {
    TempFolder streaming;
    host::Application::SetStreamingAssetsPath(streaming.Path());
    for (const char* platform : {"Android", "Ios", "Windows"}) {
        WriteBytes(streaming / platform / "Excel/a.csv", "a");
        SVersionFile::CreateVersionFile(platform);
        EXPECT_EQ(ReadBytes(streaming / platform / "version.txt"),
                  R"({"Version":"1.0.0.0","Configs":["Excel",""]})")
            << platform;
    }
    for (const char* platform : {"IOS", "Linux", ""}) {
        WriteBytes(streaming / "x" / platform / "a.csv", "a");
        SVersionFile::CreateVersionFile(platform);
    }
    int versions = 0;
    for (const std::string& file : archivetest::FilesBelow(streaming.Path()))
        versions += file.ends_with("version.txt") ? 1 : 0;
    EXPECT_EQ(versions, 3) << "another platform name makes nothing";
    EXPECT_FALSE(fs::exists(streaming / "x/IOS/a.csv.zip"));
    // The path is set through a static call and would outlast this test, so it is cleared before
    // the temporary folder goes away.
    host::Application::SetStreamingAssetsPath({});
}

TEST_F(SVersionFilePackTest, AnOutputFolderInsideTheContentIsNotPackedIntoItself) {
    const fs::path inside = content / "served";
    ASSERT_TRUE(SVersionFile::CreatePackage(content.Path(), inside, {}).ok);
    // The second run is the real check, as only then does the output folder already hold
    // sub-folders that could be mistaken for content.
    const SPackResult again = SVersionFile::CreatePackage(content.Path(), inside, {});
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.changed.empty());
    EXPECT_EQ(again.files, 4);
    // The file count alone would not reveal a mistake, because the output holds just ".zip" and
    // ".txt" files, which are skipped anyway. A "served" entry among the folders would.
    EXPECT_EQ(ReadBytes(inside / "version.txt"),
              R"({"Version":"1.0.0.0","Configs":["Excel","UI","UI/Gallery",""]})");
    EXPECT_FALSE(fs::exists(inside / "served"));
}

TEST(SVersionFileTest, ReadingAListFromAFileTellsAMissingFileFromABadOne) {
    TempFolder folder;
    testsupport::LogCapture log;
    // Starts as true so that the false below proves the call wrote it. A missing file logs no
    // error, while a broken one sets true and logs one.
    bool exists = true;
    EXPECT_FALSE(SVersionFile::ReadConfigByPath(folder / "config.txt", &exists));
    EXPECT_FALSE(exists);
    EXPECT_EQ(log.Count("[Error]"), 0);
    WriteBytes(folder / "config.txt", "{broken");
    EXPECT_FALSE(SVersionFile::ReadConfigByPath(folder / "config.txt", &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(log.Count("[Error]"), 1);
    WriteBytes(folder / "config.txt", SVersionFile::ToJson(Record("a.zip", 2)) + "\n");
    auto list = SVersionFile::ReadConfigByPath(folder / "config.txt", &exists);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Find("a.zip")->Count, 2);
    bool versionExists = true;
    EXPECT_FALSE(SVersionFile::ReadVersionByPath(folder / "version.txt", &versionExists));
    EXPECT_FALSE(versionExists);
}
