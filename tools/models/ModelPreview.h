// A contact sheet of finished models, drawn in software at the match camera's tilt with the sun
// from the upper left: for looking at the models without the game's renderer.
#pragma once

#include <string>
#include <vector>

#include "tools/models/Mesh.h"

namespace gulpan_models {

struct PreviewImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// One square tile of `tile` pixels per model, `columns` to a row, each model scaled to its tile.
PreviewImage DrawPreview(const std::vector<MeshData>& models, int tile, int columns);
bool WritePng(const PreviewImage& image, const std::string& path, std::string& error);

}  // namespace gulpan_models
