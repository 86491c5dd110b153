/*
 * Runs the compression helper on real files in temporary folders and checks the resulting bytes,
 * the set of files left behind and the log. Single-file calls report failure by returning false
 * with one log line, and folder passes log a failing file and go on. Archive calls throw when the
 * whole archive is unusable but only log and skip an entry they refuse. Inputs come from the
 * helper itself through Compressed, or from BuildStoredZip where an archive needs names, sizes or
 * flags that ZipFiles would not write.
 */
#include "framework/resources/SZipHelper.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace archivetest;
using NembraEngine::SZipHelper;
using Kind = SZipHelper::ZipEnum;

// Used for trace labels only: every value other than GZIP is named BZIP2.
const char* KindName(Kind kind) {
    return kind == Kind::GZIP ? "GZIP" : "BZIP2";
}

// "hello archive\n" as the gzip and bzip2 command-line tools write it.
const std::string kToolGzip = std::string(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\x57\x48\x2c\x4a\xce\xc8\x2c\x4b\xe5\x02\x00"
    "\x75"
    "\x83\xf1\x06\x0e\x00\x00\x00",
    34);
// The explicit length keeps the zero bytes inside the stream; a string built from the bare literal
// would end at the first of them.
const std::string kToolBzip2 = std::string(
    "\x42\x5a\x68\x39\x31\x41\x59\x26\x53\x59\x0e\xf0\x56\xe6\x00\x00\x03\x51\x80\x00\x10\x40\x00\x2a\x64\x91"
    "\x00"
    "\x20\x00\x31\x00\xd3\x4d\x04\x00\x62\x58\xa2\x86\x89\xe4\xc5\x78\xbb\x92\x29\xc2\x84\x80\x77\x82\xb7"
    "\x30",
    53);

// Works in the caller's folder and removes both scratch files again, so later listings show only
// what the test put there. It uses EXPECT_TRUE because the ASSERT macros need a function that
// returns void.
std::string Compressed(const TempFolder& folder, Kind kind, const std::string& data) {
    fs::path source = folder / "scratch.src";
    WriteBytes(source, data);
    EXPECT_TRUE(SZipHelper::ZipFile(source, folder / "scratch.src.zip", kind));
    std::string bytes = ReadBytes(folder / "scratch.src.zip");
    fs::remove(source);
    fs::remove(folder / "scratch.src.zip");
    return bytes;
}

// ---- single files ----

TEST(SZipHelperFiles, CompressingAndRestoringGivesBackTheSameBytes) {
    // The megabyte of zeros shrinks to about 1 KB as GZIP, far beyond a hundred to one, and must
    // still be restored because the output limit does not drop below 32 MiB for small inputs. The
    // empty payload has to give a valid stream too, not an empty file.
    const std::vector<std::pair<const char*, std::string>> payloads = {
        {"empty", ""},
        {"text", "hello archive\n"},
        {"every byte value", AllByteValues(40)},
        {"incompressible noise over many chunks", NoiseBytes(300 * 1024)},
        {"long run of zeros", std::string(1 << 20, '\0')},
    };
    for (Kind kind : {Kind::GZIP, Kind::BZIP2}) {
        for (const auto& [label, data] : payloads) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + label);
            TempFolder folder;
            WriteBytes(folder / "a.bin", data);
            ASSERT_TRUE(SZipHelper::ZipFile(folder / "a.bin", folder / "a.bin.zip", kind));
            ASSERT_TRUE(SZipHelper::UnZipFile(folder / "a.bin.zip", folder / "restored.bin", kind));
            EXPECT_EQ(ReadBytes(folder / "restored.bin"), data);
            EXPECT_EQ(ReadBytes(folder / "a.bin"), data);
        }
    }
}

TEST(SZipHelperFiles, CompressedFilesAreStandardStreams) {
    TempFolder folder;
    std::string gzip = Compressed(folder, Kind::GZIP, "picture data");
    // A GZIP member has a header of at least 10 bytes and a trailer of 8, so 18 is the smallest
    // possible size. Asserting it first also keeps substr within the string.
    ASSERT_GE(gzip.size(), 18u);
    EXPECT_EQ(gzip.substr(0, 3), std::string("\x1f\x8b\x08", 3)) << "GZIP member header";
    // BZIP2 uses the largest block size, which its header names as '9'.
    EXPECT_EQ(Compressed(folder, Kind::BZIP2, "picture data").substr(0, 4), "BZh9");
}

TEST(SZipHelperFiles, StreamsWrittenByTheCommandLineToolsAreRead) {
    // A round trip would also pass if writer and reader shared the same mistake; these fixed bytes
    // test the reader alone.
    for (auto [kind, stream] : {std::pair{Kind::GZIP, kToolGzip}, std::pair{Kind::BZIP2, kToolBzip2}}) {
        SCOPED_TRACE(KindName(kind));
        TempFolder folder;
        WriteBytes(folder / "hello.txt.zip", stream);
        ASSERT_TRUE(SZipHelper::UnZipFile(folder / "hello.txt.zip", folder / "hello.txt", kind));
        EXPECT_EQ(ReadBytes(folder / "hello.txt"), "hello archive\n");
    }
}

