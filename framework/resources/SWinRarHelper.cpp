/*
 * Runs an external archiver as a child process to pack and unpack RAR files. The public operations
 * check that an archiver path exists, prepare their folders and arguments, and go through
 * RunArchiver, which blocks until the child ends and throws unless it exits with 0. The two
 * folder-wide passes call the single operations file by file and delete a source only after its
 * operation returned. WinRarPath is empty here, so the single operations throw before they start a
 * process.
 */
#include "framework/resources/SWinRarHelper.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/core/Log.h"
#include "framework/resources/FolderFiles.h"

namespace NembraEngine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kNotInstalled = "请确认服务器上已安装WinRar应用！";
constexpr const char* kNotInstalledForFiles =
    "Not setuping the winRar, you can Compress.make sure setuped winRar.";

// Runs the archiver on an argument vector, never through a shell, so that no path can turn
// into a command. "--" ends the switches before any caller-given name.
void RunArchiver(const std::vector<std::string>& arguments, const fs::path& workingFolder) {
    // argv points into the strings of words, so words must be complete before the pointers are
    // taken and must not change until execv. The closing null pointer marks the end of the vector
    // for execv.
    std::vector<std::string> words;
    words.push_back(SWinRarHelper::WinRarPath());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Converted before the fork, so the child has only chdir, execv and _exit left to call.
    std::string folder = workingFolder.string();

    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error(fmt::format("cannot start the archiver: {}", std::strerror(errno)));
    if (child == 0) {
        if (chdir(folder.c_str()) == 0) execv(argv[0], argv.data());
        // Reached when chdir or execv fails. _exit skips the exit handlers and stdio buffers
        // copied from the parent, and the parent sees 127 as a failure.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A signal may interrupt the wait while the child still runs, so EINTR waits again.
        if (errno != EINTR)
            throw std::runtime_error(fmt::format("lost the archiver: {}", std::strerror(errno)));
    }
    // A child killed by a signal counts as failed too. The message prints the raw wait status, so
    // on Linux exit code 127 shows as 32512.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(fmt::format("the archiver failed in {} (status {})", folder, status));
}

}  // namespace

const std::string& SWinRarHelper::WinRarPath() {
    // The archiver is found through its installer's "App Paths" registry entry; this
    // platform has no registry, so there is never one to run.
    static const std::string path;
    return path;
}

bool SWinRarHelper::ExistSetupWinRar() {
    return !WinRarPath().empty();
}

void SWinRarHelper::CompressRar(const fs::path& intputPath, const fs::path& outputPath,
                                const std::string& outputFileName) {
    Log::Info("intputPath: " + intputPath.string());
    if (!ExistSetupWinRar()) throw std::invalid_argument(kNotInstalled);
    if (!fs::is_directory(intputPath)) throw std::invalid_argument("指定的要压缩目录不存在！");
    RunArchiver({"a", "-r", "--", outputFileName, "*"}, outputPath);
}

void SWinRarHelper::UnCompressRar(const fs::path& inputRarFileName, const fs::path& outputPath) {
    if (!ExistSetupWinRar()) throw std::invalid_argument(kNotInstalled);
    // The folder must exist first, because the child changes into it. Appending an empty name adds
    // a separator: "out" becomes "out/".
    fs::create_directories(outputPath);
    RunArchiver({"x", "-y", "--", inputRarFileName.string(), (outputPath / "").string()}, outputPath);
}

void SWinRarHelper::CompressFilesToRar(const std::vector<std::string>& sourceFilesPaths,
                                       const fs::path& compressFileSavePath,
                                       const std::string& compressFileName) {
    if (!ExistSetupWinRar()) throw std::invalid_argument(kNotInstalledForFiles);
    if (sourceFilesPaths.empty())
        throw std::invalid_argument("CompressRar'arge : sourceFilesPaths cannot be null.");
    fs::create_directories(compressFileSavePath);
    // -ep1 stores each file without its base folder; the files go in by absolute path.
    std::vector<std::string> arguments = {"a", "-ep1", "--", compressFileName};
    // Absolute, because the child changes to the save folder before the archiver looks the names
    // up.
    for (const std::string& file : sourceFilesPaths) arguments.push_back(fs::absolute(file).string());
    RunArchiver(arguments, compressFileSavePath);
}

void SWinRarHelper::CompressFileToRar(const fs::path& inputPath) {
    for (const fs::path& file : RegularFilesUnder(inputPath, "SWinRarHelper.CompressFileToRar")) {
        if (NameEndsWith(file, ".meta") || NameEndsWith(file, ".rar")) continue;
        CompressFilesToRar({file.string()}, file.parent_path(), file.filename().string() + ".rar");
        // Reached only when the archive was made; a throw above ends the whole pass and keeps this
        // file.
        fs::remove(file);
    }
}

void SWinRarHelper::UnCompress(const fs::path& inputPath) {
    constexpr std::string_view kSuffix = ".rar";
    for (const fs::path& file : RegularFilesUnder(inputPath, "SWinRarHelper.UnCompress")) {
        if (!NameEndsWith(file, kSuffix)) continue;
        std::string name = file.filename().string();
        // "ui.rar" is extracted into the folder "ui" beside it.
        name.resize(name.size() - kSuffix.size());
        UnCompressRar(file, file.parent_path() / name);
        fs::remove(file);
    }
}

}  // namespace NembraEngine
