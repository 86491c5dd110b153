// The packing tool and `gulpan --update` as a person runs them: the tool's output served by a
// plain static server, the game's update against it, headless by itself and in the window on
// the loading screen.
#include <gtest/gtest.h>

#include "app/GameRun.h"
#include "framework/resources/ArchiveTestSupport.h"
#include "framework/resources/SVersionFile.h"
#include "support/WebServer.h"

using namespace NembraEngine;
using archivetest::ReadBytes;
using archivetest::TempFolder;
using archivetest::WriteBytes;
namespace fs = std::filesystem;

namespace {

std::string Tool() {
    return std::string(GULPAN_BINARY_DIR) + "/tools/update/gulpan_update_pack";
}

// Single quotes keep spaces and other special characters from the shell; the path itself must not
// contain a single quote.
std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Runs the whole chain on fresh folders for each test: Pack() turns content into served, the web
// server offers served under /files, and Update() or Play() brings it into data. A test has to
// call Pack() before the game can find an update, and again after changing content.
class UpdatePackRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so a missing tool or a
        // server that did not start is reported once, here.
        ASSERT_TRUE(fs::exists(Tool())) << Tool();
        ASSERT_TRUE(server.Ready());
        // Four files, but also four folders: Excel, Prefabs/Hole and the root hold files, and
        // Prefabs counts although it holds just a folder.
        WriteBytes(content / "Excel/score.csv", "id,score\n1,10\n");
        WriteBytes(content / "Excel/names.csv", "id,name\n1,Ada\n");
        WriteBytes(content / "Prefabs/Hole/Hole_0.json", "{\"name\":\"Hole_0\"}");
        WriteBytes(content / "logo.png", archivetest::NoiseBytes(5000));
    }
    // The extra text goes onto the command line as it is, so it has to start with a space. Error
    // output is merged in, so that it can be checked and shown on failure.
    apptest::GameRun Pack(const std::string& extra = "") {
        return apptest::RunShell(Tool() + " " + Quoted(content.Path()) + " " + Quoted(served.Path()) + extra +
                                 " 2>&1");
    }
    // Error output is dropped here, so the texts the tests look for have to come on standard
    // output.
    apptest::GameRun Update(const std::string& url) {
        return apptest::RunShell(std::string(GULPAN_EXE) + " --headless --update '" + url + "' --data-dir " +
                                 Quoted(data.Path()) + " 2>/dev/null");
    }
    // The game in a window (SDL's offscreen driver) for some seconds of game time.
    apptest::GameRun Play(const std::string& url, double seconds) {
        return apptest::RunShell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                 std::string(GULPAN_EXE) + " --update '" + url + "' --data-dir " +
                                 Quoted(data.Path()) + " --seconds " + std::to_string(seconds) + " 2>&1");
    }
    // These have to stay above server: members are initialised in order of declaration, and the
    // server's arguments use the paths of served and logs. In reverse, the server is destroyed
    // before the folders.
    TempFolder content, served, data, logs;
    testsupport::WebServer server{std::string(GULPAN_TEST_FIXTURES) + "/../tools/update/update_server.py",
                                  {served.Path().string(), (logs / "requests.txt").string()}};
};

}  // namespace

TEST_F(UpdatePackRunTest, TheToolPacksAContentFolderAndRaisesOnlyTheChangedCountsOnTheNextRun) {
    apptest::GameRun first = Pack();
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("packed: 4 files in 4 folders, 4 changed, version 1.0.0.0"),
              std::string::npos)
        << first.output;
    // No version was given, so the tool starts at 1.0.0.0. The empty last entry is the root
    // folder.
    EXPECT_EQ(ReadBytes(served / "version.txt"),
              R"({"Version":"1.0.0.0","Configs":["Excel","Prefabs","Prefabs/Hole",""]})");

    WriteBytes(content / "Excel/score.csv", "id,score\n1,11\n");
    apptest::GameRun second = Pack(" --version 1.0.0.1");
    ASSERT_EQ(second.status, 0) << second.output;
    // The text spans two lines on purpose: the score file has to be the last one named right
    // before the summary, which counts one change.
    EXPECT_NE(second.output.find("changed Excel/score.csv.zip\npacked: 4 files in 4 folders, 1 changed"),
              std::string::npos)
        << second.output;
    auto excel = SVersionFile::ReadConfigByPath(served / "Excel/config.txt");
    ASSERT_TRUE(excel);
    // The count is a file's revision: the changed file goes from 1 to 2, while its untouched
    // neighbour in the same folder stays at 1.
    EXPECT_EQ(excel->Find("score.csv.zip")->Count, 2);
    EXPECT_EQ(excel->Find("names.csv.zip")->Count, 1);
    EXPECT_EQ(ReadBytes(served / "version.txt"),
              R"({"Version":"1.0.0.1","Configs":["Excel","Prefabs","Prefabs/Hole",""]})");
}

TEST_F(UpdatePackRunTest, TheToolRefusesWrongArgumentsAndAMissingContentFolder) {
    // In turn: no folders, one folder, one too many, an option without its value and an unknown
    // option. These are usage errors with status 2; a well-formed call that fails on a missing
    // folder gives 1.
    for (const char* args : {"", " onlyone", " a b c", " a b --version", " a b --bogus"}) {
        apptest::GameRun run = apptest::RunShell(Tool() + args + " 2>&1");
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.output.find("usage: gulpan_update_pack"), std::string::npos) << args;
    }
    apptest::GameRun missing =
        apptest::RunShell(Tool() + " " + Quoted(content / "none") + " " + Quoted(served.Path()) + " 2>&1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("Directory Is Not Exists: "), std::string::npos) << missing.output;
    // A failed run must not leave a version file behind, as the server would offer it to the game.
    EXPECT_FALSE(fs::exists(served / "version.txt"));
}