TEST(SZipHelperFiles, ZeroPaddingAfterAToolWrittenStreamIsIgnoredAsTheToolsIgnoreIt) {
    // `gzip -dc` and `bzip2 -dc` restore these with status 0.
    for (auto [kind, stream] : {std::pair{Kind::GZIP, kToolGzip}, std::pair{Kind::BZIP2, kToolBzip2}}) {
        // The padding runs from one byte to far more than the stream itself, which is 34 or 53
        // bytes long. Only zeros are ignored: other bytes after the stream make decompression
        // fail, as the "GZIP followed by junk" case below checks.
        for (std::size_t zeros : {std::size_t{1}, std::size_t{512}, std::size_t{20000}}) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + std::to_string(zeros) + " zeros");
            TempFolder folder;
            WriteBytes(folder / "hello.txt.zip", stream + std::string(zeros, '\0'));
            ASSERT_TRUE(SZipHelper::UnZipFile(folder / "hello.txt.zip", folder / "hello.txt", kind));
            EXPECT_EQ(ReadBytes(folder / "hello.txt"), "hello archive\n");
        }
    }
}

TEST(SZipHelperFiles, CompressingOverwritesAnExistingTarget) {
    TempFolder folder;
    WriteBytes(folder / "a.bin", "fresh");
    // At 30 bytes this is longer than the new stream of about 25. If the target were overwritten
    // without being truncated, the old tail would remain as junk after the stream and the restore
    // below would fail.
    WriteBytes(folder / "a.bin.zip", "stale bytes that are no stream");
    ASSERT_TRUE(SZipHelper::ZipFile(folder / "a.bin", folder / "a.bin.zip", Kind::GZIP));
    ASSERT_TRUE(SZipHelper::UnZipFile(folder / "a.bin.zip", folder / "out", Kind::GZIP));
    EXPECT_EQ(ReadBytes(folder / "out"), "fresh");
}

TEST(SZipHelperFiles, DecompressingWhatIsNotAStreamFailsWithOneLineAndWritesNothing) {
    TempFolder scratch;
    // Noise hardly compresses, so each stream stays near 5000 bytes and cutting it in half ends it
    // in the middle of data. Dropping the last 4 bytes instead keeps all the data and the checksum
    // and removes only the length field of the GZIP trailer.
    std::string gzip = Compressed(scratch, Kind::GZIP, NoiseBytes(5000));
    std::string bzip2 = Compressed(scratch, Kind::BZIP2, NoiseBytes(5000));
    struct Case {
        const char* label;
        Kind kind;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"plain text as GZIP", Kind::GZIP, "this is not compressed"},
        {"empty file as GZIP", Kind::GZIP, ""},
        {"truncated GZIP", Kind::GZIP, gzip.substr(0, gzip.size() / 2)},
        {"GZIP without its trailer", Kind::GZIP, gzip.substr(0, gzip.size() - 4)},
        {"GZIP followed by junk", Kind::GZIP, gzip + "junk"},
        {"BZIP2 read as GZIP", Kind::GZIP, bzip2},
        {"plain text as BZIP2", Kind::BZIP2, "this is not compressed"},
        {"empty file as BZIP2", Kind::BZIP2, ""},
        {"truncated BZIP2", Kind::BZIP2, bzip2.substr(0, bzip2.size() / 2)},
        {"GZIP read as BZIP2", Kind::BZIP2, gzip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        WriteBytes(folder / "bad.bin.zip", c.bytes);
        testsupport::LogCapture log;
        EXPECT_FALSE(SZipHelper::UnZipFile(folder / "bad.bin.zip", folder / "bad.bin", c.kind));
        EXPECT_EQ(log.Count("bad.bin.zip"), 1);
        EXPECT_EQ(log.Lines().size(), 1u);
        // The listing covers the whole folder, so neither a partly written bad.bin nor a leftover
        // temporary file would go unnoticed.
        EXPECT_EQ(FilesBelow(folder.Path()), std::set<std::string>{"bad.bin.zip"});
    }
}

TEST(SZipHelperFiles, AFailedDecompressionLeavesAnExistingTargetAlone) {
    TempFolder folder;
    WriteBytes(folder / "a.bin.zip", "not a stream");
    WriteBytes(folder / "a.bin", "previous content");
    testsupport::LogCapture log;
    EXPECT_FALSE(SZipHelper::UnZipFile(folder / "a.bin.zip", folder / "a.bin", Kind::GZIP));
    // The target must not be opened for writing until the stream has proved good, because opening
    // it would already empty it.
    EXPECT_EQ(ReadBytes(folder / "a.bin"), "previous content");
}

