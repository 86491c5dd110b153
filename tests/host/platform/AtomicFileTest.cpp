/*
 * Checks that a write through AtomicFile leaves either the whole old content or the whole new one,
 * that its temporary files get cleared, and that reads are bounded by a size limit. A temporary
 * file sits next to its target and carries the target's name, the writer's process id and a
 * number, which is how leftovers are told from writes in progress. Forked children supply what the
 * test process cannot do to itself: run under a file size limit, be a dead writer, or be killed in
 * the middle of a write. Listing the folder afterwards shows whether anything was left behind.
 */
#include "host/platform/AtomicFile.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "tests/host/platform/TempFolder.h"

namespace {

using host::AtomicFile;
using platformtest::ReadAll;
using platformtest::TempFolder;

TEST(AtomicFile, CreatesThenReplacesContentAndLeavesNoTemporaryFiles) {
    TempFolder dir;
    const auto target = dir / "HoleData.txt";
    std::string error;

    ASSERT_TRUE(AtomicFile::Write(target, "first content, longer than the second", &error)) << error;
    EXPECT_EQ(ReadAll(target), "first content, longer than the second");

    ASSERT_TRUE(AtomicFile::Write(target, "second", &error)) << error;
    EXPECT_EQ(ReadAll(target), "second");  // no tail of the longer old content

    ASSERT_TRUE(AtomicFile::Write(target, "", &error)) << error;
    EXPECT_EQ(ReadAll(target), "");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"HoleData.txt"});
}

TEST(AtomicFile, KeepsBinaryContentByteForByte) {
    TempFolder dir;
    std::string bytes;
    // Three runs of all 256 byte values, including zero and both line end characters, so a stop at
    // a zero byte or a newline conversion would show.
    for (int i = 0; i < 3 * 256; ++i) bytes += static_cast<char>(i % 256);
    ASSERT_TRUE(AtomicFile::Write(dir / "blob", bytes));
    EXPECT_EQ(ReadAll(dir / "blob"), bytes);
}

TEST(AtomicFile, IntoAMissingFolderFailsWithoutCreatingAnything) {
    TempFolder dir;
    testsupport::LogCapture log;
    const auto target = dir / "missing" / "deeper" / "prefs.json";
    std::string error;

    EXPECT_FALSE(AtomicFile::Write(target, "content", &error));
    // The message has to name the file that could not be written.
    EXPECT_NE(error.find("prefs.json"), std::string::npos) << error;
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_EQ(log.Count("[platform]"), 1);
}

TEST(AtomicFile, OverAFolderFailsAndLeavesTheFolderAlone) {
    TempFolder dir;
    testsupport::LogCapture log;
    std::filesystem::create_directory(dir / "taken");
    std::string error;

    EXPECT_FALSE(AtomicFile::Write(dir / "taken", "content", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    // The temporary file must be gone as well, although the write could not be completed.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"taken"});
}

TEST(AtomicFile, AFailedWriteLeavesTheOldContentAndNoTemporaryFile) {
    TempFolder dir;
    const auto target = dir / "HoleData.txt";
    ASSERT_TRUE(AtomicFile::Write(target, "old"));

    // A file size limit makes the write itself fail; the child keeps the limit away from this process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit, so it runs no destructors of the objects it copied from
    // the parent and does not go on with the remaining tests.
    if (child == 0) {
        // By default this signal kills a process that exceeds the limit; ignored, the write call
        // fails with an error instead, which is the case wanted here.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        // A status of its own, so a limit that could not be set is not mistaken for a write that
        // wrongly succeeded, which gives 1.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        testsupport::LogCapture quiet;
        std::string error;
        // 65536 bytes against a limit of 4096, so the content cannot fit.
        bool written = AtomicFile::Write(target, std::string(64 * 1024, 'n'), &error);
        ::_exit(!written && !error.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status below means something only if the child exited by itself and was not killed
    // by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not report its failure";
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"HoleData.txt"});
}

TEST(AtomicFile, OnlyNamesOfItsOwnPatternCountAsTemporary) {
    const std::filesystem::path target = "/data/prefs.json";
    EXPECT_TRUE(AtomicFile::IsTemporaryFor(target, ".prefs.json.tmp-123-0"));
    EXPECT_TRUE(AtomicFile::IsTemporaryFor(target, ".prefs.json.tmp-9-42"));
    // Rejected in turn: the live file, missing numbers, a negative or zero process id, letters
    // among the digits, a third number, another target's file and a set-aside copy with a date.
    for (const char* name :
         {"prefs.json", ".prefs.json.tmp-", ".prefs.json.tmp-123", ".prefs.json.tmp-123-",
          ".prefs.json.tmp--1-0", ".prefs.json.tmp-0-0", ".prefs.json.tmp-12x-0", ".prefs.json.tmp-1-2-3",
          ".HoleData.txt.tmp-123-0", "prefs.json.bad-20240101-000000"}) {
        EXPECT_FALSE(AtomicFile::IsTemporaryFor(target, name)) << name;
    }
}

TEST(AtomicFile, ClearsTemporaryFilesOfDeadWritersButNotOfLiveOnes) {
    TempFolder dir;
    const auto target = dir / "prefs.json";
    // A child that exits at once gives a pid that is certainly dead once reaped.
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    // Until it is waited for, an exited child still holds its process id and would look alive.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);

    const std::string deadTemp = ".prefs.json.tmp-" + std::to_string(dead) + "-0";
    // The parent process is a writer that is alive for the whole test and is not this process.
    const std::string liveTemp = ".prefs.json.tmp-" + std::to_string(::getppid()) + "-0";
    const std::string otherFile = ".HoleData.txt.tmp-" + std::to_string(dead) + "-0";
    for (const auto& name : {deadTemp, liveTemp, otherFile}) platformtest::WriteRaw(dir / name, "partial");

    // No separate cleanup call is made: the write itself clears leftovers of its own target.
    ASSERT_TRUE(AtomicFile::Write(target, "{}"));
    auto entries = dir.Entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), deadTemp), 0);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), liveTemp), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), otherFile), 1);  // another target's business
}