TEST_F(UpdatePackRunTest, TheGameUpdatesFromTheToolsOutputAndSaysWhatChanged) {
    ASSERT_EQ(Pack().status, 0);
    apptest::GameRun first = Update(server.Url("/files"));
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("4 files to fetch"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("updated Prefabs/Hole/Hole_0.json (revision 1,"), std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("updated 4 files to version 1.0.0.0 in "), std::string::npos) << first.output;
    // The game puts the fetched files into this folder of its data directory, unpacked and under
    // their original names without the .zip.
    const fs::path device = data / "Windows";
    for (const char* rel : {"Excel/score.csv", "Excel/names.csv", "Prefabs/Hole/Hole_0.json", "logo.png"})
        EXPECT_EQ(ReadBytes(device / rel), ReadBytes(content / rel)) << rel;

    WriteBytes(content / "Excel/names.csv", "id,name\n1,Bo\n");
    // The new picture has the same length as the old one, so the change has to be noticed by
    // content and not by size.
    WriteBytes(content / "logo.png", archivetest::NoiseBytes(5000, 3));
    ASSERT_EQ(Pack().status, 0);
    // The slash at the end is deliberate: the address has to work with it and without it.
    apptest::GameRun second = Update(server.Url("/files/"));
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("2 files to fetch"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find("updated Excel/names.csv (revision 2,"), std::string::npos) << second.output;
    EXPECT_EQ(ReadBytes(device / "Excel/names.csv"), "id,name\n1,Bo\n");

    apptest::GameRun third = Update(server.Url("/files"));
    EXPECT_EQ(third.status, 0);
    EXPECT_NE(third.output.find("up to date"), std::string::npos) << third.output;
}

TEST_F(UpdatePackRunTest, TheGameCommandFailsWithOneLineWhenTheServerHasNothingOrTheUrlIsWrong) {
    // The order of the redirections matters: errors are first sent to where standard output goes,
    // then standard output is thrown away, so what is left is the error text alone. The other way
    // round both would be lost.
    apptest::GameRun nothing =
        apptest::RunShell(std::string(GULPAN_EXE) + " --headless --update '" + server.Url("/files") +
                          "' --data-dir " + Quoted(data.Path()) + " 2>&1 >/dev/null");
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.output.find("gulpan: update check failed: "), std::string::npos) << nothing.output;
    // A scheme other than http, a missing host, a space in the host and an empty text are wrong
    // arguments and give status 2, unlike the failed check above, which gives 1.
    for (const char* url : {"ftp://x", "file:///etc", "http://", "http://a b", ""}) {
        apptest::GameRun run = apptest::RunShell(std::string(GULPAN_EXE) + " --update '" + url + "' 2>&1");
        EXPECT_EQ(run.status, 2) << url;
        EXPECT_NE(run.output.find("--update needs"), std::string::npos) << url << run.output;
    }
    // The address is well formed, so it is the combination that gets refused. --headless goes with
    // --update by itself, and so does --seconds in the window, but not the two together.
    for (const char* extra :
         {"--autoplay", "--headless --seconds 3", "--screenshot a.png", "--panel Gallery", "--mode 1"}) {
        apptest::GameRun mixed =
            apptest::RunShell(std::string(GULPAN_EXE) + " --update http://127.0.0.1:1 " + extra + " 2>&1");
        EXPECT_EQ(mixed.status, 2) << extra;
        EXPECT_NE(mixed.output.find("usage: gulpan"), std::string::npos) << extra << mixed.output;
    }
}

TEST_F(UpdatePackRunTest, InTheWindowTheGameStartsWithTheUpdateOnTheLoadingScreenAndGoesOnAfterIt) {
    ASSERT_EQ(Pack().status, 0);
    // The seconds have to be enough for the fetch and for the game to go on far enough to write
    // its profile.
    apptest::GameRun run = Play(server.Url("/files"), 8);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("content update: version 1.0.0.0, 4 files fetched in "), std::string::npos)
        << run.output;
    const fs::path device = data / "Windows";
    for (const char* rel : {"Excel/score.csv", "Excel/names.csv", "Prefabs/Hole/Hole_0.json", "logo.png"})
        EXPECT_EQ(ReadBytes(device / rel), ReadBytes(content / rel)) << rel;
    EXPECT_TRUE(fs::exists(data / "HoleData.txt")) << "the game ran on and kept its profile";
    // Uses the same data folder as the run before, so nothing is left to fetch.
    apptest::GameRun again = Play(server.Url("/files"), 5);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("content update: up to date with version 1.0.0.0"), std::string::npos)
        << again.output;

    // A server that is not there: the game says so and goes on.
    apptest::GameRun away = Play("http://127.0.0.1:1", 5);
    // In the window a failed update still ends with status 0, while the headless command gives 1.
    EXPECT_EQ(away.status, 0) << away.output;
    EXPECT_NE(away.output.find("gulpan: the content update failed ("), std::string::npos) << away.output;
    EXPECT_NE(away.output.find("the game goes on with the content it has"), std::string::npos) << away.output;
    // The files from the first run have to survive the failed update unchanged.
    EXPECT_EQ(ReadBytes(device / "Excel/names.csv"), ReadBytes(content / "Excel/names.csv"));
}