TEST(SZipHelperFiles, FailuresToCompressReturnFalseWithOneLineNamingTheFile) {
    TempFolder folder;
    WriteBytes(folder / "present.bin", "data");
    struct Case {
        const char* label;
        fs::path source;
        fs::path target;
        std::string named;
    };
    // The last field is the text the log line must contain: the source when reading fails, the
    // target when it cannot be created. In the third case the source is fine, so only the missing
    // parent folders can be the cause, and the helper is expected not to create them.
    const std::vector<Case> cases = {
        {"missing source", folder / "missing.bin", folder / "missing.bin.zip", "missing.bin"},
        {"source is a folder", folder.Path(), folder / "folder.zip", folder.Path().string()},
        {"target folder missing", folder / "present.bin", folder / "no" / "such" / "x.zip", "x.zip"},
    };
    for (Kind kind : {Kind::GZIP, Kind::BZIP2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + c.label);
            testsupport::LogCapture log;
            EXPECT_FALSE(SZipHelper::ZipFile(c.source, c.target, kind));
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Count(c.named), 1);
            EXPECT_FALSE(fs::exists(c.target));
        }
    }
    EXPECT_EQ(FilesBelow(folder.Path()), std::set<std::string>{"present.bin"});
}

TEST(SZipHelperFiles, AnUnknownKindIsRefusedRatherThanTakenForBzip2) {
    TempFolder folder;
    WriteBytes(folder / "a.bin", "data");
    testsupport::LogCapture log;
    // The value 7 matches neither enumerator. Code that tests for GZIP and treats the rest as
    // BZIP2 would accept it, so both directions have to check the kind explicitly. In the second
    // call a.bin is no stream either, and the expected message shows that the kind is what gets
    // reported.
    EXPECT_FALSE(SZipHelper::ZipFile(folder / "a.bin", folder / "a.bin.zip", static_cast<Kind>(7)));
    EXPECT_FALSE(SZipHelper::UnZipFile(folder / "a.bin", folder / "b.bin", static_cast<Kind>(7)));
    EXPECT_EQ(log.Count("unknown compression kind 7"), 2);
    EXPECT_EQ(FilesBelow(folder.Path()), std::set<std::string>{"a.bin"});
}

TEST(SZipHelperFiles, DecompressionStopsAtTheOutputLimit) {
    constexpr std::uint64_t kCap = 64 * 1024;
    for (Kind kind : {Kind::GZIP, Kind::BZIP2}) {
        SCOPED_TRACE(KindName(kind));
        TempFolder folder;
        // The limit is inclusive: exactly 65536 bytes of output pass, while the 8 MiB file must be
        // stopped and its partial output removed.
        WriteBytes(folder / "exact.bin.zip", Compressed(folder, kind, std::string(kCap, 'x')));
        WriteBytes(folder / "bomb.bin.zip", Compressed(folder, kind, std::string(8 << 20, '\0')));
        // The lowered cap decides here although it lies below the 32 MiB floor that small inputs
        // otherwise get.
        OutputCapGuard cap(kCap);
        testsupport::LogCapture log;
        EXPECT_TRUE(SZipHelper::UnZipFile(folder / "exact.bin.zip", folder / "exact.bin", kind));
        EXPECT_EQ(fs::file_size(folder / "exact.bin"), kCap);
        EXPECT_FALSE(SZipHelper::UnZipFile(folder / "bomb.bin.zip", folder / "bomb.bin", kind));
        EXPECT_EQ(log.Count("limit of 65536 bytes"), 1);
        EXPECT_EQ(FilesBelow(folder.Path()),
                  (std::set<std::string>{"bomb.bin.zip", "exact.bin", "exact.bin.zip"}));
    }
}

// Concatenated copies of one stream: a file far smaller than what it expands to, made fast.
std::string Repeated(const std::string& stream, int copies) {
    std::string bytes;
    for (int i = 0; i < copies; ++i) bytes += stream;
    return bytes;
}

TEST(SZipHelperFiles, AMegabyteGzipOfZerosStopsAtAHundredTimesItsSizeNotAtTheSizeCap) {
    TempFolder folder;
    // 1000 members of 1 MiB of zeros: about 1 MB that would expand to 1000 MiB.
    const std::string gzip = Repeated(Compressed(folder, Kind::GZIP, std::string(1 << 20, '\0')), 1000);
    // The size bound keeps the test meaningful. A hundred times at most 1.1 MB is under 110
    // million bytes, which is above the 32 MiB floor, so the ratio decides, and far below the
    // 1048576000 bytes the members would expand to, so the limit is certain to be reached.
    ASSERT_LT(gzip.size(), 1100000u);
    WriteBytes(folder / "bomb.bin.zip", gzip);
    testsupport::LogCapture log;
    EXPECT_FALSE(SZipHelper::UnZipFile(folder / "bomb.bin.zip", folder / "bomb.bin", Kind::GZIP));
    EXPECT_EQ(log.Count("limit of " + std::to_string(gzip.size() * 100) + " bytes"), 1)
        << (log.Lines().empty() ? "" : log.Lines().front().text);
    EXPECT_EQ(FilesBelow(folder.Path()), std::set<std::string>{"bomb.bin.zip"});
}

