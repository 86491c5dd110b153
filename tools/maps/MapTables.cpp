/*
 * Turns the comma-separated text of four tables into typed rows, and a player level into its
 * badge. ReadText can supply the text; ForRows walks its lines and hands the fields of a data line
 * to the lambda of the Parse function that called it, and that lambda checks them and appends a
 * row. Those functions collect into a local vector and move it to the caller only after the whole
 * table has passed, so a refused table sets `error` and leaves the caller's rows as they were.
 */
#include "tools/maps/MapTables.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace gulpan_maps {

namespace {

// Keeps empty fields, so column numbers stay fixed: "a,,b" gives three fields, a trailing
// separator adds an empty last one and an empty line gives a single empty field. Quotes have no
// meaning here, so a quoted comma still splits.
std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(sep, start);
        // For the last field `at` is npos, so the count is huge and substr cuts it at the end of
        // the line.
        out.push_back(line.substr(start, at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// Accepts a whole number in lo..hi, both ends included, and leaves `out` alone on failure.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so a value left
    // from an earlier call would refuse a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The end check refuses trailing text such as "12a" and text with no digits at all.
    if (errno != 0 || end != text.c_str() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// No errno is needed here: an overflowing value comes back infinite and isfinite refuses it. The
// same test catches "nan", which would slip through both range comparisons because they are false
// for it.
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Calls `row` with the fields of every data line (after the two header lines); stops at the
// first refusal, which names the line.
template <typename F>
bool ForRows(const std::string& text, const char* table, std::size_t minFields, std::string& error, F row) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // ReadText keeps the bytes as they are, so lines with Windows endings still carry a '\r',
        // which would stick to the last field and fail its number check.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are skipped but counted, so the number in an error is the line in the file.
        if (number <= 2 || line.empty()) continue;
        const std::vector<std::string> f = Split(line, ',');
        const std::string where = std::string(table) + " line " + std::to_string(number);
        if (f.size() < minFields) {
            error = where + ": too few fields";
            return false;
        }
        std::string why;
        if (!row(f, why)) {
            error = where + ": " + why;
            return false;
        }
    }
    // A table with both header lines and no data passes with zero rows; empty text or a single
    // line is refused.
    if (number < 2) {
        error = std::string(table) + ": no header lines";
        return false;
    }
    return true;
}

// "124.5" sets both half sides to 124.5, and "120x165" gives halfX 120 and halfZ 165. For "r206"
// the radius is only checked against 10 to 1000: the half sides become 0, which marks a circle,
// and the radius stays in row.boundary as text.
bool ParseBoundary(MapRow& row) {
    const std::string& b = row.boundary;
    if (!b.empty() && b[0] == 'r') {
        double r = 0;
        if (!ParseNumber(b.substr(1), 10, 1000, r)) return false;
        row.halfX = row.halfZ = 0;
        return true;
    }
    const std::size_t x = b.find('x');
    if (x == std::string::npos) {
        if (!ParseNumber(b, 10, 1000, row.halfX)) return false;
        row.halfZ = row.halfX;
        return true;
    }
    return ParseNumber(b.substr(0, x), 10, 1000, row.halfX) &&
           ParseNumber(b.substr(x + 1), 10, 1000, row.halfZ);
}

}  // namespace

bool ParseScenes(const std::string& text, std::vector<MapRow>& rows, std::string& error) {
    std::vector<MapRow> out;
    std::set<int> ids;
    if (!ForRows(text, "scenes", 14, error, [&](const std::vector<std::string>& f, std::string& why) {
            MapRow row;
            long long id = 0, seed = 0;
            // The id enters the set only once it has parsed, since || stops at the first true
            // test; insert then reports false for a repeat.
            if (!ParseInt(f[0], 0, 99, id) || !ids.insert(int(id)).second) {
                why = "map id must be a new number from 0 to 99";
                return false;
            }
            row.id = int(id);
            row.scene = f[1];
            row.theme = f[7];
            row.boundary = f[8];
            // The scene name also names the output file, so separators and dots are refused.
            if (row.scene.empty() || row.scene.find_first_of("/\\.") != std::string::npos) {
                why = "scene name must be a plain file name";
                return false;
            }
            if (!ParseBoundary(row)) {
                why = "boundary must be a half side, WxH or rR, from 10 to 1000";
                return false;
            }
            if (!ParseInt(f[11], 0, 0x7fffffff, seed)) {
                why = "seed must be a number from 0 to 2147483647";
                return false;
            }
            row.seed = std::uint64_t(seed);
            const std::vector<std::string> g = Split(f[13], '|');
            if (g.size() != 2 || !ParseNumber(g[0], -1000, 1000, row.groundX) ||
                !ParseNumber(g[1], -1000, 1000, row.groundZ)) {
                why = "ground position must be x|z";
                return false;
            }
            out.push_back(std::move(row));
            return true;
        }))
        return false;
    rows = std::move(out);
    return true;
}

bool ParseScores(const std::string& text, std::vector<ScoreRow>& rows, std::string& error) {
    std::vector<ScoreRow> out;
    std::set<std::string> codes;
    if (!ForRows(text, "score", 7, error, [&](const std::vector<std::string>& f, std::string& why) {
            ScoreRow row;
            row.code = f[0];
            long long v = 0;
            if (row.code.size() != 4 || !codes.insert(row.code).second) {
                why = "kind code must be four characters and new";
                return false;
            }
            if (!ParseInt(f[3], 0, 100000, v)) {
                why = "score must be a number from 0 to 100000";
                return false;
            }
            row.score = int(v);
            // Split returns at least one piece, so an empty maps field fails in ParseInt: a kind
            // needs at least one map, as in "1|2|5".
            for (const std::string& m : Split(f[6], '|')) {
                if (!ParseInt(m, 0, 99, v)) {
                    why = "maps must be map ids separated by '|'";
                    return false;
                }
                row.maps.push_back(int(v));
            }
            out.push_back(std::move(row));
            return true;
        }))
        return false;
    rows = std::move(out);
    return true;
}

bool ParseSkins(const std::string& text, std::vector<SkinRow>& rows, std::string& error) {
    std::vector<SkinRow> out;
    std::set<std::string> names;
    // Explicit ASCII ranges keep the answer independent of the locale and refuse the bytes of
    // accented letters.
    auto plain = [](const std::string& s) {
        if (s.empty() || s.size() > 64) return false;
        for (char c : s) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
                return false;
        }
        return true;
    };
    if (!ForRows(text, "skin", 10, error, [&](const std::vector<std::string>& f, std::string& why) {
            SkinRow row;
            long long v = 0;
            if (!ParseInt(f[0], 0, 999, v)) {
                why = "skin id must be a number from 0 to 999";
                return false;
            }
            row.id = int(v);
            row.color = f[2];
            if (row.color.size() != 6 ||
                row.color.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                why = "colour must be six hexadecimal digits";
                return false;
            }
            row.hole = f[6];
            row.decoration = f[8];
            // Two skins may share a hole but not a decoration, which becomes the name of the
            // skin's prefab.
            if (!plain(row.hole) || !plain(row.decoration) || !names.insert(row.decoration).second) {
                why = "hole and decoration must be plain names, each decoration once";
                return false;
            }
            if (!ParseInt(f[9], 1, 9, v)) {
                why = "grade must be a number from 1 to 9";
                return false;
            }
            row.grade = int(v);
            out.push_back(std::move(row));
            return true;
        }))
        return false;
    rows = std::move(out);
    return true;
}

