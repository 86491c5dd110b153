#include "game/match/TimeTools.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <stdexcept>
#include <string>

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

TEST_F(ZoneTest, StampsCountMillisecondsFromTheEpochAsTheZoneShowsIt) {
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
    };
    for (const Case& c : cases) {
        UseZone(c.zone);
        EXPECT_EQ(TimeTools::ConvertDateTimeToInt(c.time), c.stamp) << c.zone;
        EXPECT_EQ(TimeTools::GetTimeStamp(c.time), std::to_string(c.stamp)) << c.zone;
        EXPECT_EQ(TimeTools::ConvertStringToDateTime(std::to_string(c.stamp)), c.time) << c.zone;
    }
}

TEST_F(ZoneTest, AStampReadsBackAsTheSameTimeToTheMillisecond) {
    const LocalDateTime times[] = {
        {2023, 3, 26, 2, 30, 0, 1},      {2023, 10, 29, 2, 30, 0, 999}, {2038, 1, 19, 3, 14, 8, 250},
        {1999, 12, 31, 23, 59, 59, 999}, {2100, 2, 28, 12, 0, 0, 0},    {1900, 1, 1, 0, 0, 0, 0},
    };
    for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "NPT-5:45"}) {
        UseZone(zone);
        for (const LocalDateTime& time : times) {
            EXPECT_EQ(TimeTools::ConvertStringToDateTime(TimeTools::GetTimeStamp(time)), time) << zone;
        }
    }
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
