// Reads the kind codes and sizes of Excel/score: what the models are built to.
#pragma once

#include <string>
#include <vector>

namespace gulpan_models {

struct KindRow {
    std::string code;  // four digits, the row key
    std::string name;
    float radius = 0;  // half the narrow side of the footprint
    float height = 0;
};

// Parses the table's text (two header lines, then one row per line). Returns false and says
// why in `error` for a row that the models cannot be built to; nothing is half-read.
bool ParseScoreTable(const std::string& text, std::vector<KindRow>& rows, std::string& error);
bool ReadScoreTable(const std::string& path, std::vector<KindRow>& rows, std::string& error);

}  // namespace gulpan_models
