// Everything the tool writes, built in memory from a content folder's tables and models, then
// written into an output folder (paths relative to it) through temporary files.
#pragma once

#include <string>
#include <vector>

namespace gulpan_maps {

struct OutputFile {
    std::string path;  // relative to the content folder: "Scenes/City.json"
    std::string text;
};

struct BuildOptions {
    std::vector<std::string> scenes{"City"};  // the maps to write, by scene name
};

// Reads <content>/Resources/Excel and <content>/Resources/Models.
bool BuildAll(const std::string& contentDir, const BuildOptions& options, std::vector<OutputFile>& files,
              std::string& error);
bool WriteAll(const std::vector<OutputFile>& files, const std::string& outDir, std::string& error);

}  // namespace gulpan_maps
