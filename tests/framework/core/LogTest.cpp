/*
 * Checks what a log call turns into: a stamped, coloured line on the channel of its level, made
 * from the text forms of its arguments, or nothing at all when a switch is off. Each test that
 * logs opens a LogCapture, calls the static functions of Log and reads the captured lines back.
 * The switches are static and so shared by all tests in the process, which is why tests that turn
 * one off hold a SwitchGuard.
 */
#include <gtest/gtest.h>

#include <regex>

#include "framework/core/Log.h"
#include "support/LogCapture.h"

using NembraEngine::LEVEL;
using NembraEngine::Log;

namespace {

// Restores every switch after a test that turns some off.
struct SwitchGuard {
    // Works in the destructor so that it also runs when a failed ASSERT leaves the test early. It
    // sets each switch to true and does not remember earlier values.
    ~SwitchGuard() {
        for (auto* s : {&Log::IsOpen, &Log::IsInfo, &Log::IsDebug, &Log::IsWarning, &Log::IsError,
                        &Log::IsExcept, &Log::IsCritical})
            *s = true;
    }
};

// Counts how often its text form is built.
struct Costly {
    int* built;
};
// Log picks up this overload to turn the type into text, so the counter rises exactly when a line
// is really put together.
void AppendLogText(std::string& out, const Costly& c) {
    ++*c.built;
    out += "costly";
}

}  // namespace

TEST(LogTest, EachLevelWrapsTheStampedLineInItsColourAndReachesItsChannel) {
    testsupport::LogCapture log;
    struct Case {
        void (*emit)();
        const char* tag;
        const char* colour;
        host::LogChannel channel;
    };
    const Case cases[] = {
        {[] { Log::Debug("m"); }, "[Debug]", "#FFFFFF", host::LogChannel::Plain},
        {[] { Log::Info("m"); }, "[Info]", "#0BCD32", host::LogChannel::Plain},
        {[] { Log::Warning("m"); }, "[Warning]", "#DBDB00", host::LogChannel::Warning},
        {[] { Log::Error("m"); }, "[Error]", "#D40909", host::LogChannel::Error},
        {[] { Log::Except("m"); }, "[Except]", "#0707D2", host::LogChannel::Plain},
        {[] { Log::Critical("m"); }, "[Critical]", "#878787", host::LogChannel::Plain},
    };
    for (const auto& c : cases) {
        log.Clear();
        c.emit();
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.tag;
        // The tag's square brackets must be escaped for the regex: a backslash goes before the
        // first, and the last is cut off and added again escaped, so "[Info]" becomes \[Info\].
        // The digits in front match a time such as 12:34:56.
        std::string pattern = std::string("<color=") + c.colour + ">\\d\\d:\\d\\d:\\d\\d \\" +
                              std::string(c.tag).substr(0, std::string(c.tag).size() - 1) + "\\] m</color>";
        EXPECT_TRUE(std::regex_match(lines[0].text, std::regex(pattern))) << lines[0].text;
        EXPECT_EQ(lines[0].channel, c.channel) << c.tag;
    }
}

TEST(LogTest, ContentTakesTheTextFormOfItsValue) {
    testsupport::LogCapture log;
    Log::Info(5);
    Log::Info(nullptr);
    Log::Info(std::string("The Key Is Non-Exist In Delegate List...GameOver"));
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].text.find("[Info] 5</color>"), std::string::npos);
    // An absent value ends the line with the tag and its trailing blank.
    EXPECT_NE(lines[1].text.find("[Info] </color>"), std::string::npos);
    EXPECT_NE(lines[2].text.find("[Info] The Key Is Non-Exist In Delegate List...GameOver</color>"),
              std::string::npos);
}

TEST(LogTest, SwitchesSilenceTheirLevelAndTheMasterSwitchSilencesAll) {
    testsupport::LogCapture log;
    SwitchGuard guard;
    Log::IsDebug = false;
    Log::Debug("hidden");
    Log::Info("shown");
    // The one line is "shown": switching off Debug leaves Info alone.
    EXPECT_EQ(log.Lines().size(), 1u);
    Log::IsOpen = false;
    Log::Error("hidden");
    Log::Critical("hidden");
    // The direct call obeys the master switch as well, so the count stays at the one line from
    // before.
    Log::_SetDebugLog("direct", LEVEL::error);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(log.Contains("hidden"));
}

TEST(LogTest, LevelColoursFollowTheirNumbers) {
    EXPECT_EQ(Log::_GetLogModeColor(LEVEL::normal), "#878787");
    EXPECT_EQ(Log::_GetLogModeColor(LEVEL::critical), "#878787");
    // The cast pins the number 3 to the warning colour, so reordering the enumerators of LEVEL
    // would be noticed.
    EXPECT_EQ(Log::_GetLogModeColor(static_cast<LEVEL>(3)), "#DBDB00");
}

TEST(LogTest, PiecesAreJoinedAndNothingIsBuiltWhileTheLevelIsOff) {
    testsupport::LogCapture log;
    SwitchGuard guard;
    int built = 0;
    // The comparison of two blanks is just a bool that is true, and is written as "True". The
    // pieces are joined with nothing between them, hence "#3Truecostly".
    Log::Critical("Event Dispatch: ", std::string("GameOver"), " #", 3, ' ' == ' ', Costly{&built});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("[Critical] Event Dispatch: GameOver #3Truecostly</color>"),
              std::string::npos)
        << log.Lines()[0].text;
    EXPECT_EQ(built, 1);

    Log::IsCritical = false;
    Log::Critical("off: ", Costly{&built});
    // Turned on again so that the next call can be silenced by IsOpen alone.
    Log::IsCritical = true;
    Log::IsOpen = false;
    Log::Critical("closed: ", Costly{&built});
    EXPECT_EQ(built, 1) << "a line that goes nowhere is never built";
    EXPECT_EQ(log.Lines().size(), 1u);
}
