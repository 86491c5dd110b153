// Drives an external RAR archiver on build machines. The archiver is looked up once, from
// the registry entry its installer writes; without one (as on this platform) every operation
// raises its argument error. Relies on Log and, when an archiver exists, a spawned process.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace NembraEngine {

class SWinRarHelper {
  public:
    static bool ExistSetupWinRar();
    static const std::string& WinRarPath();

    // Every operation throws std::invalid_argument when no archiver is installed, and
    // std::runtime_error when it cannot be run or reports a failure.
    static void CompressRar(const std::filesystem::path& intputPath, const std::filesystem::path& outputPath,
                            const std::string& outputFileName);
    static void UnCompressRar(const std::filesystem::path& inputRarFileName,
                              const std::filesystem::path& outputPath);
    static void CompressFilesToRar(const std::vector<std::string>& sourceFilesPaths,
                                   const std::filesystem::path& compressFileSavePath,
                                   const std::string& compressFileName);
    // Every file below inputPath except *.meta and *.rar becomes its own name + ".rar" and is
    // then deleted.
    static void CompressFileToRar(const std::filesystem::path& inputPath);
    // Every *.rar below inputPath is extracted into a folder beside it named without ".rar",
    // then deleted.
    static void UnCompress(const std::filesystem::path& inputPath);
};

}  // namespace NembraEngine