bool ParseExp(const std::string& text, std::vector<ExpRow>& rows, std::string& error) {
    std::vector<ExpRow> out;
    // Only the first column is used, though a row needs two fields. Order and repeats are not
    // checked; TierCount takes the largest tier, so they do not change its result.
    if (!ForRows(text, "exp", 2, error, [&](const std::vector<std::string>& f, std::string& why) {
            long long v = 0;
            if (!ParseInt(f[0], 1, 999, v)) {
                why = "level must be a number from 1 to 999";
                return false;
            }
            out.push_back({int(v)});
            return true;
        }))
        return false;
    rows = std::move(out);
    return true;
}

bool ReadText(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Levels 1 to 6 fill two tiers of three stars; later ones fill tiers of five from tier 3 on. Level
// 6 gives 5 / 3 + 1 = tier 2 with 5 % 3 + 1 = 3 stars, level 7 starts tier 3 with 1 star, and
// level 12 gives 5 / 5 + 3 = tier 4 with 1 star. Below level 1 both numbers are 0.
Badge BadgeOf(int level) {
    if (level < 1) return {};
    if (level < 7) return {(level - 1) / 3 + 1, (level - 1) % 3 + 1};
    return {(level - 7) / 5 + 3, (level - 7) % 5 + 1};
}

}  // namespace gulpan_maps
