// gulpan_update_pack CONTENT OUT [--version V] [--direct] [--verbose]
// Writes the update server's files for a content folder into OUT, reading OUT's previous lists
// so that only a changed file raises its Count. Relies on SVersionFile.
#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/Log.h"
#include "framework/resources/SVersionFile.h"

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "gulpan_update_pack: %s\n"
                 "usage: gulpan_update_pack CONTENT OUT [--version V] [--direct] [--verbose]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> folders;
    NembraEngine::SVersionFile::PackOptions options;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--version") {
            if (i + 1 >= argc || std::string(argv[i + 1]).empty())
                return Usage("--version needs a version text");
            options.version = argv[++i];
        } else if (arg == "--direct") {
            options.recursive = false;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage(("unknown option '" + arg + "'").c_str());
        } else {
            folders.push_back(arg);
        }
    }
    if (folders.size() != 2) return Usage("needs the content folder and the output folder");
    // The per-folder and per-file lines are for finding a problem, not for every run.
    NembraEngine::Log::IsDebug = verbose;
    NembraEngine::Log::IsInfo = verbose;

    const NembraEngine::SPackResult result =
        NembraEngine::SVersionFile::CreatePackage(folders[0], folders[1], options);
    for (const std::string& name : result.changed) std::printf("changed %s\n", name.c_str());
    std::printf("%s: %d files in %zu folders, %zu changed, version %s\n", result.ok ? "packed" : "FAILED",
                result.files, result.version.Configs.size(), result.changed.size(),
                result.version.Version.c_str());
    return result.ok ? 0 : 1;
}
