// A fresh folder below the system temp folder, removed with everything in it at scope end.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platformtest {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gulpan-platform-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in NUL.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = ::mkdtemp(buffer.data());
        // A constructor cannot use the ASSERT macros, which return a value-less result, so the
        // failure is recorded and construction goes on.
        if (!made) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = made ? made : pattern;
    }
    ~TempFolder() {
        // The error code overload reports trouble without throwing, which a destructor must not
        // do. It also copes with a test that has already removed the folder.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder when its own scope ends, while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Names of the entries directly inside, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

// Sets (or unsets, for nullopt) an environment variable and restores it at scope end.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string because a later setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    // If the variable did not exist before, old_ is empty and this unsets it again.
    ~ScopedEnv() { Apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // An empty string sets the variable to empty; only nullopt removes it.
    void Apply(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    std::string name_;
    std::optional<std::string> old_;
};

// A file that cannot be opened reads as an empty string, so a missing file looks like an empty
// one.
inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteRaw(const std::filesystem::path& file, const std::string& content) {
    // Binary mode keeps the bytes as given, and the stream closes on return, so the content is
    // ready for the next reader.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace platformtest
