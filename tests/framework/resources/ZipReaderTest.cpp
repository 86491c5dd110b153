/*
 * Checks how entry names turn into a folder and a file name, and how ExtractZip drives a sink. The
 * archives are built in memory, and RecordingSink turns the calls it receives into a list of
 * events, so the tests can compare their exact order: folder, begin, then commit or abandon.
 * Refusals of a whole archive throw ArchiveError and must leave that list empty, which shows that
 * they are decided before the sink is asked for anything.
 */
#include "framework/resources/ZipReader.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace NembraEngine::ArchiveStreams;
using archivetest::BuildStoredZip;

TEST(ZipEntryNames, SafeNamesMapToTheirFolderAndFileName) {
    struct Case {
        std::string name;
        std::string folder;
        std::string file;
    };
    // Dots in folder parts become '$' while the file name keeps its own, so "v1..2/f" gives folder
    // "v1$$2" and file "f". Backslashes separate like slashes, doubled separators collapse, and a
    // trailing slash or a last part of "." leaves the file name empty.
    const std::vector<Case> cases = {
        {"a.jpg", "", "a.jpg"}, {"x.y/z.jpg", "x$y", "z.jpg"},  {"./q.jpg", "$", "q.jpg"},
        {"d/", "d", ""},        {"a//b/c.bin", "a/b", "c.bin"}, {"a\\b.c\\d.jpg", "a/b$c", "d.jpg"},
        {"a/.", "a", ""},       {"v1..2/f", "v1$$2", "f"},      {"..name/f..g", "$$name", "f..g"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ZipEntryPath> place = ResolveEntryName(c.name);
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->folder.generic_string(), c.folder);
        EXPECT_EQ(place->fileName, c.file);
    }
}

TEST(ZipEntryNames, NamesThatCouldLeaveTheTargetAreRefused) {
    // A part that is exactly ".." is refused even where the path would stay inside, as in
    // "a/../b". A leading separator or a drive letter is refused as well.
    for (const char* name : {"../x", "a/../../x", "a/../b", "..", "a/..", "/etc/x", "//x", "\\x", "..\\x",
                             "a\\..\\..\\x", "C:/x", "c:x", "C:"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ResolveEntryName(name).has_value());
    }
}

// Records what the reader asks of a sink, without touching the disk.
class RecordingSink : public ZipExtractSink {
  public:
    std::vector<std::string> events;
    std::size_t largestChunk = 0;
    // Holds the bytes since the last BeginFile; its size is what the commit event reports.
    std::string current;

    bool MakeFolder(const std::filesystem::path& folder) override {
        events.push_back("folder " + folder.generic_string());
        return true;
    }
    void BeginFile(const std::filesystem::path& file) override {
        events.push_back("begin " + file.generic_string());
        current.clear();
    }
    void Write(const char* data, std::size_t size) override {
        largestChunk = std::max(largestChunk, size);
        current.append(data, size);
    }
    void CommitFile() override { events.push_back("commit " + std::to_string(current.size())); }
    void AbandonFile() noexcept override { events.push_back("abandon"); }
};

// The span does not own the bytes, so the string must outlive its use. A temporary passed within
// the ExtractZip call lives long enough.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ZipReader, EntriesAreCopiedInArchiveOrderInSmallChunks) {
    std::string archive = BuildStoredZip({{"a/one.bin", std::string(5000, '1'), {}}, {"two.bin", "2", {}}});
    RecordingSink sink;
    ExtractZip(Bytes(archive), sink, {});
    // The sink is asked for a folder before each file, and a file at the top gives an empty path,
    // hence "folder " with nothing after it.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"folder a", "begin a/one.bin", "commit 5000", "folder ",
                                                     "begin two.bin", "commit 1"}));
    EXPECT_LE(sink.largestChunk, kZipCopyChunk);
}

TEST(ZipReader, AFailingEntryIsAbandonedAndTheErrorPassesOn) {
    ZipExtractOptions options;
    options.outputCap = 1000;
    std::string archive = BuildStoredZip({{"ok.bin", "fine", {}}, {"liar.bin", std::string(5000, 'x'), 4u}});
    RecordingSink sink;
    EXPECT_THROW(ExtractZip(Bytes(archive), sink, options), std::runtime_error);
    // What was committed earlier stays committed. The 5000 bytes of liar.bin exceed the cap of
    // 1000, and the failure comes after BeginFile, so abandon takes the place of commit.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"folder ", "begin ok.bin", "commit 4", "folder ",
                                                     "begin liar.bin", "abandon"}));
}

TEST(ZipReader, AFolderTheSinkRefusesSkipsTheEntryWithOneLine) {
    class RefusingSink : public RecordingSink {
        bool MakeFolder(const std::filesystem::path& folder) override {
            // Calling the base first keeps the refused request in the event list; only the empty
            // path is then accepted.
            RecordingSink::MakeFolder(folder);
            return folder.empty();
        }
    } sink;
    std::string archive = BuildStoredZip({{"linked/x.bin", "x", {}}, {"y.bin", "y", {}}});
    testsupport::LogCapture log;
    ZipExtractOptions options;
    options.archiveName = "memory.zip";
    ExtractZip(Bytes(archive), sink, options);
    EXPECT_EQ(log.Count("refused entry \"linked/x.bin\" of memory.zip"), 1);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"folder linked", "folder ", "begin y.bin", "commit 1"}));
}

TEST(ZipReader, TenThousandEntriesAreReadAndOneMoreRefusesTheWholeArchive) {
    std::vector<archivetest::StoredEntry> entries;
    // Numbers as names keep the entries distinct, since two entries for one file would refuse the
    // archive for another reason.
    for (int i = 0; i < 10000; ++i) entries.push_back({std::to_string(i), "", {}});
    RecordingSink sink;
    ExtractZip(Bytes(BuildStoredZip(entries)), sink, {});
    EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "commit 0"), 10000);

    entries.push_back({"10000", "", {}});
    RecordingSink flooded;
    EXPECT_THROW(ExtractZip(Bytes(BuildStoredZip(entries)), flooded, {}), ArchiveError);
    EXPECT_TRUE(flooded.events.empty());
}

TEST(ZipReader, TwoEntriesForOneFileRefuseTheWholeArchive) {
    std::string archive =
        BuildStoredZip({{"a.bin", "first", {}}, {"b.bin", "b", {}}, {"A.BIN", "second", {}}});
    RecordingSink sink;
    // "a.bin" and "A.BIN" count as one file although only their case differs; they would overwrite
    // each other on a file system that ignores case.
    EXPECT_THROW(ExtractZip(Bytes(archive), sink, {}), ArchiveError);
    EXPECT_TRUE(sink.events.empty());
}

TEST(ZipReader, BytesThatAreNoArchiveThrow) {
    RecordingSink sink;
    // The third input is a valid archive cut to 40 bytes, which loses the end record that a zip
    // reader starts from.
    for (const std::string& bytes : {std::string("PK\x03\x04 broken"), std::string(100, '\0'),
                                     BuildStoredZip({{"a", "b", {}}}).substr(0, 40)}) {
        EXPECT_THROW(ExtractZip(Bytes(bytes), sink, {}), ArchiveError);
    }
    EXPECT_TRUE(sink.events.empty());
}

}  // namespace
