/*
 * Hands out the test paths as strings that macros fix when this source is compiled.
 */
#include "TestPaths.h"

namespace gulpan_test {
const char* FixturesDir() {
    return GULPAN_PATH_FIXTURES;
}
const char* ContentDir() {
    return GULPAN_PATH_CONTENT;
}
const char* BinaryDir() {
    return GULPAN_PATH_BINARY;
}
const char* ExePath() {
    return GULPAN_PATH_EXE;
}
}  // namespace gulpan_test