TEST(SZipHelperFiles, ATinyBzip2BombStopsAtTheFloorOf32MiB) {
    TempFolder folder;
    // 16 streams of 40 MiB of zeros: under 800 bytes that would expand to 640 MiB.
    const std::string bzip2 = Repeated(Compressed(folder, Kind::BZIP2, std::string(40 << 20, '\0')), 16);
    // A hundred times 800 bytes is only 80000, so the 32 MiB floor takes over as the limit. The
    // first 40 MiB stream alone already exceeds it.
    ASSERT_LT(bzip2.size(), 800u);
    WriteBytes(folder / "bomb.bin.zip", bzip2);
    testsupport::LogCapture log;
    EXPECT_FALSE(SZipHelper::UnZipFile(folder / "bomb.bin.zip", folder / "bomb.bin", Kind::BZIP2));
    EXPECT_EQ(log.Count("limit of 33554432 bytes"), 1)
        << (log.Lines().empty() ? "" : log.Lines().front().text);
    EXPECT_EQ(FilesBelow(folder.Path()), std::set<std::string>{"bomb.bin.zip"});
}

// ---- folder passes ----

// a.bin with a stale a.bin.zip beside it, a sub-folder, and the kinds the passes leave alone.
void FillSourceFolder(const TempFolder& folder) {
    WriteBytes(folder / "a.bin", AllByteValues(3));
    WriteBytes(folder / "a.bin.zip", "stale");
    WriteBytes(folder / "sub" / "deeper" / "b.bin", "nested");
    WriteBytes(folder / "c.meta", "meta");
    WriteBytes(folder / "config.txt", "list");
}

std::string Restored(const TempFolder& folder, const fs::path& zip, Kind kind) {
    // The output goes beside the test folder, not into it, so checking an archive does not change
    // what FilesBelow reports. The name is derived from the folder's own name.
    fs::path out = folder.Path().parent_path() / (folder.Path().filename().string() + "-restored");
    bool ok = SZipHelper::UnZipFile(zip, out, kind);
    // A failed restore gives a text that no test uses as payload, so the caller's comparison fails
    // with a readable value. Removing a file that was never created is not an error.
    std::string bytes = ok ? ReadBytes(out) : std::string("<not a stream>");
    fs::remove(out);
    return bytes;
}

TEST(SZipHelperFolders, GzipPassCompressesEachFileBesideItselfAndKeepsTheSources) {
    TempFolder folder;
    FillSourceFolder(folder);
    SZipHelper::GZIPCompress(folder.Path());
    // No a.bin.zip.zip appears, so existing archives are not compressed again, and c.meta and
    // config.txt gain no copy.
    EXPECT_EQ(FilesBelow(folder.Path()), (std::set<std::string>{"a.bin", "a.bin.zip", "c.meta", "config.txt",
                                                                "sub/deeper/b.bin", "sub/deeper/b.bin.zip"}));
    // The archive held the word "stale" before the pass, so this shows it was rewritten from a.bin
    // and not skipped because it existed.
    EXPECT_EQ(Restored(folder, folder / "a.bin.zip", Kind::GZIP), AllByteValues(3));
    EXPECT_EQ(Restored(folder, folder / "sub/deeper/b.bin.zip", Kind::GZIP), "nested");
}

TEST(SZipHelperFolders, Bzip2PassReplacesEachFileByItsCompressedCopy) {
    TempFolder folder;
    FillSourceFolder(folder);
    SZipHelper::BZIP2Compress(folder.Path());
    EXPECT_EQ(FilesBelow(folder.Path()),
              (std::set<std::string>{"a.bin.zip", "c.meta", "config.txt", "sub/deeper/b.bin.zip"}));
    // The sources are gone by now, so the archives hold the only copy and must restore completely.
    EXPECT_EQ(Restored(folder, folder / "a.bin.zip", Kind::BZIP2), AllByteValues(3));
    EXPECT_EQ(Restored(folder, folder / "sub/deeper/b.bin.zip", Kind::BZIP2), "nested");
}

TEST(SZipHelperFolders, UncompressPassesRestoreEachFileAndRemoveTheArchive) {
    for (Kind kind : {Kind::GZIP, Kind::BZIP2}) {
        SCOPED_TRACE(KindName(kind));
        TempFolder folder;
        WriteBytes(folder / "a.bin.zip", Compressed(folder, kind, "top"));
        WriteBytes(folder / "sub" / "b.bin.zip", Compressed(folder, kind, "nested"));
        WriteBytes(folder / "notes.txt", "untouched");
        if (kind == Kind::GZIP)
            SZipHelper::UnGZIPCompress(folder.Path());
        else
            SZipHelper::UnBZIP2Compress(folder.Path());
        // Nothing in a .zip name tells the two formats apart; the caller picks the pass that
        // matches. A file without that suffix stays as it is.
        EXPECT_EQ(FilesBelow(folder.Path()), (std::set<std::string>{"a.bin", "notes.txt", "sub/b.bin"}));
        EXPECT_EQ(ReadBytes(folder / "a.bin"), "top");
        EXPECT_EQ(ReadBytes(folder / "sub" / "b.bin"), "nested");
    }
}

