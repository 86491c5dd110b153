// The box a kind's model fills, read from its committed .glb (the POSITION accessor's min and
// max), in the game's axes: the file stores x mirrored.
#pragma once

#include <string>

namespace gulpan_maps {

struct Box {
    double cx = 0, cy = 0, cz = 0;  // centre, in the model's own space
    double sx = 0, sy = 0, sz = 0;  // size
};

bool ReadModelBox(const std::string& glbPath, Box& box, std::string& error);

}  // namespace gulpan_maps