TEST(AtomicFile, StaleTemporariesAreRemovedBeforeTheFirstWriteAndNothingElse) {
    TempFolder dir;
    const auto target = dir / "HoleData.txt";
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string prefix = ".HoleData.txt.tmp-";
    const std::string live = std::to_string(::getppid());

    // Stale: a dead writer's, one with this process's id (an earlier process had it, as this one
    // has written nothing yet), and a live process's that is far older than any write takes.
    const std::vector<std::string> stale = {prefix + std::to_string(dead) + "-3",
                                            prefix + std::to_string(::getpid()) + "-0", prefix + live + "-7"};
    // Kept: a write that may be in flight, other patterns, other targets, the live file.
    const std::vector<std::string> kept = {
        prefix + live + "-8",   prefix + "12x-0",
        "HoleData.txt.tmp-5-1", ".prefs.json.tmp-" + std::to_string(dead) + "-1",
        "HoleData.txt",         "HoleData.txt.bad-20240101-000000"};
    for (const auto& name : stale) platformtest::WriteRaw(dir / name, "partial");
    for (const auto& name : kept) platformtest::WriteRaw(dir / name, "keep");
    // The -7 and -8 files carry the same live process id, so age alone decides that the first goes
    // and the second stays.
    std::filesystem::last_write_time(dir / stale[2],
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    // A folder of that name is nobody's temporary file.
    const std::string folder = prefix + std::to_string(dead) + "-9";
    std::filesystem::create_directory(dir / folder);

    // Three files are counted; the folder matches the name pattern but is neither removed nor
    // counted.
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(target), 3);

    std::vector<std::string> expected = kept;
    expected.push_back(folder);
    // The lists are compared position by position, so the expected names need a fixed order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected);
    EXPECT_EQ(ReadAll(target), "keep");
}