TEST(SZipHelperFolders, AFileThatFailsToDecompressKeepsItsArchive) {
    TempFolder folder;
    WriteBytes(folder / "good.bin.zip", Compressed(folder, Kind::GZIP, "good"));
    WriteBytes(folder / "bad.bin.zip", "not a stream");
    WriteBytes(folder / "bomb.bin.zip", Compressed(folder, Kind::GZIP, std::string(1 << 20, '\0')));
    // A cap of 1024 bytes lets the 4 bytes of good.bin through and stops the megabyte in bomb.bin.
    // The two bad files therefore fail for different reasons, one for its format and one for its
    // size.
    OutputCapGuard cap(1024);
    testsupport::LogCapture log;
    SZipHelper::UnGZIPCompress(folder.Path());
    // An archive may be deleted only after its file has been restored, otherwise a failure would
    // lose the data. That good.bin is there shows that failures do not end the pass, whatever
    // order the files are visited in.
    EXPECT_EQ(FilesBelow(folder.Path()), (std::set<std::string>{"bad.bin.zip", "bomb.bin.zip", "good.bin"}));
    EXPECT_EQ(log.Count("bad.bin.zip"), 1);
    EXPECT_EQ(log.Count("bomb.bin.zip"), 1);
}

TEST(SZipHelperFolders, AFileNamedOnlyZipHasNoNameToRestoreAndStays) {
    TempFolder folder;
    // The content is a valid stream, so the name is the only possible cause: taking ".zip" off
    // leaves nothing to call the restored file.
    WriteBytes(folder / ".zip", Compressed(folder, Kind::GZIP, "nameless"));
    testsupport::LogCapture log;
    SZipHelper::UnGZIPCompress(folder.Path());
    EXPECT_EQ(FilesBelow(folder.Path()), std::set<std::string>{".zip"});
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(SZipHelperFolders, PassesOverAMissingFolderLogOneLineAndDoNothing) {
    TempFolder folder;
    fs::path missing = folder / "missing";
    using Pass = void (*)(const fs::path&);
    for (Pass pass : {&SZipHelper::GZIPCompress, &SZipHelper::BZIP2Compress, &SZipHelper::UnGZIPCompress,
                      &SZipHelper::UnBZIP2Compress}) {
        testsupport::LogCapture log;
        // A missing folder must not throw here, unlike in ZipFiles, which raises a runtime_error
        // for it.
        pass(missing);
        EXPECT_EQ(log.Count(missing.string()), 1);
    }
    EXPECT_TRUE(FilesBelow(folder.Path()).empty());
}

// ---- ZIP archives ----

void FillPictureFolder(const TempFolder& folder) {
    // The picture with noise and the one with a single repeated letter cover poorly and highly
    // compressible data. The text file has .jpg in the middle of its name, so matching must look
    // at the final extension. Tests that compare a.jpg have to call NoiseBytes with the same two
    // arguments.
    WriteBytes(folder / "pics" / "a.jpg", NoiseBytes(3000, 1));
    WriteBytes(folder / "pics" / "sub" / "b.jpg", std::string(5000, 'b'));
    WriteBytes(folder / "pics" / "c.png", "not a jpg");
    WriteBytes(folder / "pics" / "d.jpg.txt", "not a jpg either");
}

// Keeps the order of the central directory, so comparing with a vector checks the order of the
// entries as well as their names.
std::vector<std::string> EntryNames(const ZipDirectory& directory) {
    std::vector<std::string> names;
    for (const CentralRecord& record : directory.entries) names.push_back(record.name);
    return names;
}

TEST(SZipHelperZip, ArchivesHoldOnlyPicturesNamedByTheirFileName) {
    TempFolder folder;
    FillPictureFolder(folder);
    SZipHelper::ZipFiles(folder / "pics", folder / "pics.zip", 9, "", "");
    ZipDirectory directory = ReadZipDirectory(ReadBytes(folder / "pics.zip"));
    // The second picture lies in pics/sub but is stored without that folder. This flattening is
    // why two pictures with the same file name in different folders cannot share an archive.
    EXPECT_EQ(EntryNames(directory), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    for (const CentralRecord& record : directory.entries) {
        EXPECT_EQ(record.flags & 1u, 0u) << record.name << " must not be encrypted without a password";
        EXPECT_EQ(record.method, 8u) << record.name << " is deflated";
    }
    EXPECT_EQ(directory.comment, "");

    // Appending an empty part ends the path with a separator, which makes "out" the folder to
    // extract into. Without it "out" would count as a file name, and the entries would land in its
    // parent.
    SZipHelper::UnZipFiles(folder / "pics.zip", folder / "out" / "", "");
    EXPECT_EQ(ReadBytes(folder / "out" / "a.jpg"), NoiseBytes(3000, 1));
    EXPECT_EQ(ReadBytes(folder / "out" / "b.jpg"), std::string(5000, 'b'));
}

TEST(SZipHelperZip, APasswordEncryptsEveryEntryAndTheCommentIsKept) {
    TempFolder folder;
    FillPictureFolder(folder);
    SZipHelper::ZipFiles(folder / "pics", folder / "pics.zip", 5, "s3cret", "made by the build");
    ZipDirectory directory = ReadZipDirectory(ReadBytes(folder / "pics.zip"));
    // Without this assertion an archive with no entries would pass the loop below unchecked.
    ASSERT_EQ(directory.entries.size(), 2u);
    for (const CentralRecord& record : directory.entries) EXPECT_EQ(record.flags & 1u, 1u) << record.name;
    EXPECT_EQ(directory.comment, "made by the build");

    SZipHelper::UnZipFiles(folder / "pics.zip", folder / "out" / "", "s3cret");
    EXPECT_EQ(ReadBytes(folder / "out" / "a.jpg"), NoiseBytes(3000, 1));
    EXPECT_EQ(ReadBytes(folder / "out" / "b.jpg"), std::string(5000, 'b'));
}

TEST(SZipHelperZip, AWrongOrMissingPasswordThrowsAndWritesNothing) {
    TempFolder folder;
    FillPictureFolder(folder);
    SZipHelper::ZipFiles(folder / "pics", folder / "pics.zip", 0, "s3cret", "");
    // Besides a quite different password, the list holds one that lacks only the last letter and
    // the empty one, which stands for no password given.
    for (const char* password : {"wrong", "s3cre", ""}) {
        SCOPED_TRACE(std::string("password \"") + password + "\"");
        EXPECT_THROW(SZipHelper::UnZipFiles(folder / "pics.zip", folder / "out" / "", password),
                     std::runtime_error);
        EXPECT_FALSE(fs::exists(folder / "out" / "a.jpg"));
        EXPECT_FALSE(fs::exists(folder / "out" / "b.jpg"));
        // The output folder may exist by the time the password turns out wrong; only files in it
        // count as a failure.
        if (fs::exists(folder / "out")) {
            EXPECT_TRUE(FilesBelow(folder / "out").empty());
        }
    }
}

TEST(SZipHelperZip, AFolderWithoutPicturesGivesAnEmptyArchiveWithItsComment) {
    TempFolder folder;
    WriteBytes(folder / "pics" / "c.png", "png");
    WriteBytes(folder / "pics.zip", std::string(4000, 'x'));  // an older, longer file is replaced
    SZipHelper::ZipFiles(folder / "pics", folder / "pics.zip", 0, "pw", "nothing here");
    std::string bytes = ReadBytes(folder / "pics.zip");
    // An archive without entries is just the end record, 22 bytes plus the comment, and "nothing
    // here" has 12 characters. The exact size also proves that none of the 4000 older bytes
    // remain.
    EXPECT_EQ(bytes.size(), 22u + 12u);
    ZipDirectory directory = ReadZipDirectory(bytes);
    EXPECT_TRUE(directory.entries.empty());
    EXPECT_EQ(directory.comment, "nothing here");
    SZipHelper::UnZipFiles(folder / "pics.zip", folder / "out" / "", "pw");
    // With no entries to write, not even the target folder is created.
    EXPECT_FALSE(fs::exists(folder / "out"));
}

TEST(SZipHelperZip, AnExistingFileIsReplacedNotAddedTo) {
    TempFolder folder;
    FillPictureFolder(folder);
    SZipHelper::ZipFiles(folder / "pics", folder / "pics.zip", 0, "", "");
    // An archive that was updated in place would still list a.jpg after the second call.
    fs::remove(folder / "pics" / "a.jpg");
    SZipHelper::ZipFiles(folder / "pics", folder / "pics.zip", 0, "", "");
    EXPECT_EQ(EntryNames(ReadZipDirectory(ReadBytes(folder / "pics.zip"))),
              std::vector<std::string>{"b.jpg"});
}

TEST(SZipHelperZip, BadArgumentsThrowAndLeaveNoArchive) {
    TempFolder folder;
    FillPictureFolder(folder);
    // Stored without its folder this picture is also called a.jpg, so the first call below has two
    // entries of one name.
    WriteBytes(folder / "pics" / "other" / "a.jpg", "same name as pics/a.jpg");
    EXPECT_THROW(SZipHelper::ZipFiles(folder / "pics", folder / "dup.zip", 0, "", ""), std::runtime_error);
    // The clashing names are still in the folder, and they alone would give a runtime_error.
    // Getting invalid_argument shows that the level is checked before the names; valid levels run
    // from 0 to 9.
    EXPECT_THROW(SZipHelper::ZipFiles(folder / "pics", folder / "level.zip", 10, "", ""),
                 std::invalid_argument);
    EXPECT_THROW(SZipHelper::ZipFiles(folder / "pics", folder / "level.zip", -1, "", ""),
                 std::invalid_argument);
    EXPECT_THROW(SZipHelper::ZipFiles(folder / "missing", folder / "missing.zip", 0, "", ""),
                 std::runtime_error);
    // A ZIP file stores the comment's length in 16 bits, so 65535 is the most it can hold.
    EXPECT_THROW(SZipHelper::ZipFiles(folder / "pics", folder / "long.zip", 0, "", std::string(70000, 'c')),
                 std::invalid_argument);
    for (const char* name : {"dup.zip", "level.zip", "missing.zip", "long.zip"})
        EXPECT_FALSE(fs::exists(folder / name));
}

TEST(SZipHelperZip, UnreadableArchivesThrow) {
    TempFolder folder;
    WriteBytes(folder / "text.zip", "this is not an archive at all, just some words");
    EXPECT_THROW(SZipHelper::UnZipFiles(folder / "missing.zip", folder / "out" / "", ""), std::runtime_error);
    // At 46 bytes the text is longer than the 22-byte end record, so it cannot be refused for its
    // length alone.
    EXPECT_THROW(SZipHelper::UnZipFiles(folder / "text.zip", folder / "out" / "", ""), std::runtime_error);
    EXPECT_FALSE(fs::exists(folder / "out"));
}

TEST(SZipHelperZip, EntriesLandBelowTheFolderPartOfTheTargetWithDotsInFoldersAsDollars) {
    TempFolder folder;
    WriteBytes(folder / "update.zip", BuildStoredZip({
                                          {"root.jpg", "r", {}},
                                          {"Android/v1.2/pack.bundle", "p", {}},
                                          {"empty/", "", {}},
                                          {"a\\b.c\\d.bin", "d", {}},
                                      }));
    // The last part of the target, "ignored", is a file name to the folder-part rule.
    SZipHelper::UnZipFiles(folder / "update.zip", folder / "out" / "ignored", "");
    // Dots become dollars in folder names only: v1.2 turns into v1$2 and b.c into b$c, while
    // pack.bundle and d.bin keep theirs. Backslashes count as separators. FilesBelow leaves out
    // folders, so the empty one needs its own check.
    EXPECT_EQ(FilesBelow(folder / "out"),
              (std::set<std::string>{"Android/v1$2/pack.bundle", "a/b$c/d.bin", "root.jpg"}));
    EXPECT_TRUE(fs::is_directory(folder / "out" / "empty"));
    EXPECT_EQ(ReadBytes(folder / "out" / "Android" / "v1$2" / "pack.bundle"), "p");
}

TEST(SZipHelperZip, EntriesThatWouldLeaveTheTargetAreRefusedOneLineEach) {
    TempFolder folder;
    fs::path outside = folder / "outside";
    fs::create_directories(outside);
    fs::create_directories(folder / "out");
    // The name "link/x" looks harmless as text and leaves the target only through this link, so
    // the check has to consult the file system too.
    fs::create_directory_symlink(outside, folder / "out" / "link");
    // The entry "a/../b" would end up inside the target but is refused as well: any ".." part is
    // enough. Drive names are refused with or without a slash after the colon.
    const std::vector<std::string> hostile = {
        "../x", "a/../../x", "a/../b", (outside / "abs").string(), "..\\x", "C:/x", "C:x", "link/x",
    };
    for (const std::string& name : hostile) {
        SCOPED_TRACE(name);
        // The good entry comes second, so finding it on disk shows that a refusal skips one entry
        // and does not stop the extraction.
        WriteBytes(folder / "hostile.zip", BuildStoredZip({{name, "evil", {}}, {"ok.jpg", "fine", {}}}));
        testsupport::LogCapture log;
        SZipHelper::UnZipFiles(folder / "hostile.zip", folder / "out" / "", "");
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count("refused entry \"" + name + "\""), 1);
        EXPECT_EQ(ReadBytes(folder / "out" / "ok.jpg"), "fine");
        // The listing starts at the test folder and not at "out", so a file written to "outside"
        // or beside the target would show up.
        EXPECT_EQ(FilesBelow(folder.Path()),
                  (std::set<std::string>{"hostile.zip", "out/link", "out/ok.jpg"}));
        // Without this a later round could find the ok.jpg of an earlier one and pass although
        // nothing was extracted.
        fs::remove(folder / "out" / "ok.jpg");
    }
}

TEST(SZipHelperZip, EntriesDeclaringMoreThanTheLimitAreRefused) {
    TempFolder folder;
    OutputCapGuard cap(64 * 1024);
    // The 64 KiB are shared by the whole archive. The first entry takes 40 KiB and leaves 24, so
    // the second one, declaring 40, is refused. The third holds 4 bytes but declares 2147483647,
    // and the declared size counts. Refused entries use up nothing, so the single byte of
    // small.bin still fits.
    WriteBytes(folder / "big.zip", BuildStoredZip({
                                       {"first.bin", std::string(40 * 1024, 'a'), {}},
                                       {"second.bin", std::string(40 * 1024, 'b'), {}},  // over what is left
                                       {"huge.bin", "tiny", 0x7fffffffu},
                                       {"small.bin", "s", {}},
                                   }));
    testsupport::LogCapture log;
    SZipHelper::UnZipFiles(folder / "big.zip", folder / "out" / "", "");
    EXPECT_EQ(log.Count("refused entry"), 2);
    EXPECT_EQ(log.Count("\"second.bin\""), 1);
    EXPECT_EQ(log.Count("\"huge.bin\""), 1);
    EXPECT_EQ(FilesBelow(folder / "out"), (std::set<std::string>{"first.bin", "small.bin"}));
}

TEST(SZipHelperZip, AnArchiveMayExpandToAHundredTimesItsSizeAboveTheFloorOf32MiB) {
    TempFolder folder;
    // 40 MiB of zeros deflate to about 40 KB: far past a hundred times the archive.
    const std::string archive = BuildStoredZip({
        {"zeros.bin", std::string(40 << 20, '\0'), {}, 0, 0, true},
        {"small.bin", "s", {}},
    });
    // An archive under 100000 bytes gets less than 10 million from the hundredfold rule, so the
    // floor of 33554432 applies. The 41943040 bytes that zeros.bin declares exceed even that.
    ASSERT_LT(archive.size(), 100000u);
    WriteBytes(folder / "bomb.zip", archive);
    testsupport::LogCapture log;
    SZipHelper::UnZipFiles(folder / "bomb.zip", folder / "out" / "", "");
    EXPECT_EQ(log.Count("refused entry \"zeros.bin\""), 1);
    EXPECT_EQ(log.Count("over the limit of 33554432"), 1);
    EXPECT_EQ(FilesBelow(folder / "out"), std::set<std::string>{"small.bin"});
}

TEST(SZipHelperZip, AnArchiveOfMoreThanTenThousandEntriesIsRefusedBeforeAnythingIsWritten) {
    TempFolder folder;
    std::vector<StoredEntry> entries;
    // One entry more than allowed, and all of them empty, so the count alone can be the reason and
    // not the size.
    for (int i = 0; i < 10001; ++i) entries.push_back({"f/" + std::to_string(i), "", {}});
    WriteBytes(folder / "flood.zip", BuildStoredZip(entries));
    // EXPECT_THROW cannot look at the text, so the message is caught by hand. If nothing is thrown
    // it stays empty and the search below fails.
    std::string message;
    try {
        SZipHelper::UnZipFiles(folder / "flood.zip", folder / "out" / "", "");
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    EXPECT_NE(message.find("holds 10001 entries, more than the 10000 allowed"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(folder / "out"));
}

TEST(SZipHelperZip, TwoEntriesForOneFileRefuseTheArchiveBeforeAnythingIsWritten) {
    // Each pair differs as text but leads to one path once separators, folder dots, doubled
    // slashes and letter case are evened out. Clashes of case are refused on every platform, so an
    // archive does not unpack in one place and fail in another.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"a.jpg", "a.jpg"},
        {"d/a.jpg", "d\\a.jpg"},
        {"v1.2/a.jpg", "v1$2/a.jpg"},  // folder dots are written as "$"
        {"d//a.jpg", "d/a.jpg"},
        {"Icon.jpg", "icon.jpg"},  // one file where letter case is not told apart
        {"d/", "D/"},
        {"d", "d/"},  // a file and a folder of one name
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(first + " and " + second);
        TempFolder folder;
        // An entry without a clash comes first. If duplicates were noticed only while writing,
        // before.jpg would already be on disk and the check for a missing "out" would fail.
        WriteBytes(folder / "twice.zip",
                   BuildStoredZip({{"before.jpg", "b", {}}, {first, "one", {}}, {second, "two", {}}}));
        std::string message;
        try {
            SZipHelper::UnZipFiles(folder / "twice.zip", folder / "out" / "", "");
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        EXPECT_NE(message.find("two entries for one file: \"" + first + "\" and \"" + second + "\""),
                  std::string::npos)
            << message;
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
}

TEST(SZipHelperZip, EntriesInMethodsTheReaderDoesNotKnowThrowAndLeaveNoFile) {
    struct Case {
        StoredEntry entry;
        std::string cause;
    };
    // The last two numbers are the entry's method and its flags. 0x41 sets bit 0, which marks the
    // entry as encrypted, together with bit 6.
    const std::vector<Case> cases = {
        {{"odd.bin", "data", {}, 98, 0}, "unknown compression method"},
        {{"odd.bin", "data", {}, 0, 0x41}, "unknown encryption method"},  // the strong-encryption flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        TempFolder folder;
        WriteBytes(folder / "odd.zip", BuildStoredZip({c.entry}));
        std::string message;
        try {
            // A password is supplied so that its absence cannot be the reason for the encrypted
            // entry's failure.
            SZipHelper::UnZipFiles(folder / "odd.zip", folder / "out" / "", "pw");
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
        EXPECT_TRUE(FilesBelow(folder / "out").empty());
    }
}

TEST(SZipHelperZip, AnEntryThatProducesMoreThanItDeclaresThrowsAndLeavesNoFile) {
    TempFolder folder;
    OutputCapGuard cap(64 * 1024);
    // The declared 10 bytes pass the check made before extraction, while the data runs to 102400.
    // The real output therefore has to be counted during writing as well, and this mismatch throws
    // where an entry that declares too much is only skipped.
    WriteBytes(folder / "liar.zip", BuildStoredZip({{"liar.bin", std::string(100 * 1024, 'x'), 10u}}));
    EXPECT_THROW(SZipHelper::UnZipFiles(folder / "liar.zip", folder / "out" / "", ""), std::runtime_error);
    EXPECT_TRUE(FilesBelow(folder / "out").empty());
}

}  // namespace
