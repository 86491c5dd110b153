/*
 * Turns calendar days into month/day/year text and back, and refuses text whose day does not
 * exist. Parse moves one cursor through the text with ReadNumber, so the order of its steps is the
 * order of the fields.
 */
#include "game/ads/ShortDate.h"

#include <charconv>

#include <fmt/format.h>

namespace Gulpan {
namespace {

// Advances at only on success; out may already be written when the digit limit refuses the number.
bool ReadNumber(const char*& at, const char* end, int digitsMax, int& out) {
    const char* start = at;
    auto [ptr, ec] = std::from_chars(at, end, out);
    if (ec != std::errc() || ptr == start || ptr - start > digitsMax) return false;
    at = ptr;
    return true;
}

bool LeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12, which Parse checks before it calls this.
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::string ShortDate::Format(const LocalDateTime& time) {
    return fmt::format("{}/{}/{:04}", time.Month, time.Day, time.Year);
}

std::string ShortDate::Today() {
    return Format(TimeTools::Now());
}

std::string ShortDate::MinValue() {
    return "1/1/0001";
}

std::optional<LocalDateTime> ShortDate::Parse(const std::string& text) {
    const char* at = text.data();
    const char* end = at + text.size();
    LocalDateTime date;
    if (!ReadNumber(at, end, 2, date.Month) || at == end || *at++ != '/') return std::nullopt;
    if (!ReadNumber(at, end, 2, date.Day) || at == end || *at++ != '/') return std::nullopt;
    // Text left over after the year is refused.
    if (!ReadNumber(at, end, 4, date.Year) || at != end) return std::nullopt;
    if (date.Year < 1 || date.Month < 1 || date.Month > 12) return std::nullopt;
    // "2/29/2024" passes, "2/29/2023" fails because DaysIn gives 28.
    if (date.Day < 1 || date.Day > DaysIn(date.Year, date.Month)) return std::nullopt;
    return date;
}

}  // namespace Gulpan
