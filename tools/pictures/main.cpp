// gulpan_pictures --scenes Excel/scenes.csv --out content/Resources [--preview FILE.png]: draws the
// UI pictures and writes the atlas, its sprite index, the single textures and the loading backgrounds;
// --preview also writes the atlas laid over a mid green, for looking at white glyphs.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/render/Png.h"
#include "tools/pictures/Pictures.h"

// Reads the scenes table before drawing, so a bad table ends the run before any picture is
// written. Returns 2 for bad arguments, 1 for a failed read or write and 0 on success.
int main(int argc, char** argv) {
    std::string out, preview, scenes;
    // Flags and values are taken in pairs. A flag without a value makes argc even, as the program
    // name counts too, and the check after the loop rejects that.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[i + 1];
        } else if (std::strcmp(argv[i], "--preview") == 0) {
            preview = argv[i + 1];
        } else if (std::strcmp(argv[i], "--scenes") == 0) {
            scenes = argv[i + 1];
        } else {
            // An unknown flag reaches the usage message through the empty out; stopping here keeps
            // a later --out from filling it again.
            out.clear();
            break;
        }
    }
    if (out.empty() || scenes.empty() || argc % 2 == 0) {
        std::fprintf(
            stderr,
            "usage: gulpan_pictures --scenes Excel/scenes.csv --out RESOURCES_DIR [--preview FILE.png]\n");
        return 2;
    }
    std::string error;
    std::vector<gulpan_pictures::MapColours> maps;
    if (!gulpan_pictures::ReadMapColours(scenes, maps, error)) {
        std::fprintf(stderr, "gulpan_pictures: %s\n", error.c_str());
        return 1;
    }
    const auto files = gulpan_pictures::BuildFiles(maps);
    if (!gulpan_pictures::WriteFiles(files, out, error)) {
        std::fprintf(stderr, "gulpan_pictures: %s\n", error.c_str());
        return 1;
    }
    for (const auto& f : files) std::printf("%s %zu bytes\n", f.path.c_str(), f.bytes.size());
    if (!preview.empty()) {
        // The list of files holds finished file bytes, so the atlas is packed afresh to get at its
        // raw pixels.
        gulpan_pictures::Atlas atlas = gulpan_pictures::PackAtlas(gulpan_pictures::BuildSprites());
        const unsigned char back[3] = {110, 160, 130};
        for (size_t i = 0; i < atlas.rgba.size(); i += 4) {
            const unsigned a = atlas.rgba[i + 3];
            // Straight-alpha blend in whole numbers: white at alpha 128 over 110 gives (255 * 128
            // + 110 * 127) / 255 = 182.
            for (size_t k = 0; k < 3; ++k)
                atlas.rgba[i + k] =
                    static_cast<unsigned char>((atlas.rgba[i + k] * a + back[k] * (255 - a)) / 255);
            atlas.rgba[i + 3] = 255;
        }
        if (!host::Png::Write(preview, atlas.width, atlas.height, atlas.rgba, &error)) {
            std::fprintf(stderr, "gulpan_pictures: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
