// All models of a score table: built in memory, then written as <code>.glb into one folder.
#pragma once

#include <string>
#include <vector>

#include "tools/models/ScoreTable.h"

namespace gulpan_models {

struct ModelFile {
    std::string code;
    std::vector<unsigned char> bytes;
    std::size_t vertices = 0;
};

bool BuildModels(const std::vector<KindRow>& rows, std::vector<ModelFile>& files, std::string& error);
// Writes each file through a temporary name and a rename, so a stopped run leaves whole files.
bool WriteModels(const std::vector<ModelFile>& files, const std::string& dir, std::string& error);

}  // namespace gulpan_models
