/*
 * Pins down a file whose writes stay away from their target until Commit. The tests run in a
 * TempFolder and compare both the target's bytes and the folder's full listing, so a leftover
 * temporary fails them just as wrong content does.
 */
#include "framework/resources/StagedFile.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"

namespace {

using namespace archivetest;
using NembraEngine::StagedFile;

TEST(StagedFile, CommittingReplacesTheTargetAndLeavesNoTemporary) {
    TempFolder folder;
    WriteBytes(folder / "target.bin", "old");
    {
        StagedFile file(folder / "target.bin");
        file.Write("new ", 4);
        file.Write("bytes", 5);
        EXPECT_EQ(ReadBytes(folder / "target.bin"), "old") << "the target changes only on commit";
        file.Commit();
    }
    EXPECT_EQ(ReadBytes(folder / "target.bin"), "new bytes");
    EXPECT_EQ(FilesBelow(folder.Path()), std::set<std::string>{"target.bin"});
}

TEST(StagedFile, DroppingItUncommittedKeepsTheTargetAndRemovesTheTemporary) {
    TempFolder folder;
    WriteBytes(folder / "target.bin", "old");
    {
        StagedFile file(folder / "target.bin");
        file.Write("partial", 7);
    }
    { StagedFile untouched(folder / "fresh.bin"); }
    EXPECT_EQ(ReadBytes(folder / "target.bin"), "old");
    // fresh.bin is missing from the expected set too: an object dropped with no write and no
    // commit must not create its target.
    EXPECT_EQ(FilesBelow(folder.Path()), std::set<std::string>{"target.bin"});
}

TEST(StagedFile, ATargetItCannotPlaceThrows) {
    TempFolder folder;
    fs::create_directories(folder / "dir");
    EXPECT_THROW(StagedFile(folder / "missing" / "x.bin"), std::runtime_error);
    EXPECT_THROW(StagedFile(folder / "dir" / ""), std::runtime_error);
    {
        // An existing folder as target passes the constructor and fails only at Commit. The inner
        // scope ends the object before the listing below, which must find no temporary.
        StagedFile overFolder(folder / "dir");
        EXPECT_THROW(overFolder.Commit(), std::runtime_error);
    }
    EXPECT_TRUE(fs::is_directory(folder / "dir"));
    EXPECT_EQ(FilesBelow(folder.Path()), std::set<std::string>{});
}

}  // namespace
