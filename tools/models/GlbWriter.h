// Turns a finished model into glTF 2.0 binary bytes through tinygltf.
// Layout (see README.md): one node, one mesh, one triangle primitive with POSITION, NORMAL
// (float) and COLOR_0 (normalized unsigned short RGBA, linear), 16-bit indices, one plain material.
#pragma once

#include <string>
#include <vector>

#include "tools/models/Mesh.h"

namespace gulpan_models {

// `name` names the node and the mesh (the kind code). Fails for more than 65,535 vertices.
bool WriteGlb(const MeshData& mesh, const std::string& name, std::vector<unsigned char>& bytes,
              std::string& error);

}  // namespace gulpan_models
