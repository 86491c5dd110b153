/*
 * Turns CSV text into a table whose rows sit in a vector while a map holds each key's position,
 * giving both file order and quick lookup. Read loads the asset, Parse splits it, and TryAdd keeps
 * the two containers in step.
 */
#include "game/match/CSVHelper.h"

#include <optional>
#include <stdexcept>

#include "host/content/Resources.h"

namespace Gulpan {

bool CsvTable::TryAdd(const std::string& key, Row row) {
    if (index_.count(key) != 0) return false;
    // The size before the push is the index the new row is about to get, so this line must come
    // first.
    index_.emplace(key, rows_.size());
    rows_.push_back(std::move(row));
    return true;
}

const CsvTable::Row* CsvTable::Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &rows_[it->second];
}

const CsvTable::Row& CsvTable::At(const std::string& key) const {
    const Row* row = Find(key);
    if (!row) throw std::out_of_range("table has no row with key '" + key + "'");
    return *row;
}

void CsvTable::Clear() {
    rows_.clear();
    index_.clear();
}

std::vector<std::string> CSVHelper::Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // The remainder is added even when empty: "a,,b" gives three pieces, and an empty text
            // gives one empty piece.
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

CsvTable CSVHelper::Parse(std::string_view text) {
    CsvTable table;
    std::vector<std::string> lines = Split(text, '\n');
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        CsvTable::Row fields = Split(lines[i], ',');
        // The key is copied because the fields are moved away in the next call.
        std::string key = fields[0];
        table.TryAdd(key, std::move(fields));
    }
    return table;
}

CsvTable CSVHelper::Read(const std::string& path) {
    std::optional<std::string> text = host::Resources::LoadText(path);
    if (!text) throw std::runtime_error("CSVHelper: table asset not found: " + path);
    return Parse(*text);
}

}  // namespace Gulpan
