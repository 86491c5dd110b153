// gulpan_maps --content DIR --out DIR [--map NAME]... [--report]: writes the map scenes and the
// hole, skin, label, canvas and effect prefabs from the content's tables and models.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/maps/MapSet.h"

// Turns the command line into a content folder, an output folder and build options, then runs two
// stages: BuildAll fills `files` and WriteAll gets that list with the output folder. Bad usage
// exits with 2, a failed stage with 1 and success with 0.
int main(int argc, char** argv) {
    std::string content, out;
    gulpan_maps::BuildOptions options;
    std::vector<std::string> maps;
    bool report = false, bad = false;
    for (int i = 1; i < argc; ++i) {
        // The i + 1 < argc test keeps the value read inside argv. A trailing "--content" fails it,
        // drops to the last else and ends in the usage message.
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) {
            content = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--map") == 0 && i + 1 < argc) {
            maps.push_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--report") == 0) {
            report = true;
        } else {
            bad = true;
        }
    }
    if (bad || content.empty() || out.empty()) {
        std::fprintf(stderr, "usage: gulpan_maps --content DIR --out DIR [--map NAME]... [--report]\n");
        return 2;
    }
    if (!maps.empty()) options.scenes = maps;
    std::vector<gulpan_maps::OutputFile> files;
    std::string error;
    // The || stops at the first failure, so WriteAll does not run after a failed BuildAll, and
    // `error` holds the message of the stage that failed.
    if (!gulpan_maps::BuildAll(content, options, files, error) || !gulpan_maps::WriteAll(files, out, error)) {
        std::fprintf(stderr, "gulpan_maps: %s\n", error.c_str());
        return 1;
    }
    std::size_t bytes = 0;
    for (const auto& f : files) {
        bytes += f.text.size();
        if (report) std::printf("%s %zu bytes\n", f.path.c_str(), f.text.size());
    }
    std::printf("gulpan_maps: %zu files, %zu bytes in %s\n", files.size(), bytes, out.c_str());
    return 0;
}
