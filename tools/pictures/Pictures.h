// The catalogue of generated UI pictures, the atlas they are packed into and the files the
// tool writes (the atlas, its sprite index and the single textures). Relies on the rasteriser,
// the host's PNG writer, atomic file writes and nlohmann::json.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gulpan_pictures {

// Nine-slice borders in pixels, in the order left, bottom, right, top.
struct Border {
    int l = 0, b = 0, r = 0, t = 0;
};

struct Sprite {
    std::string name;
    int width = 0, height = 0;
    Border border;
    float pivotX = 0.5f, pivotY = 0.5f;
    std::vector<uint8_t> rgba;  // straight alpha, rows top first
};

struct AtlasRect {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // pixels, from the atlas's top-left corner
    Border border;
    float pivotX = 0.5f, pivotY = 0.5f;
};

struct Atlas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::vector<AtlasRect> rects;  // sorted by name
};

struct OutputFile {
    std::string path;  // relative to content/Resources
    std::vector<uint8_t> bytes;
};

// Every atlas sprite, drawn at twice its on-screen size at the 720 x 1280 reference.
std::vector<Sprite> BuildSprites();
// The pictures that stand alone as textures ("Textures/<name>.png").
std::vector<Sprite> BuildTextures();
// Shelf packing, tallest first, ties by name: the same sprites always land in the same place.
Atlas PackAtlas(const std::vector<Sprite>& sprites);
std::string AtlasIndexJson(const Atlas& atlas);
// One loading screen background per map, from the scenes table's two colours.
struct MapColours {
    int id = 0;
    uint32_t fog = 0, background = 0;  // 0xRRGGBB
};
// The maps of the scenes table (two header rows, id in column 0, colours in columns 9 and 10).
// False and *error naming the file and row for a missing file or a bad row.
bool ReadMapColours(const std::string& scenesCsv, std::vector<MapColours>& maps, std::string& error);
// 720 x 1280: a soft sky over a toy-town skyline, in the map's colours.
Sprite LoadingBackground(const MapColours& map);
// Atlas/GulpanAtlas.png, Atlas/GulpanAtlasSprites.json, Textures/<name>.png and
// Textures/LoadingBg/bg-<map id>.png.
std::vector<OutputFile> BuildFiles(const std::vector<MapColours>& maps);
// Writes every file under resourcesDir, creating its folders. False and *error on failure.
bool WriteFiles(const std::vector<OutputFile>& files, const std::string& resourcesDir, std::string& error);

}  // namespace gulpan_pictures
