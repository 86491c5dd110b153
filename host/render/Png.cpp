/*
 * Converts between RGBA pixels in memory and PNG data or files, using stb for the format itself.
 * Write() encodes fully before it touches the file, and Read() loads the whole file before passing
 * it to Decode(). Sides are limited to 1..16384 in both directions, and failures come back as an
 * empty result, with a message where the caller passed an error string.
 */
#include "host/render/Png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <string_view>

#include "host/platform/AtomicFile.h"
#include "host/platform/FileRead.h"

namespace host {

namespace {

// stb calls this with pieces of output that it owns, so they are copied and appended.
void Collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Equals 2^30 bytes, which fits an int; Decode() depends on that when it casts the size for stb.
constexpr size_t kMaxPicture = size_t{16384} * 16384 * 4;

}  // namespace

std::vector<uint8_t> Png::Encode(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return out;
    // stb gets only a pointer and the dimensions, so a shorter buffer would be read past its end.
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return out;
    if (!stbi_write_png_to_func(&Collect, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
    return out;
}

bool Png::Write(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
                std::string* error) {
    // Encode() reports failure as an empty vector, since a valid PNG always has at least its
    // header.
    const std::vector<uint8_t> bytes = Encode(width, height, rgba);
    if (bytes.empty()) {
        if (error) *error = "png: " + file.string() + ": the pixels do not make a picture";
        return false;
    }
    return AtomicFile::Write(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

std::optional<Picture> Png::Decode(const std::vector<uint8_t>& bytes, std::string* error) {
    if (bytes.empty() || bytes.size() > kMaxPicture) {
        if (error) *error = "png: empty or oversized data";
        return std::nullopt;
    }
    int w = 0, h = 0, n = 0;
    // Reads only the header, so an oversized picture is refused before memory for its pixels is
    // allocated.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) || w < 1 || h < 1 ||
        w > 16384 || h > 16384) {
        if (error) *error = "png: not a picture of a usable size";
        return std::nullopt;
    }
    // The final 4 forces RGBA output whatever the file holds; n still receives the file's own
    // channel count, so the copy below multiplies by 4 instead.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = std::string("png: ") + stbi_failure_reason();
        return std::nullopt;
    }
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return p;
}

std::optional<Picture> Png::Read(const std::filesystem::path& file, std::string* error) {
    std::string why;
    // The limit is 256 MiB, tighter than the one in Decode().
    auto read = ReadWholeFile(file, &why, size_t{256} << 20);
    if (!read) {
        if (error) *error = "png: " + file.string() + ": " + why;
        return std::nullopt;
    }
    const std::string& text = *read;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    auto p = Decode(bytes, error);
    if (!p && error) *error = "png: " + file.string() + ": " + *error;
    return p;
}

}  // namespace host
