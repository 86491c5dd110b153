// Millisecond time stamps kept as decimal text in the profile, and the local clock the
// daily reset reads (overridable so tests can choose the date).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace Gulpan {

// A local wall-clock date and time to the millisecond.
struct LocalDateTime {
    int Year = 1970;
    int Month = 1;  // 1 to 12
    int Day = 1;    // 1 to 31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;

    auto operator<=>(const LocalDateTime&) const = default;
};

class TimeTools {
  public:
    // Decimal text of ConvertDateTimeToInt(time).
    static std::string GetTimeStamp(const LocalDateTime& time);
    // Milliseconds from the local form of 1970-01-01 00:00:00 UTC to time; std::invalid_argument
    // for a date the calendar does not have.
    static int64_t ConvertDateTimeToInt(const LocalDateTime& time);
    // Inverse of GetTimeStamp. Throws std::invalid_argument for a text that is not a decimal
    // integer and std::out_of_range when it does not fit.
    static LocalDateTime ConvertStringToDateTime(const std::string& timeStamp);

    // Current local time, or the override when one is set.
    static LocalDateTime Now();
    static void SetNowOverride(std::optional<LocalDateTime> now);

  private:
    static inline std::optional<LocalDateTime> nowOverride_;
};

}  // namespace Gulpan
