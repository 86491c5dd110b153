/*
 * Reads texts and table fields for the menu and answers a gap with a warning and a fallback or
 * empty value. Int builds on Row, which checks the key and the length of the row, so a field is
 * only read once it is known to exist.
 */
#include "game/screens/menu/MenuLookup.h"

#include <charconv>

#include "framework/core/Log.h"
#include "game/match/MultiLanguageMgr.h"

namespace Gulpan {

using NembraEngine::Log;

std::string MenuLookup::Text(int id, std::string_view fallback) {
    std::string text = MultiLanguageMgr::GetText(id);
    // An empty text counts as missing.
    if (!text.empty()) return text;
    Log::Warning("[menu] no text ", id, " in Excel/language; showing '", std::string(fallback), "'");
    return std::string(fallback);
}

const CsvTable::Row* MenuLookup::Row(const CsvTable& table, std::string_view tableName,
                                     const std::string& key, size_t minColumns) {
    const CsvTable::Row* row = table.Find(key);
    if (!row) {
        Log::Warning("[menu] no row '", key, "' in ", std::string(tableName));
        return nullptr;
    }
    if (row->size() < minColumns) {
        Log::Warning("[menu] row '", key, "' of ", std::string(tableName), " has ", row->size(),
                     " fields, needs ", minColumns);
        return nullptr;
    }
    return row;
}

std::optional<int> MenuLookup::Int(const CsvTable& table, std::string_view tableName, const std::string& key,
                                   size_t column) {
    // Columns count from 0, so reading column 1 needs at least 2 fields.
    const CsvTable::Row* row = Row(table, tableName, key, column + 1);
    if (!row) return std::nullopt;
    const std::string& field = (*row)[column];
    int value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be used up: "12" gives 12, while "12a", an empty field or a number too
    // large for int is refused.
    if (ec != std::errc() || end != field.data() + field.size()) {
        Log::Warning("[menu] field ", column, " of row '", key, "' in ", std::string(tableName), " is '",
                     field, "', not a whole number");
        return std::nullopt;
    }
    return value;
}

}  // namespace Gulpan
