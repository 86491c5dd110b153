// Table rows and texts for the menu screens: a missing row, column or text id logs one line
// (which table, which key) and answers the safe empty value, so a gap in content never stops a
// screen. Relies on ConfigMgr's tables and MultiLanguageMgr.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/match/CSVHelper.h"

namespace Gulpan {

class MenuLookup {
  public:
    MenuLookup() = delete;

    // The localised text, or fallback (one line) when the id has no text in this language.
    static std::string Text(int id, std::string_view fallback = {});
    // The row under key with at least minColumns fields, or nullptr (one line naming table and key).
    static const CsvTable::Row* Row(const CsvTable& table, std::string_view tableName, const std::string& key,
                                    size_t minColumns);
    // A whole number in field column of the row, or nullopt (one line) when it is not one.
    static std::optional<int> Int(const CsvTable& table, std::string_view tableName, const std::string& key,
                                  size_t column);
};

}  // namespace Gulpan
