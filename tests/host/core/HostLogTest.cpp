#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/core/HostLog.h"

using host::HostLog;
using host::LogChannel;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "line 0007" padded to 28 characters: 31 bytes in the file with its prefix and line end.
std::string NumberedLine(int i) {
    std::string text = std::to_string(i);
    text = "line " + std::string(4 - text.size(), '0') + text;
    return text + std::string(28 - text.size(), '.');
}

// A log folder of its own, with the file closed and stderr quiet again afterwards.
class HostLogTest : public ::testing::Test {
  protected:
    HostLogTest() {
        dir = fs::temp_directory_path() / ("gulpan_hostlog_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        HostLog::SetStderrEnabled(false);
    }
    ~HostLogTest() override {
        HostLog::CloseFile();
        HostLog::SetFileSizeLimit(HostLog::kDefaultFileSizeLimit);
        HostLog::SetStderrEnabled(true);
        fs::remove_all(dir);
    }

    // Runs call on a thread of its own; a call that never returns (a deadlock) ends the
    // whole program, as the log's lock would stay taken for every later test.
    static void MustFinish(std::function<void()> call) {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        std::thread([call = std::move(call), done] {
            call();
            done->set_value();
        }).detach();
        if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            std::printf("FATAL: the log call did not return within 10 s (deadlock)\n");
            std::fflush(stdout);
            std::_Exit(1);
        }
    }

    fs::path dir;
};

}  // namespace

TEST_F(HostLogTest, AListenerThatLogsNeitherDeadlocksNorRecursesForever) {
    const fs::path file = dir / "gulpan.log";
    ASSERT_TRUE(HostLog::OpenFile(file));
    std::atomic<int> calls{0};
    int id = HostLog::AddListener([&](LogChannel, std::string_view message) {
        ++calls;
        HostLog::Warning(std::string("seen: ") + std::string(message));
    });
    MustFinish([] { HostLog::Plain("first"); });
    HostLog::RemoveListener(id);
    // The line logged from inside the listener reaches the file but not the listeners again.
    EXPECT_EQ(calls, 1);
    HostLog::CloseFile();
    EXPECT_EQ(ReadAll(file), "  first\nW seen: first\n");
}

TEST_F(HostLogTest, AListenerMayRemoveItselfOrAnotherWhileItRuns) {
    int before = 0, first = 0, after = 0;
    int beforeId = HostLog::AddListener([&](LogChannel, std::string_view) { ++before; });
    int firstId = 0, afterId = 0;
    firstId = HostLog::AddListener([&](LogChannel, std::string_view) {
        ++first;
        HostLog::RemoveListener(firstId);
        HostLog::RemoveListener(beforeId);
        HostLog::RemoveListener(afterId);
    });
    afterId = HostLog::AddListener([&](LogChannel, std::string_view) { ++after; });
    MustFinish([] { HostLog::Plain("once"); });
    MustFinish([] { HostLog::Plain("twice"); });
    EXPECT_EQ(before, 1) << "it ran before the removal";
    EXPECT_EQ(first, 1);
    EXPECT_EQ(after, 0) << "removed before this line reached it";
}

TEST_F(HostLogTest, RemovingAListenerWaitsForItsCallOnAnotherThread) {
    // A listener's captures may go the moment RemoveListener returns.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) HostLog::Plain("busy");
    });
    for (int i = 0; i < 200; ++i) {
        auto seen = std::make_unique<std::atomic<int>>(0);
        int id = HostLog::AddListener([counter = seen.get()](LogChannel, std::string_view) {
            std::this_thread::yield();
            counter->fetch_add(1);
        });
        std::this_thread::yield();
        HostLog::RemoveListener(id);
        seen.reset();  // the sanitizer build catches a call still running on freed memory
    }
    stop = true;
    writer.join();
}

