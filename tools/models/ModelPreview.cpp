/*
 * Draws finished models into one RGB image with a small software rasteriser, and saves such an
 * image as a PNG. DrawPreview sizes the sheet, paints the checkered background and sets up one
 * depth buffer for the whole sheet, then has DrawModel project, shade and fill the triangles of
 * each model inside its own tile. The background has to be painted first, since models write only
 * the pixels they cover.
 */
#include "tools/models/ModelPreview.h"

#include <stb_image_write.h>
#include <algorithm>
#include <cmath>
#include <limits>

namespace gulpan_models {

namespace {

Vec3 Normalize(Vec3 v) {
    return v * (1.0f / std::sqrt(Dot(v, v)));
}

void DrawModel(const MeshData& m, PreviewImage& img, int x0, int y0, int tile, std::vector<float>& depth) {
    // Looking down at 40 degrees at the model's front (+z), turned 30 degrees to show a side.
    const float yaw = 3.1416f + 0.52f, pitch = 0.7f;
    // f, r and u are the view's forward, right and up axes, each of unit length. In this
    // left-handed space up is f x r; swapping the operands would turn the picture upside down.
    const Vec3 f{std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    const Vec3 r{std::cos(yaw), 0, -std::sin(yaw)};
    const Vec3 u = Cross(f, r);
    const Vec3 sun = Normalize({-0.5f, 1.0f, 0.35f});
    const Vec3 c = (m.min + m.max) * 0.5f;
    const Vec3 e = m.max - m.min;
    // The box's diagonal is scaled to 85% of the tile, and no projection of the box is longer than
    // that, so the model fits from this angle or another: 170 pixels in a tile of 200.
    const float scale = 0.85f * float(tile) / std::sqrt(Dot(e, e));
    auto project = [&](Vec3 p) {
        const Vec3 q = p - c;
        return Vec3{float(x0) + float(tile) / 2 + Dot(q, r) * scale,
                    float(y0) + float(tile) / 2 - Dot(q, u) * scale, Dot(q, f)};
    };
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const std::uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
        const Vec3 a = project(m.positions[ia]), b = project(m.positions[ib]), cc = project(m.positions[ic]);
        const float area = (b.x - a.x) * (cc.y - a.y) - (b.y - a.y) * (cc.x - a.x);
        // Skips triangles seen edge-on, which would divide by about zero below. The sign is kept,
        // so both windings are drawn and the depth test hides the far side.
        if (std::fabs(area) < 1e-9f) continue;
        // Faces turned away from the sun keep 0.55 of their colour. The first corner is enough, as
        // all corners of a face share its normal and colour.
        const float light = 0.55f + 0.45f * std::max(0.0f, Dot(m.normals[ia], sun));
        const Rgb col = m.colors[ia].Scaled(light);
        // Clamping to the tile keeps a triangle out of its neighbours and the indices inside the
        // buffers.
        const int minX = std::max(x0, int(std::floor(std::min({a.x, b.x, cc.x}))));
        const int maxX = std::min(x0 + tile - 1, int(std::ceil(std::max({a.x, b.x, cc.x}))));
        const int minY = std::max(y0, int(std::floor(std::min({a.y, b.y, cc.y}))));
        const int maxY = std::min(y0 + tile - 1, int(std::ceil(std::max({a.y, b.y, cc.y}))));
        for (int y = minY; y <= maxY; ++y) {
            for (int x = minX; x <= maxX; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // Weights of the three corners at the pixel's centre; dividing by the signed area
                // makes them positive inside for either winding.
                const float w0 = ((b.x - px) * (cc.y - py) - (b.y - py) * (cc.x - px)) / area;
                const float w1 = ((cc.x - px) * (a.y - py) - (cc.y - py) * (a.x - px)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * cc.z;
                const std::size_t at = std::size_t(y) * std::size_t(img.width) + std::size_t(x);
                if (z >= depth[at]) continue;
                depth[at] = z;
                img.rgb[at * 3] = col.r;
                img.rgb[at * 3 + 1] = col.g;
                img.rgb[at * 3 + 2] = col.b;
            }
        }
    }
}

}  // namespace

PreviewImage DrawPreview(const std::vector<MeshData>& models, int tile, int columns) {
    PreviewImage img;
    // Rounds up, so 7 models in 3 columns take 3 rows; an empty list still gives one row of
    // background. Both tile and columns must be above zero.
    const int rows = std::max(1, int((models.size() + std::size_t(columns) - 1) / std::size_t(columns)));
    img.width = tile * columns;
    img.height = tile * rows;
    img.rgb.assign(std::size_t(img.width) * std::size_t(img.height) * 3, 0);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Light pavement, a shade darker on every other tile.
            const bool odd = ((x / tile) + (y / tile)) % 2 == 1;
            const std::size_t at = (std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 3;
            img.rgb[at] = odd ? 214 : 226;
            img.rgb[at + 1] = odd ? 210 : 222;
            img.rgb[at + 2] = odd ? 204 : 216;
        }
    }
    std::vector<float> depth(std::size_t(img.width) * std::size_t(img.height),
                             std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < models.size(); ++i) {
        DrawModel(models[i], img, int(i % std::size_t(columns)) * tile, int(i / std::size_t(columns)) * tile,
                  tile, depth);
    }
    return img;
}

bool WritePng(const PreviewImage& image, const std::string& path, std::string& error) {
    if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace gulpan_models
