// The rows of the tables a map and the prefabs are made from: Excel/scenes (theme, boundary,
// seed, the menu's ground position), Excel/score (kind codes, scores, maps), Excel/skin and
// Excel/exp. Rows the tool cannot work from are refused with the line number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gulpan_maps {

struct MapRow {
    int id = 0;
    std::string scene;  // host scene name, also the output file's name
    std::string theme;
    std::string boundary;         // as written: "124.5", "r206", "120x165"
    double halfX = 0, halfZ = 0;  // the square or rectangle's half sides; 0 for a circle
    std::uint64_t seed = 0;
    double groundX = 0, groundZ = 0;  // where the menu's rig and preview hole stand
};

struct ScoreRow {
    std::string code;
    int score = 0;
    std::vector<int> maps;
};

struct SkinRow {
    int id = 0;
    std::string color;       // six hexadecimal digits
    std::string hole;        // hole model name under Prefabs/Hole
    std::string decoration;  // decoration prefab name under Prefabs/Skins
    int grade = 1;
};

// Levels of the player's rank badge: one per row of Excel/exp.
struct ExpRow {
    int level = 0;
};

bool ParseScenes(const std::string& text, std::vector<MapRow>& rows, std::string& error);
bool ParseScores(const std::string& text, std::vector<ScoreRow>& rows, std::string& error);
bool ParseSkins(const std::string& text, std::vector<SkinRow>& rows, std::string& error);
bool ParseExp(const std::string& text, std::vector<ExpRow>& rows, std::string& error);

bool ReadText(const std::string& path, std::string& text, std::string& error);

// The badge of a player level: tier and stars, as the label shows them.
struct Badge {
    int tier = 0;
    int stars = 0;
};
Badge BadgeOf(int level);

}  // namespace gulpan_maps
