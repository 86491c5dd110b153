// Calendar days as the host's short-date text ("M/d/yyyy"), which the preferences store keeps
// for the remove-ads day and the mini-program icons. Relies on TimeTools for today's date.
#pragma once

#include <optional>
#include <string>

#include "game/match/TimeTools.h"

namespace Gulpan {

class ShortDate {
  public:
    static std::string Format(const LocalDateTime& time);
    // The short-date text of today (TimeTools::Now()).
    static std::string Today();
    // The text of the smallest date, what a missing entry reads as.
    static std::string MinValue();
    // nullopt for a text that is not a valid M/d/yyyy date.
    static std::optional<LocalDateTime> Parse(const std::string& text);
};

}  // namespace Gulpan
