/*
 * Looks up the builder for a row's code, runs it on a fresh mesh with a generator seeded from that
 * code, then fits the result to the row's radius and height.
 */
#include "tools/models/ModelCatalog.h"

#include <stdexcept>

namespace gulpan_models {

const Catalog& AllModels() {
    static const Catalog catalog = [] {
        Catalog c;
        AddCityModels(c);
        AddThemeModels(c);
        return c;
    }();
    return catalog;
}

std::uint64_t SeedOf(const std::string& code) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    // The cast gives the same hash whether char is signed or not.
    for (char ch : code) h = (h ^ std::uint8_t(ch)) * 0x100000001B3ull;
    return h;
}

bool BuildModel(const KindRow& row, MeshData& out, std::string& error) {
    const auto it = AllModels().find(row.code);
    if (it == AllModels().end()) {
        error = "no model for kind code " + row.code + " (" + row.name + "): add a builder in tools/models";
        return false;
    }
    Mesh mesh;
    Rng rng(SeedOf(row.code));
    const Size size{row.radius, row.height};
    // Exceptions from the builder or the fitting become an error that names the code; out is
    // assigned only once Finish has returned.
    try {
        it->second(mesh, size, rng);
        out = mesh.Finish(row.radius, row.height);
    } catch (const std::exception& e) {
        error = row.code + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace gulpan_models
