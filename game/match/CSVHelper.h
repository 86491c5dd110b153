// Configuration tables: CSV text assets with two header lines, read into a table from
// the row key (field 0) to all fields of the row. Rows keep file order.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Gulpan {

class CsvTable {
  public:
    using Row = std::vector<std::string>;

    // Adds the row under its key unless the key is present (the first row wins).
    bool TryAdd(const std::string& key, Row row);
    bool ContainsKey(const std::string& key) const { return index_.count(key) != 0; }
    // The row, or nullptr when the key is absent.
    const Row* Find(const std::string& key) const;
    // The row; throws std::out_of_range naming the key when absent.
    const Row& At(const std::string& key) const;
    int Count() const { return static_cast<int>(rows_.size()); }
    bool Empty() const { return rows_.empty(); }
    void Clear();

    // Rows in file order.
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

  private:
    std::vector<Row> rows_;
    std::unordered_map<std::string, size_t> index_;
};

class CSVHelper {
  public:
    // Parses CSV text: lines 0 and 1 are headers, empty lines are skipped, fields are
    // split at every ',' without quoting or trimming.
    static CsvTable Parse(std::string_view text);
    // Reads the text asset at the resource path. A missing asset throws std::runtime_error
    // naming the path: start-up must not go on without its tables.
    static CsvTable Read(const std::string& path);
    // Every piece between separators, empty ones and the one after the last separator included.
    static std::vector<std::string> Split(std::string_view text, char separator);
};

}  // namespace Gulpan
