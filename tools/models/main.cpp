// gulpan_models --score Excel/score.csv --out Models/ [--report]: writes one .glb per kind code;
// --report lists each model's vertex count and size; --preview draws them all into one picture.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/models/ModelCatalog.h"
#include "tools/models/ModelPreview.h"
#include "tools/models/ModelSet.h"
#include "tools/models/ScoreTable.h"

// Reads the options, then runs read, build and write in that order. Returns 0 on success, 2 for
// wrong usage and 1 when a step fails, so a calling script can tell the cases apart.
int main(int argc, char** argv) {
    std::string score, out;
    bool report = false;
    std::string preview;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--score") == 0 && i + 1 < argc) {
            score = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
            preview = argv[++i];
        } else if (std::strcmp(argv[i], "--report") == 0) {
            report = true;
        } else {
            // An unknown option, or --score, --out or --preview as the last argument with no
            // value, ends up here. Emptying score makes the check after the loop print the usage
            // text.
            score.clear();
            break;
        }
    }
    if (score.empty() || out.empty()) {
        std::fprintf(stderr,
                     "usage: gulpan_models --score FILE.csv --out DIR [--report] [--preview FILE.png]\n");
        return 2;
    }
    std::vector<gulpan_models::KindRow> rows;
    std::vector<gulpan_models::ModelFile> files;
    std::string error;
    // The || chain stops at the first step that fails, so error holds that step's message and
    // nothing is written unless the models were built.
    if (!gulpan_models::ReadScoreTable(score, rows, error) ||
        !gulpan_models::BuildModels(rows, files, error) || !gulpan_models::WriteModels(files, out, error)) {
        std::fprintf(stderr, "gulpan_models: %s\n", error.c_str());
        return 1;
    }
    std::size_t bytes = 0;
    for (const auto& f : files) {
        bytes += f.bytes.size();
        if (report) std::printf("%s %zu vertices %zu bytes\n", f.code.c_str(), f.vertices, f.bytes.size());
    }
    if (!preview.empty()) {
        std::vector<gulpan_models::MeshData> meshes;
        // The preview needs meshes, so each row is built again here. A failed BuildModel must fill
        // in error: the break alone does not stop the picture, the check below does.
        for (const auto& row : rows) {
            meshes.emplace_back();
            if (!gulpan_models::BuildModel(row, meshes.back(), error)) break;
        }
        if (!error.empty() ||
            !gulpan_models::WritePng(gulpan_models::DrawPreview(meshes, 160, 10), preview, error)) {
            std::fprintf(stderr, "gulpan_models: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("gulpan_models: %zu models, %zu bytes in %s\n", files.size(), bytes, out.c_str());
    return 0;
}
