#include "game/match/TimeTools.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {
using Gulpan::LocalDateTime;
using Gulpan::TimeTools;

// Runs the test in a fixed zone so that the local epoch is known; POSIX zone strings need no
// zone database. Restores the previous zone afterwards.
class ZoneTest : public ::testing::Test {
  protected:
    void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    void SetUp() override {
        const char* previous = getenv("TZ");
        if (previous) previous_ = previous;
    }
    void TearDown() override {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        TimeTools::SetNowOverride(std::nullopt);
    }

  private:
    std::optional<std::string> previous_;
};

// Zones whose offset in 1970 differs from today's: a stamp taken from the 1970 offset would be an
// hour behind in London and half an hour ahead in Singapore.
constexpr const char* kLondon = "Europe/London";
constexpr const char* kSingapore = "Asia/Singapore";

bool HaveZone(const char* zone) {
    return std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / zone);
}

TEST_F(ZoneTest, StampsAreUnixMillisecondsOfTheLocalTime) {
    struct Case {
        const char* zone;
        LocalDateTime time;
        int64_t stamp;
    };
    const Case cases[] = {
        {"UTC0", {1970, 1, 1, 0, 0, 0, 0}, 0},
        {"UTC0", {1970, 1, 1, 0, 0, 1, 5}, 1005},
        {"CST-8", {1970, 1, 1, 8, 0, 0, 0}, 0},
        {"CST-8", {2024, 2, 29, 20, 30, 15, 123}, 1709209815123},
        {"EST5", {2000, 1, 1, 0, 0, 0, 0}, 946702800000},
        {"UTC0", {1969, 12, 31, 23, 59, 59, 999}, -1},
        // 2024-01-15 12:00:00 UTC in winter, summer and a zone that moved since 1970.
        {kLondon, {2024, 1, 15, 12, 0, 0, 0}, 1705320000000},
        {kLondon, {2024, 7, 15, 13, 0, 0, 250}, 1721044800250},
        {kLondon, {1970, 1, 1, 1, 0, 0, 0}, 0},
        {kSingapore, {2024, 1, 15, 20, 0, 0, 0}, 1705320000000},
        {kSingapore, {1970, 1, 1, 7, 30, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        if (std::string_view(c.zone).find('/') != std::string_view::npos) {
            ASSERT_TRUE(HaveZone(c.zone)) << "zone data missing (scripts/deps installs tzdata): " << c.zone;
        }
        UseZone(c.zone);
        EXPECT_EQ(TimeTools::ConvertDateTimeToInt(c.time), c.stamp) << c.zone;
        EXPECT_EQ(TimeTools::GetTimeStamp(c.time), std::to_string(c.stamp)) << c.zone;
        EXPECT_EQ(TimeTools::ConvertStringToDateTime(std::to_string(c.stamp)), c.time) << c.zone;
    }
}

TEST_F(ZoneTest, TheStampOfNowIsTheSystemClocksUnixTime) {
    for (const char* zone : {kLondon, kSingapore, "UTC0"}) {
        UseZone(zone);
        const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        const int64_t stamp = TimeTools::ConvertDateTimeToInt(TimeTools::Now());
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        EXPECT_GE(stamp, before) << zone;
        EXPECT_LE(stamp, after) << zone;
    }
}

TEST_F(ZoneTest, AStampReadsBackAsTheSameTimeToTheMillisecond) {
    // Around both clock changes of 2023 in Europe (an hour apart in London and Berlin): before
    // and after the spring gaps, and autumn times that one of the clocks shows twice.
    const LocalDateTime times[] = {
        {2023, 3, 26, 0, 59, 59, 999}, {2023, 3, 26, 3, 0, 0, 1},    {2023, 10, 29, 2, 30, 0, 999},
        {2023, 10, 29, 1, 30, 0, 0},   {2038, 1, 19, 3, 14, 8, 250}, {1999, 12, 31, 23, 59, 59, 999},
        {2100, 2, 28, 12, 0, 0, 0},    {1900, 1, 1, 0, 0, 0, 0},     {1970, 1, 1, 0, 30, 0, 0},
    };
    for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "NPT-5:45", kLondon, kSingapore}) {
        UseZone(zone);
        for (const LocalDateTime& time : times) {
            EXPECT_EQ(TimeTools::ConvertStringToDateTime(TimeTools::GetTimeStamp(time)), time) << zone;
        }
    }
}

// A wall time the clock skips never comes from the clock; it reads with the offset from before
// the change, so it comes back an hour later.
TEST_F(ZoneTest, ATimeInTheSpringGapCountsWithTheOffsetBeforeTheChange) {
    UseZone(kLondon);
    const LocalDateTime skipped{2023, 3, 26, 1, 30, 0, 0};  // the clock goes from 01:00 to 02:00
    EXPECT_EQ(TimeTools::ConvertDateTimeToInt(skipped), 1679794200000);
    EXPECT_EQ(TimeTools::ConvertStringToDateTime("1679794200000"), (LocalDateTime{2023, 3, 26, 2, 30, 0, 0}));
}

// Earlier builds counted from the 1970 form of the zone; such stamps still read, off by the
// change of the zone's offset since then (here half an hour).
TEST_F(ZoneTest, AStampOfAnEarlierBuildStillReads) {
    UseZone(kSingapore);
    // Written for 2024-01-15 20:00:00 local by the earlier count.
    const LocalDateTime read = TimeTools::ConvertStringToDateTime("1705321800000");
    EXPECT_EQ(read, (LocalDateTime{2024, 1, 15, 20, 30, 0, 0}));
}

TEST(TimeTools, AStampThatIsNotADecimalIntegerThrows) {
    for (const char* text : {"abc", "12a", " 12", "12 ", "1.5", "0x10", "--1", "1e3"}) {
        EXPECT_THROW(TimeTools::ConvertStringToDateTime(text), std::invalid_argument) << text;
    }
    EXPECT_THROW(TimeTools::ConvertStringToDateTime("99999999999999999999"), std::out_of_range);
}

TEST_F(ZoneTest, AnEmptyStampIsTheEpoch) {
    UseZone("UTC0");
    EXPECT_EQ(TimeTools::ConvertStringToDateTime(""), (LocalDateTime{1970, 1, 1, 0, 0, 0, 0}));
}

TEST(TimeTools, ADateTheCalendarDoesNotHaveIsRejected) {
    EXPECT_THROW(TimeTools::ConvertDateTimeToInt({2023, 2, 29, 0, 0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(TimeTools::ConvertDateTimeToInt({2023, 13, 1, 0, 0, 0, 0}), std::invalid_argument);
}

TEST(TimeTools, NowAnswersTheOverrideWhileOneIsSet) {
    const LocalDateTime chosen{2025, 7, 14, 9, 0, 0, 0};
    TimeTools::SetNowOverride(chosen);
    EXPECT_EQ(TimeTools::Now(), chosen);
    TimeTools::SetNowOverride(std::nullopt);
    LocalDateTime now = TimeTools::Now();
    EXPECT_NE(now, chosen);
    EXPECT_GE(now.Year, 2024);
}

}  // namespace
