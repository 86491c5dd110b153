/*
 * Checks the archiver wrapper on a platform where no archiver is found, so the subject is its
 * refusals: which message each operation raises, that it comes before the arguments are looked at,
 * and that the files stay as they were. MessageOf turns a thrown error into text, and FilesBelow
 * compares the folder's content afterwards.
 */
#include "framework/resources/SWinRarHelper.h"

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace archivetest;
using NembraEngine::SWinRarHelper;

// The tests compare whole messages, so both texts must match the helper's wording exactly. This
// one belongs to CompressRar, UnCompressRar and UnCompress, the next one to CompressFilesToRar and
// CompressFileToRar.
const std::string kNotInstalled = "请确认服务器上已安装WinRar应用！";
const std::string kNotInstalledForFiles =
    "Not setuping the winRar, you can Compress.make sure setuped winRar.";

std::string MessageOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    // This text equals neither message, so an operation that raises nothing fails the comparison.
    // Exceptions of another type are not caught and fail the test by themselves.
    return "<no invalid_argument>";
}

TEST(SWinRarHelper, ThisPlatformHasNoArchiver) {
    EXPECT_FALSE(SWinRarHelper::ExistSetupWinRar());
    EXPECT_EQ(SWinRarHelper::WinRarPath(), "");
}

TEST(SWinRarHelper, EveryOperationRaisesItsNotInstalledErrorBeforeAnyOtherCheck) {
    TempFolder folder;
    WriteBytes(folder / "in" / "a.bin", "a");
    WriteBytes(folder / "in" / "b.rar", "b");
    struct Case {
        const char* label;
        std::function<void()> operation;
        std::string message;
    };
    // The missing folder and the empty list would be errors or no-ops of their own, so getting the
    // not-installed message for them shows which check runs first.
    const std::vector<Case> cases = {
        {"CompressRar, existing folder",
         [&] { SWinRarHelper::CompressRar(folder / "in", folder / "rar", "out.rar"); }, kNotInstalled},
        {"CompressRar, missing folder",
         [&] { SWinRarHelper::CompressRar(folder / "missing", folder / "rar", "out.rar"); }, kNotInstalled},
        {"UnCompressRar", [&] { SWinRarHelper::UnCompressRar(folder / "in" / "b.rar", folder / "unpacked"); },
         kNotInstalled},
        {"CompressFilesToRar, one file",
         [&] {
             SWinRarHelper::CompressFilesToRar({(folder / "in" / "a.bin").string()}, folder / "save",
                                               "a.rar");
         },
         kNotInstalledForFiles},
        {"CompressFilesToRar, empty list",
         [&] { SWinRarHelper::CompressFilesToRar({}, folder / "save", "a.rar"); }, kNotInstalledForFiles},
        {"CompressFileToRar", [&] { SWinRarHelper::CompressFileToRar(folder / "in"); },
         kNotInstalledForFiles},
        {"UnCompress", [&] { SWinRarHelper::UnCompress(folder / "in"); }, kNotInstalled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::LogCapture log;
        EXPECT_EQ(MessageOf(c.operation), c.message);
    }
    // Nothing was created, and no source was deleted.
    EXPECT_EQ(FilesBelow(folder.Path()), (std::set<std::string>{"in/a.bin", "in/b.rar"}));
}

TEST(SWinRarHelper, CompressRarLogsItsInputFolderFirst) {
    TempFolder folder;
    testsupport::LogCapture log;
    EXPECT_EQ(MessageOf([&] { SWinRarHelper::CompressRar(folder / "src", folder / "rar", "out.rar"); }),
              kNotInstalled);
    // The call throws, yet one line is there, so the input folder is logged before the archiver is
    // looked for.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].channel, host::LogChannel::Plain);
    EXPECT_EQ(log.Count("[Info] intputPath: " + (folder / "src").string()), 1);
}

TEST(SWinRarHelper, FolderPassesWithNothingToDoRaiseNothing) {
    TempFolder folder;
    // None of these three gives the compress pass any work, so it never needs the archiver and has
    // no reason to throw.
    WriteBytes(folder / "only.meta", "m");
    WriteBytes(folder / "done.rar.meta", "m");
    WriteBytes(folder / "already.rar", "r");
    EXPECT_NO_THROW(SWinRarHelper::CompressFileToRar(folder.Path()));
    // The .rar file has to go before the next pass: UnCompress would find work in it and raise the
    // not-installed error, as it does for b.rar in the table above.
    fs::remove(folder / "already.rar");
    EXPECT_NO_THROW(SWinRarHelper::UnCompress(folder.Path()));
    EXPECT_EQ(FilesBelow(folder.Path()), (std::set<std::string>{"done.rar.meta", "only.meta"}));
}

}  // namespace
