// Which builder makes the model of each kind code, and the finished model of a score row.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/models/Mesh.h"
#include "tools/models/Rng.h"
#include "tools/models/ScoreTable.h"

namespace gulpan_models {

// The size a builder designs to; the finished model is fitted to it exactly.
struct Size {
    float r = 1;  // half the narrow side (x)
    float h = 1;  // height
};

using Builder = void (*)(Mesh&, const Size&, Rng&);
using Catalog = std::map<std::string, Builder>;

void AddCityModels(Catalog& catalog);   // 1xxx to 6xxx
void AddThemeModels(Catalog& catalog);  // 81xx to 85xx
const Catalog& AllModels();

// Every kind gets its own fixed seed, so a model does not change when rows are added.
std::uint64_t SeedOf(const std::string& code);

// Fails for a code without a builder, so that a new score row asks for its model.
bool BuildModel(const KindRow& row, MeshData& out, std::string& error);

}  // namespace gulpan_models
