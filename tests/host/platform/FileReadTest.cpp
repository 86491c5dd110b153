/*
 * Runs ReadWholeFile on real files in a temporary folder. A successful read returns the exact
 * bytes, and a refused one returns no value and puts the reason into an optional error string.
 */
#include "host/platform/FileRead.h"

#include <fstream>

#include <gtest/gtest.h>

#include "TempFolder.h"

using namespace host;

namespace {
void Put(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}
}  // namespace

TEST(FileReadTest, AWholeFileComesBackByteForByte) {
    platformtest::TempFolder dir;
    // The explicit length of 14 (6 + NUL + 6 + 1) carries the string past its embedded NUL;
    // without it the literal would end after "line\r\n".
    std::string bytes = std::string("line\r\n\0binary\xff", 14) + std::string(200000, 'x');
    Put(dir / "data.bin", bytes);
    Put(dir / "empty.txt", "");
    std::string error;
    EXPECT_EQ(ReadWholeFile(dir / "data.bin", &error), bytes) << error;
    // An empty file counts as a successful read of an empty string, not as a failure.
    EXPECT_EQ(ReadWholeFile(dir / "empty.txt"), std::string());
}

TEST(FileReadTest, WhatCannotBeReadWholeIsRefusedWithTheReason) {
    platformtest::TempFolder dir;
    Put(dir / "big.txt", std::string(1000, 'a'));
    Put(dir / "fits.txt", std::string(1000, 'a'));
    struct Case {
        std::filesystem::path file;
        size_t limit;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "missing.txt", kDefaultFileReadLimit, "cannot open"},
        {dir.path(), kDefaultFileReadLimit, "not a regular file"},
        {dir / "big.txt", 999, "more than the limit of 999 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        EXPECT_FALSE(ReadWholeFile(c.file, &error, c.limit));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Exactly at the limit is still whole.
    EXPECT_TRUE(ReadWholeFile(dir / "fits.txt", nullptr, 1000));
    // The error pointer may be left out on a failing read too.
    EXPECT_FALSE(ReadWholeFile(dir / "missing.txt"));
}
