/*
 * Makes model files in two stages: BuildModels turns score rows into GLB bytes held in memory, and
 * WriteModels puts those bytes on disk. Running the first to the end before the second means that
 * a row that cannot be built stops the job before any file is touched.
 */
#include "tools/models/ModelSet.h"

#include <filesystem>
#include <string_view>

#include "host/platform/AtomicFile.h"
#include "tools/models/GlbWriter.h"
#include "tools/models/ModelCatalog.h"

namespace gulpan_models {

bool BuildModels(const std::vector<KindRow>& rows, std::vector<ModelFile>& files, std::string& error) {
    std::vector<ModelFile> out;
    for (const KindRow& row : rows) {
        MeshData mesh;
        if (!BuildModel(row, mesh, error)) return false;
        ModelFile file;
        file.code = row.code;
        file.vertices = mesh.positions.size();
        if (!WriteGlb(mesh, row.code, file.bytes, error)) return false;
        out.push_back(std::move(file));
    }
    // Reached only when every row succeeded; on failure the caller's list is left as it was.
    files = std::move(out);
    return true;
}

bool WriteModels(const std::vector<ModelFile>& files, const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A directory that already exists is not an error here.
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    for (const ModelFile& file : files) {
        const fs::path target = fs::path(dir) / (file.code + ".glb");
        const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        // The first failure ends the loop, and files written before it stay in place.
        if (!host::AtomicFile::Write(target, bytes, &error)) return false;
    }
    return true;
}

}  // namespace gulpan_models