TEST_F(HostLogTest, AnEmbeddedNulReachesTheFileAndStandardErrorWhole) {
    const fs::path file = dir / "gulpan.log";
    const fs::path err = dir / "stderr.txt";
    ASSERT_TRUE(HostLog::OpenFile(file));
    std::string seenByListener;
    int id = HostLog::AddListener([&](LogChannel, std::string_view m) { seenByListener = std::string(m); });

    std::fflush(stderr);
    int saved = ::dup(2);
    int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ::dup2(fd, 2);
    HostLog::SetStderrEnabled(true);
    HostLog::Error(std::string_view("name\0tail", 9));
    HostLog::SetStderrEnabled(false);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(fd);
    HostLog::RemoveListener(id);
    HostLog::CloseFile();

    EXPECT_EQ(ReadAll(file), "E name\\0tail\n");
    EXPECT_EQ(ReadAll(err), "E name\\0tail\n");
    EXPECT_EQ(seenByListener, std::string("name\0tail", 9)) << "listeners get the message as it was";
}

TEST_F(HostLogTest, ErrorsReachTheDiskAtOnce) {
    const fs::path file = dir / "gulpan.log";
    ASSERT_TRUE(HostLog::OpenFile(file));
    HostLog::Plain("trace");
    HostLog::Error("broken");
    // Read while the file is still open: nothing may wait in a buffer after an error.
    EXPECT_EQ(ReadAll(file), "  trace\nE broken\n");
}

TEST_F(HostLogTest, TheLogFileRotatesAtItsSizeLimitAndKeepsTwoOldFiles) {
    const fs::path file = dir / "gulpan.log";
    // A file left by an earlier run, already over the limit: the first line moves it aside.
    {
        std::ofstream old(file);
        old << std::string(500, 'x') << "\n";
    }
    HostLog::SetFileSizeLimit(300);
    ASSERT_TRUE(HostLog::OpenFile(file));
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) {
        lines.push_back(NumberedLine(i));
        HostLog::Plain(lines.back());
    }
    // A line longer than the limit is still written whole, into a fresh file.
    const std::string huge(400, 'h');
    HostLog::Plain(huge);
    HostLog::Plain("after");
    HostLog::CloseFile();

    EXPECT_FALSE(fs::exists(dir / "gulpan.log.3"));
    ASSERT_TRUE(fs::exists(dir / "gulpan.log.1"));
    ASSERT_TRUE(fs::exists(dir / "gulpan.log.2"));
    EXPECT_EQ(ReadAll(file), "  after\n");
    EXPECT_EQ(ReadAll(dir / "gulpan.log.1"), "  " + huge + "\n");
    // The older file holds the last numbered lines, whole and in order, within the limit.
    std::string older = ReadAll(dir / "gulpan.log.2");
    EXPECT_LE(older.size(), 300u);
    std::string expected;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        std::string line = "  " + *it + "\n";
        if (expected.size() + line.size() > older.size()) break;
        expected = line + expected;
    }
    EXPECT_EQ(older, expected);
}

TEST_F(HostLogTest, EveryLineSurvivesRotationInTheKeptFiles) {
    const fs::path file = dir / "gulpan.log";
    HostLog::SetFileSizeLimit(1000);
    ASSERT_TRUE(HostLog::OpenFile(file));
    for (int i = 0; i < 70; ++i) HostLog::Plain(NumberedLine(i));
    HostLog::CloseFile();
    // 70 lines of 31 bytes fit in three files of 1000 bytes: none may be lost.
    std::string all = ReadAll(dir / "gulpan.log.2") + ReadAll(dir / "gulpan.log.1") + ReadAll(file);
    std::string expected;
    for (int i = 0; i < 70; ++i) expected += "  " + NumberedLine(i) + "\n";
    EXPECT_EQ(all, expected);
    for (const char* name : {"gulpan.log", "gulpan.log.1", "gulpan.log.2"})
        EXPECT_LE(fs::file_size(dir / name), 1000u) << name;
}

TEST_F(HostLogTest, ALogFileThatCannotBeMovedAsideKeepsEveryLine) {
    // Folders in the way of both kept names: nothing can be renamed.
    for (const char* name : {"gulpan.log.1/x", "gulpan.log.2/x"}) fs::create_directories(dir / name);
    const fs::path file = dir / "gulpan.log";
    HostLog::SetFileSizeLimit(100);
    ASSERT_TRUE(HostLog::OpenFile(file));
    std::string expected;
    for (int i = 0; i < 10; ++i) {
        HostLog::Plain(NumberedLine(i));
        expected += "  " + NumberedLine(i) + "\n";
    }
    HostLog::CloseFile();
    EXPECT_EQ(ReadAll(file), expected);
}
