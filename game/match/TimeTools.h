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
    // The Unix time in milliseconds of a local time of the device's zone, with the zone's offset
    // of that moment (summer time included); std::invalid_argument for a date the calendar
    // does not have. A time the clock skips in spring is read with the offset from before the
    // change (so it comes back an hour later); one it shows twice in autumn gives one of its
    // two moments, which reads back as the same time.
    static int64_t ConvertDateTimeToInt(const LocalDateTime& time);
    // Inverse of GetTimeStamp: the local time of a Unix time in milliseconds. Throws
    // std::invalid_argument for a text that is not a decimal integer and std::out_of_range when
    // it does not fit. Stamps of earlier builds, counted from the zone's 1970 offset, read as a
    // time off by how much that offset changed since (none in most zones).
    static LocalDateTime ConvertStringToDateTime(const std::string& timeStamp);

    // Current local time, or the override when one is set.
    static LocalDateTime Now();
    static void SetNowOverride(std::optional<LocalDateTime> now);

  private:
    static inline std::optional<LocalDateTime> nowOverride_;
};

}  // namespace Gulpan