TEST(AtomicFile, ReadAnswersTheWholeFileOrSaysWhyNot) {
    TempFolder dir;
    using Status = AtomicFile::ReadResult::Status;
    platformtest::WriteRaw(dir / "small", "abc");
    std::filesystem::create_directory(dir / "folder");

    // The limit is inclusive: three bytes pass with a limit of 3, and with 2 they are refused
    // while the real size is still reported.
    AtomicFile::ReadResult ok = AtomicFile::Read(dir / "small", 3);
    EXPECT_EQ(ok.status, Status::Ok);
    EXPECT_EQ(ok.content, "abc");

    AtomicFile::ReadResult big = AtomicFile::Read(dir / "small", 2);
    EXPECT_EQ(big.status, Status::TooLarge);
    EXPECT_EQ(big.size, 3u);
    EXPECT_TRUE(big.content.empty());

    EXPECT_EQ(AtomicFile::Read(dir / "none", 10).status, Status::Missing);
    // A path that goes through a regular file fails differently in the system than an absent name,
    // yet counts as missing too.
    EXPECT_EQ(AtomicFile::Read(dir / "small" / "below", 10).status, Status::Missing);

    AtomicFile::ReadResult folder = AtomicFile::Read(dir / "folder", 10);
    EXPECT_EQ(folder.status, Status::Failed);
    EXPECT_FALSE(folder.error.empty());

    // A file whose size says nothing (as /proc's) is still cut at the limit while reading.
    AtomicFile::ReadResult proc = AtomicFile::Read("/proc/self/status", 16);
    EXPECT_EQ(proc.status, Status::TooLarge);
    EXPECT_TRUE(proc.content.empty());
}

// Eight gigabytes that take no room: reading them would run out of memory long before the end.
TEST(AtomicFile, AHugeFileIsRefusedWithoutBeingRead) {
    TempFolder dir;
    const auto huge = dir / "HoleData.txt";
    platformtest::WriteRaw(huge, "");
    // Extending an empty file leaves a hole that reads as zeros. The ull suffix matters, since 8
    // << 30 does not fit in an int.
    std::filesystem::resize_file(huge, 8ull << 30);

    AtomicFile::ReadResult result = AtomicFile::Read(huge, 1 << 20);
    EXPECT_EQ(result.status, AtomicFile::ReadResult::Status::TooLarge);
    EXPECT_EQ(result.size, 8ull << 30);
    EXPECT_TRUE(result.content.empty());
}

// Reads until `count` bytes arrived or the child went quiet for too long.
bool AwaitProgress(int fd, int count) {
    for (int seen = 0; seen < count;) {
        pollfd p{fd, POLLIN, 0};
        // The ten seconds apply to each wait, not to the whole call; a timeout gives 0 and an
        // error -1, and both end it.
        if (::poll(&p, 1, 10000) <= 0) return false;
        char buffer[64];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Zero means the pipe is closed at the other end, so the child is gone and no more
        // progress can come.
        if (n <= 0) return false;
        // One read may collect several ticks, so bytes are counted rather than reads, and the
        // total may pass the count asked for.
        seen += static_cast<int>(n);
    }
    return true;
}

TEST(AtomicFile, AWriterKilledAtAnyMomentLeavesOneWholeContent) {
    TempFolder dir;
    const auto target = dir / "HoleData.txt";
    // Different sizes and fillers, so a torn or truncated file cannot equal either.
    const std::string a(600 * 1024, 'a');
    std::string b;
    // Running numbers (b0,b1,b2, and so on) make the stretches of the text differ, so a lost or
    // moved block would be noticed too.
    for (int i = 0; b.size() < 450 * 1024; ++i) b += "b" + std::to_string(i) + ",";
    ASSERT_TRUE(AtomicFile::Write(target, a));

    for (int round = 0; round < 20; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // Starts with b because the file holds a at first, then alternates, so each write
            // within a round changes the content.
            for (unsigned n = 0;; ++n) {
                if (!AtomicFile::Write(target, n % 2 ? a : b)) ::_exit(1);
                char tick = 'w';
                // The tick is sent only after a write has returned, so the parent knows that at
                // least that many replacements are complete.
                if (::write(pipeFds[1], &tick, 1) != 1) ::_exit(2);
            }
        }
        ::close(pipeFds[1]);
        // Let it get going, then kill it at a moment that differs from round to round.
        const bool running = AwaitProgress(pipeFds[0], 1 + round % 3);
        ::usleep(static_cast<useconds_t>(200 + 397 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped nothing changes the file any more, and its process id counts as
        // dead for the cleanup.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);
        // Checked only after the kill and the wait, so a failing round does not leave a child
        // writing for ever.
        ASSERT_TRUE(running) << "the writer made no progress in round " << round;
        // An ordinary exit would mean that a write or a tick failed before the kill arrived.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (status " << status << ")";

        const std::string now = ReadAll(target);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": torn file of " << now.size() << " bytes";
    }

    // The next write clears what the killed writers left behind.
    ASSERT_TRUE(AtomicFile::Write(target, "done"));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"HoleData.txt"});
}

}  // namespace
