// MD5 digests of bytes and files, title case, and finding a file by name in a tree.
#include "framework/core/Tools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "support/LogCapture.h"

namespace NembraEngine {
namespace {

namespace fs = std::filesystem;

TEST(ToolsMd5, HexDigestsOfKnownInputs) {
    struct Case {
        std::string_view bytes;
        const char* md5;
    };
    using namespace std::string_view_literals;
    // The string_view literals keep the full length, so the "a\0b" row is hashed as three bytes;
    // read as a plain C string it would end at the NUL and give the digest of "a". The last row is
    // six bytes of UTF-8.
    const Case cases[] = {
        {""sv, "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc"sv, "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest"sv, "f96b697d7cb7938d525a2f31aaf161d0"},
        {"The quick brown fox jumps over the lazy dog"sv, "9e107d9d372bb6826bd81d3542a419d6"},
        {"a\0b"sv, "70350f6027bce3713f6b76473084309b"},
        {"\xe4\xb8\xad\xe6\x96\x87"sv, "a7bac2239fcdcb3a067903d8077c4a07"},
    };
    for (const Case& tc : cases) EXPECT_EQ(Tools::Md5Hex(tc.bytes), tc.md5) << tc.bytes;
}

// A scratch folder for one test, removed afterwards.
class ToolsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id plus test name keeps test processes running side by side out of each other's
        // folders.
        root = fs::temp_directory_path() / ("gulpan-tools-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, so each test
        // starts from an empty folder.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path Write(const fs::path& relative, const std::string& bytes) {
        fs::path path = root / relative;
        // Makes the missing parents, so a test can write "b/deeper/other.png" in one call.
        fs::create_directories(path.parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // bytes are on disk before the path is returned to be read.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path root;
};

TEST_F(ToolsFiles, Md5FileMatchesTheDigestOfItsBytes) {
    EXPECT_EQ(Tools::Md5File(Write("abc.txt", "abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Tools::Md5File(Write("empty.bin", "")), "d41d8cd98f00b204e9800998ecf8427e");

    // Larger than one read buffer, with every byte value.
    std::string big;
    // 4099 * 256 = 1,049,344 bytes, which is 1 MiB plus 768, so a reader with a power-of-two
    // buffer from 1 KiB to 1 MiB has to finish on a partly filled one.
    for (int i = 0; i < 4099; ++i) {
        for (int v = 0; v < 256; ++v) big += static_cast<char>(v);
    }
    EXPECT_EQ(Tools::Md5File(Write("big.bin", big)), "5904ba4cc89513dbed12b0d5933e8e3a");
}

TEST_F(ToolsFiles, Md5FileOfSomethingUnreadableRaisesWithTheCause) {
    // The second path is the folder itself: it exists, so a check for existence alone would let it
    // through.
    for (const fs::path& path : {root / "missing.txt", root}) {
        try {
            Tools::Md5File(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // rfind with start 0 can match only at the beginning, so this tests for a prefix; the
            // size check after it demands that some cause follows.
            EXPECT_EQ(message.rfind("md5file() fail, error:", 0), 0u) << message;
            EXPECT_GT(message.size(), std::string("md5file() fail, error:").size()) << message;
        }
    }
}

TEST_F(ToolsFiles, FindFileByNameSearchesTheWholeTreeByNameWithoutExtension) {
    Write("readme.md", "");
    Write("dup.txt", "");
    Write("a/dup.json", "");
    Write("b/target.json", "");
    Write("b/deeper/other.png", "");
    Write("c/target.txt", "");
    Write("d/archive.tar.gz", "");
    Write("d/.hidden", "");

    struct Case {
        const char* name;
        bool recursive;
        fs::path expected;  // empty: not found
    };
    // The name must equal the file name less its last extension, case included: "archive.tar.gz"
    // answers to "archive.tar" but not to "archive", and "Target" does not find "target.json".
    const Case cases[] = {
        {"readme", true, root / "readme.md"},
        {"target", true, root / "b/target.json"},       // the earlier folder wins
        {"dup", true, root / "dup.txt"},                // a folder's own files before its sub-folders
        {"other", false, root / "b/deeper/other.png"},  // searched whatever recursive says
        {"archive.tar", true, root / "d/archive.tar.gz"},
        {"readme.md", true, {}},
        {"archive", true, {}},
        {"missing", true, {}},
        {"Target", true, {}},
    };
    for (const Case& tc : cases) {
        const std::string found = Tools::FindFileByName(root, tc.name, tc.recursive);
        EXPECT_EQ(found, tc.expected.empty() ? std::string() : tc.expected.string()) << tc.name;
    }
}

TEST_F(ToolsFiles, FindFileByNameInAMissingFolderIsEmpty) {
    testsupport::LogCapture log;
    EXPECT_EQ(Tools::FindFileByName(root / "nope", "x", true), "");
    EXPECT_TRUE(log.Contains("FindFileByName"));
}

TEST(ToolsText, ToUpTitleUpperCasesTheFirstCharacterOnly) {
    struct Case {
        std::string in, out;
    };
    // The rest of the text is left as it is, not lowered ("hELLO" gives "HELLO"). In the last row
    // the first byte is the lead byte of a UTF-8 character, and changing it would break the
    // character.
    const Case cases[] = {
        {"", ""},           {"a", "A"},         {"Z", "Z"},
        {"hello", "Hello"}, {"hELLO", "HELLO"}, {"1abc", "1abc"},
        {" a", " a"},       {"_x", "_x"},       {"\xe4\xb8\xad", "\xe4\xb8\xad"},
    };
    for (const Case& tc : cases) EXPECT_EQ(Tools::ToUpTitle(tc.in), tc.out) << tc.in;
}

}  // namespace
}  // namespace NembraEngine
