#include "game/match/TimeTools.h"

#include <chrono>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace Gulpan {
namespace {
using namespace std::chrono;

// Wall-clock milliseconds counted from 1970-01-01 00:00:00 of the same calendar, ignoring
// any zone: a wall time read as if it were UTC.
int64_t WallMillis(const LocalDateTime& t) {
    year_month_day ymd =
        year{t.Year} / month{static_cast<unsigned>(t.Month)} / std::chrono::day{static_cast<unsigned>(t.Day)};
    if (!ymd.ok()) throw std::invalid_argument("not a calendar date");
    sys_days day = ymd;
    milliseconds ms = day.time_since_epoch() + hours{t.Hour} + minutes{t.Minute} + seconds{t.Second} +
                      milliseconds{t.Millisecond};
    return ms.count();
}

LocalDateTime ToLocal(time_t when, int millisecond) {
    std::tm tm{};
    if (!localtime_r(&when, &tm)) throw std::out_of_range("time stamp beyond the calendar");
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millisecond};
}

int64_t FloorDiv(int64_t value, int64_t by) {
    int64_t q = value / by;
    return (value % by != 0 && (value < 0) != (by < 0)) ? q - 1 : q;
}

// How far the zone's clock is ahead of UTC at a Unix time, in milliseconds.
int64_t OffsetMillisAt(int64_t unixMillis) {
    const int64_t seconds = FloorDiv(unixMillis, 1000);
    return WallMillis(ToLocal(static_cast<time_t>(seconds), 0)) - seconds * 1000;
}

// Decimal integer with an optional sign, nothing else around it.
int64_t ParseDecimal(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) throw std::invalid_argument("time stamp is not a decimal integer: '" + text + "'");
    // Accumulate negatively so the most negative value still fits.
    int64_t value = 0;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            throw std::invalid_argument("time stamp is not a decimal integer: '" + text + "'");
        int digit = c - '0';
        if (value < (kMin + digit) / 10) throw std::out_of_range("time stamp out of range: '" + text + "'");
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == kMin) throw std::out_of_range("time stamp out of range: '" + text + "'");
        value = -value;
    }
    return value;
}
}  // namespace

int64_t TimeTools::ConvertDateTimeToInt(const LocalDateTime& time) {
    // The offset is taken where the wall time would be, then once more where that lands, which
    // settles it on both sides of a clock change.
    const int64_t wall = WallMillis(time);
    const int64_t guess = wall - OffsetMillisAt(wall);
    return wall - OffsetMillisAt(guess);
}

std::string TimeTools::GetTimeStamp(const LocalDateTime& time) {
    return std::to_string(ConvertDateTimeToInt(time));
}

LocalDateTime TimeTools::ConvertStringToDateTime(const std::string& timeStamp) {
    // Read as 100-nanosecond ticks, as the stamps were first written, so the accepted range
    // stays the same; an empty stamp therefore means the epoch.
    const int64_t unixMillis = ParseDecimal(timeStamp + "0000") / 10000;
    const int64_t seconds = FloorDiv(unixMillis, 1000);
    return ToLocal(static_cast<time_t>(seconds), static_cast<int>(unixMillis - seconds * 1000));
}

LocalDateTime TimeTools::Now() {
    if (nowOverride_) return *nowOverride_;
    auto now = system_clock::now();
    auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch());
    time_t seconds = static_cast<time_t>(floor<std::chrono::seconds>(sinceEpoch).count());
    int millisecond = static_cast<int>((sinceEpoch - floor<std::chrono::seconds>(sinceEpoch)).count());
    return ToLocal(seconds, millisecond);
}

void TimeTools::SetNowOverride(std::optional<LocalDateTime> now) {
    nowOverride_ = now;
}

}  // namespace Gulpan
