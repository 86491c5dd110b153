/*
 * Turns comma-separated text into rows that are checked one by one before the caller sees them.
 * The file reader loads the whole text in binary mode and hands it to the parser, which finds the
 * two size columns by name in the first line, skips the second, and takes code and name from the
 * first two fields. Rows collect in a local list that replaces the caller's only after the last
 * line passes, so on failure `rows` keeps its old content.
 */
#include "tools/models/ScoreTable.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace gulpan_models {

namespace {

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        // With no comma left, `comma - start` is still a huge count and substr stops at the line's
        // end. "a,,b" gives three fields, the middle one empty, and an empty line gives one empty
        // field.
        out.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

// Sizes far outside the city's scale would make nonsense models; refuse them here.
bool ParseSize(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end pointer must reach the last character, so "1.5m" fails although strtod reads 1.5
    // from it.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.05 || v > 100.0) return false;
    out = float(v);
    return true;
}

bool IsKindCode(const std::string& code) {
    if (code.size() != 4) return false;
    for (char c : code) {
        if (c < '0' || c > '9') return false;
    }
    return code[0] != '0' && code[0] != '7' && code[0] != '9';
}

}  // namespace

bool ParseScoreTable(const std::string& text, std::vector<KindRow>& rows, std::string& error) {
    std::vector<KindRow> out;
    std::set<std::string> seen;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    int radiusCol = -1, heightCol = -1;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> f = Split(line);
        if (number == 1) {
            for (std::size_t i = 0; i < f.size(); ++i) {
                if (f[i] == "Radius") radiusCol = int(i);
                if (f[i] == "Height") heightCol = int(i);
            }
            if (radiusCol < 0 || heightCol < 0) {
                error = "score: no Radius or Height column";
                return false;
            }
            continue;
        }
        if (number == 2 || line.empty()) continue;
        const std::string where = "score line " + std::to_string(number);
        // Checked before any field is indexed: with the columns at 4 and 5, a row needs at least
        // six fields.
        if (f.size() <= std::size_t(std::max(radiusCol, heightCol))) {
            error = where + ": too few fields";
            return false;
        }
        KindRow row;
        row.code = f[0];
        row.name = f.size() > 1 ? f[1] : "";
        if (!IsKindCode(row.code)) {
            error = where + ": '" + row.code + "' is not a kind code";
            return false;
        }
        if (!seen.insert(row.code).second) {
            error = where + ": kind code " + row.code + " appears twice";
            return false;
        }
        if (!ParseSize(f[std::size_t(radiusCol)], row.radius) ||
            !ParseSize(f[std::size_t(heightCol)], row.height)) {
            error = where + ": Radius and Height must be numbers from 0.05 to 100";
            return false;
        }
        out.push_back(std::move(row));
    }
    // Empty text and a lone first line both end here; two header lines without rows pass and give
    // an empty list.
    if (number < 2) {
        error = "score: no header lines";
        return false;
    }
    rows = std::move(out);
    return true;
}

bool ReadScoreTable(const std::string& path, std::vector<KindRow>& rows, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScoreTable(text.str(), rows, error);
}

}  // namespace gulpan_models
