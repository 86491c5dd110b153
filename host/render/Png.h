// PNG pictures: RGBA pixels (top row first) to a file, written atomically, and PNG files back to
// pixels for picture tests. Relies on stb_image(_write) and the host's atomic file writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4, top row first
};

class Png {
  public:
    // The encoded file; empty when the size does not match the pixels.
    static std::vector<uint8_t> Encode(int width, int height, const std::vector<uint8_t>& rgba);
    // False and *error (one line naming the file) when it cannot be written.
    static bool Write(const std::filesystem::path& file, int width, int height,
                      const std::vector<uint8_t>& rgba, std::string* error = nullptr);
    // Decoded as RGBA; nullopt and *error for a missing or broken file.
    static std::optional<Picture> Decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static std::optional<Picture> Read(const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace host
