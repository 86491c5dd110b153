/*
 * Computes a model's bounding box from the bounds stored in its glTF accessors, without visiting
 * vertices or applying node transforms. Each primitive of the single mesh is checked and merged
 * into a running minimum and maximum, which then become a centre and a size. The box is assigned
 * only after every primitive has passed, so a failure leaves it as it was.
 */
#include "tools/maps/KindBounds.h"

#include <cmath>

#include <tiny_gltf.h>

namespace gulpan_maps {

bool ReadModelBox(const std::string& glbPath, Box& box, std::string& error) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    if (!loader.LoadBinaryFromFile(&model, &err, &warn, glbPath)) {
        error = glbPath + ": " + (err.empty() ? std::string("cannot read") : err);
        return false;
    }
    if (model.meshes.size() != 1 || model.meshes[0].primitives.empty()) {
        error = glbPath + ": not one mesh";
        return false;
    }
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool first = true;
    for (const tinygltf::Primitive& p : model.meshes[0].primitives) {
        const auto at = p.attributes.find("POSITION");
        if (at == p.attributes.end() || at->second < 0 || std::size_t(at->second) >= model.accessors.size()) {
            error = glbPath + ": a primitive has no POSITION";
            return false;
        }
        const tinygltf::Accessor& a = model.accessors[std::size_t(at->second)];
        if (a.minValues.size() != 3 || a.maxValues.size() != 3) {
            error = glbPath + ": POSITION has no min and max";
            return false;
        }
        for (int k = 0; k < 3; ++k) {
            const double mn = a.minValues[std::size_t(k)], mx = a.maxValues[std::size_t(k)];
            // The finite checks are needed besides the comparisons, because a comparison with NaN
            // is false and would let it through.
            if (!std::isfinite(mn) || !std::isfinite(mx) || mn > mx || std::fabs(mn) > 1000 ||
                std::fabs(mx) > 1000) {
                error = glbPath + ": POSITION bounds out of range";
                return false;
            }
            // The first primitive replaces the zeros; merging with them would stretch the box to
            // the origin for a model lying wholly to one side of it.
            lo[k] = first ? mn : std::min(lo[k], mn);
            hi[k] = first ? mx : std::max(hi[k], mx);
        }
        first = false;
    }
    // Back to the game's axes: x_game = -x_file.
    const double x0 = -hi[0], x1 = -lo[0];
    // Negating x swaps the ends: a file range of -1 to 3 becomes -3 to 1, giving size 4 and centre
    // -1.
    box.sx = x1 - x0;
    box.sy = hi[1] - lo[1];
    box.sz = hi[2] - lo[2];
    box.cx = (x0 + x1) / 2;
    box.cy = (lo[1] + hi[1]) / 2;
    box.cz = (lo[2] + hi[2]) / 2;
    return true;
}

}  // namespace gulpan_maps
