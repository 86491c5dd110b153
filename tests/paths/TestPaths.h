// Where the tests find their fixtures, the content and the executable. The folders are
// compiled into one small source file, so that every other test file is the same in any
// clone of the tree and a compiler cache can share it.
#pragma once

namespace gulpan_test {
const char* FixturesDir();
const char* ContentDir();
const char* BinaryDir();
const char* ExePath();  // the game executable, or "" where the suite has none
}  // namespace gulpan_test

#define GULPAN_TEST_FIXTURES (::gulpan_test::FixturesDir())
#define GULPAN_CONTENT_DIR (::gulpan_test::ContentDir())
#define GULPAN_BINARY_DIR (::gulpan_test::BinaryDir())
#define GULPAN_EXE (::gulpan_test::ExePath())
