/*
 * Turns PNG data into textures and registers two routes to them with Resources: bytes in memory,
 * and a path resolved to a file. Both decode first, then meet in one helper that applies the size
 * limit and words the error.
 */
#include "host/render/Texture.h"

#include <algorithm>
#include <atomic>

#include "host/content/Resources.h"
#include "host/platform/FileRead.h"
#include "host/render/Png.h"

namespace host {

namespace {
// Atomic so that textures made on different threads get different ids; the first gets 1.
std::atomic<uint64_t> gNextTextureId{1};

// The texture of a decoded picture; nullptr and *error for none (why says what went wrong) or
// one over the size limit.
std::shared_ptr<Texture> FromPicture(std::optional<Picture> picture, const std::string& name,
                                     const std::string& why, std::string* error) {
    // Checked before construction because the constructor clamps: a 5000-wide picture would become
    // 4096 wide, its byte count would no longer match and its pixels would be dropped.
    if (picture && picture->width <= 4096 && picture->height <= 4096)
        return std::make_shared<Texture>(picture->width, picture->height, std::move(picture->rgba));
    if (error) *error = "render: " + (picture ? name + ": larger than 4096 pixels" : why);
    return nullptr;
}
}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(std::clamp(width, 1, 4096)),
      height_(std::clamp(height, 1, 4096)),
      id_(gNextTextureId.fetch_add(1)) {
    // Four bytes a pixel, so 2 by 2 needs exactly 16; with any other count rgba_ stays empty while
    // the size and id stand.
    if (rgba.size() == static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4)
        rgba_ = std::move(rgba);
}

void Texture::RegisterLoader() {
    // Pictures in bundles arrive as bytes.
    Resources::RegisterDecoder<Texture>(
        {".png"}, [](std::span<const uint8_t> bytes, std::string_view name, std::string* error) {
            std::string why;
            auto picture = Png::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), &why);
            // The name is put before the reason here; the text is used only if decoding gave no
            // picture.
            return FromPicture(std::move(picture), std::string(name), std::string(name) + ": " + why, error);
        });
    Resources::RegisterLoader<Texture>(
        [](std::string_view path, std::string* error) -> std::shared_ptr<Texture> {
            auto file = Resources::Resolve(path, {".png"});
            if (!file) {
                if (error) *error = "render: no picture for '" + std::string(path) + "'";
                return nullptr;
            }
            std::string why;
            auto picture = Png::Read(*file, &why);
            return FromPicture(std::move(picture), file->string(), why, error);
        });
}

}  // namespace host
