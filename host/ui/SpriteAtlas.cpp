/*
 * Reads a JSON sprite index and answers where in the atlas picture a named sprite lies.
 * ui::ResolveSprite splits a name at its first '#' and asks Resources for the atlas, with
 * LoadAtlas as the registered loader; LoadAtlas fetches the index text and Parse builds the sprite
 * table that Find searches. Parse refuses the whole index when its basic parts are absent, but
 * drops just the one sprite when a rect is bad. The loader must be registered before the first
 * atlas load, which ResolveSprite sees to itself.
 */
#include "host/ui/SpriteAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "host/content/Resources.h"
#include "host/core/HostLog.h"
#include "host/platform/Json.h"

namespace host {
namespace {

// Pictures are at most this big (textures clamp there too).
constexpr int kMaxPicture = 4096;

// Clamps before the cast, because converting a double outside int's range is undefined. The limit
// of a million also keeps sums such as x + w far from overflow. 12.6 gives 13.
int IntOr(const OrderedJson& o, std::string_view key, int fallback) {
    auto v = JsonGet<double>(o, key);
    if (!v || !std::isfinite(*v)) return fallback;
    return static_cast<int>(std::clamp(std::round(*v), -1.0e6, 1.0e6));
}

// Up to n finite numbers of an array member, the rest from fallback.
template <int N>
std::array<float, N> Floats(const OrderedJson& o, std::string_view key, std::array<float, N> fallback) {
    // An element that does not convert keeps the fallback of its own position, and extra elements
    // are ignored: [4, 6] over four zeros gives 4, 6, 0, 0.
    auto it = o.find(key);
    if (it == o.end() || !it->is_array()) return fallback;
    for (size_t i = 0; i < N && i < it->size(); ++i) {
        float f = 0;
        const JsonNumber n = JsonToNumber((*it)[i], f);
        if ((n == JsonNumber::Exact || n == JsonNumber::Clamped) && std::isfinite(f)) fallback[i] = f;
    }
    return fallback;
}

std::shared_ptr<SpriteAtlas> LoadAtlas(std::string_view path, std::string* error) {
    const std::string index = std::string(path) + SpriteAtlas::kIndexSuffix;
    auto text = Resources::Load<TextAsset>(index, error);
    if (!text) return nullptr;
    std::vector<std::string> warnings;
    auto atlas = SpriteAtlas::Parse(text->text(), std::string(path), error, &warnings);
    if (!atlas) {
        if (error) *error = index + ": " + *error;
        return nullptr;
    }
    // Warnings are logged only once the index as a whole is accepted; a refused index reports its
    // single error instead.
    for (const std::string& w : warnings) HostLog::Warning("ui: atlas " + index + ": " + w);
    return atlas;
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string_view json, std::string picturePath,
                                                std::string* error, std::vector<std::string>* warnings) {
    std::string problem;
    auto doc = ParseJson(json, &problem);
    if (!doc || !doc->is_object()) {
        if (error) *error = doc ? "not a JSON object" : "malformed: " + problem;
        return nullptr;
    }
    auto sprites = doc->find("sprites");
    if (sprites == doc->end() || !sprites->is_object()) {
        if (error) *error = "no \"sprites\" object";
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    // The picture sits beside its index, named by "image" (else by the atlas's own path).
    atlas->picture_ = std::move(picturePath);
    // The extension is cut because resource paths here carry none: with the atlas at "Atlas/A", an
    // image "B.png" gives "Atlas/B". A dot in first place is kept, so the stem never becomes
    // empty.
    if (auto image = JsonGet<std::string>(*doc, "image"); image && !image->empty()) {
        std::string stem = *image;
        if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
        const size_t slash = atlas->picture_.rfind('/');
        // Only a plain file name: the index may not point outside its folder.
        if (stem.find('/') == std::string::npos && stem.find('\\') == std::string::npos && stem != "..")
            atlas->picture_ = (slash == std::string::npos ? "" : atlas->picture_.substr(0, slash + 1)) + stem;
    }
    atlas->width_ = std::clamp(IntOr(*doc, "width", 0), 0, kMaxPicture);
    atlas->height_ = std::clamp(IntOr(*doc, "height", 0), 0, kMaxPicture);
    if (atlas->width_ <= 0 || atlas->height_ <= 0) {
        if (error) *error = "no picture size (\"width\", \"height\")";
        return nullptr;
    }
    float scale = 1;
    // The scale divides sizes and borders below, so its lower bound of 1/16 also rules out a
    // division by zero.
    if (auto s = JsonGet<float>(*doc, "scale"); s && std::isfinite(*s))
        scale = std::clamp(*s, 0.0625f, 16.0f);
    atlas->scale_ = scale;
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        const OrderedJson& s = it.value();
        auto warn = [&](const std::string& what) {
            if (warnings) warnings->push_back("sprite '" + it.key() + "' " + what + ": left out");
        };
        if (!s.is_object()) {
            warn("is not an object");
            continue;
        }
        AtlasSprite out;
        // The fallbacks are themselves invalid, so a sprite lacking any of the four numbers fails
        // the rect test.
        out.x = IntOr(s, "x", -1);
        out.y = IntOr(s, "y", -1);
        out.w = IntOr(s, "w", 0);
        out.h = IntOr(s, "h", 0);
        if (out.x < 0 || out.y < 0 || out.w <= 0 || out.h <= 0 || out.x + out.w > atlas->width_ ||
            out.y + out.h > atlas->height_) {
            warn(fmt::format("has the rect {} {} {} {} outside the {} x {} picture", out.x, out.y, out.w,
                             out.h, atlas->width_, atlas->height_));
            continue;
        }
        const auto b = Floats<4>(s, "border", {0, 0, 0, 0});
        // Borders never pass the sprite's middle; both sides together at most its size.
        const float halfW = static_cast<float>(out.w) * 0.5f, halfH = static_cast<float>(out.h) * 0.5f;
        // Clamped in picture pixels, then converted to native units: a sprite 40 pixels wide with
        // a left border of 30 is held to 20, which at scale 2 becomes 10.
        out.border = Vector4(std::clamp(b[0], 0.0f, halfW), std::clamp(b[1], 0.0f, halfH),
                             std::clamp(b[2], 0.0f, halfW), std::clamp(b[3], 0.0f, halfH)) /
                     scale;
        const auto p = Floats<2>(s, "pivot", {0.5f, 0.5f});
        out.pivot = {std::clamp(p[0], 0.0f, 1.0f), std::clamp(p[1], 0.0f, 1.0f)};
        out.size = Vector2(static_cast<float>(out.w), static_cast<float>(out.h)) / scale;
        atlas->sprites_.insert_or_assign(it.key(), out);
    }
    return atlas;
}

// The pointer refers into the atlas's own map, so it is valid only while the atlas lives.
const AtlasSprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

void SpriteAtlas::RegisterLoader() {
    Resources::RegisterLoader<SpriteAtlas>(LoadAtlas);
}

namespace ui {

SpriteFrame ResolveSprite(const std::string& name) {
    SpriteFrame frame;
    const size_t hash = name.find('#');
    if (hash == std::string::npos) {
        frame.picture = name;
        return frame;
    }
    // Registered on first use: images resolve their sprites with or without a renderer.
    static const bool registered = (SpriteAtlas::RegisterLoader(), true);
    (void)registered;
    // The path is copied, while the sprite name is only a view into the argument and must not
    // outlive this call.
    const std::string path = name.substr(0, hash);
    const std::string_view spriteName = std::string_view(name).substr(hash + 1);
    std::string error;
    auto atlas = Resources::Load<SpriteAtlas>(path, &error);
    if (!atlas) {
        HostLog::Error("ui: sprite '" + name + "': no atlas: " + error);
        return frame;
    }
    const AtlasSprite* s = atlas->Find(spriteName);
    // The frame goes back with an empty picture, which draws the colour alone. Images may resolve
    // repeatedly, so FirstMiss keeps a wrong name from filling the log.
    if (!s) {
        if (atlas->FirstMiss(spriteName))
            HostLog::Error(
                fmt::format("ui: sprite '{}' is not in the atlas {} ({} sprites); drawing the colour", name,
                            path + SpriteAtlas::kIndexSuffix, atlas->spriteCount()));
        return frame;
    }
    // The picture's size travels with the rect, so texture coordinates can be worked out without
    // loading the picture first.
    frame.picture = atlas->picture();
    frame.whole = false;
    frame.x = s->x;
    frame.y = s->y;
    frame.w = s->w;
    frame.h = s->h;
    frame.pictureWidth = atlas->width();
    frame.pictureHeight = atlas->height();
    frame.size = s->size;
    frame.border = s->border;
    frame.pivot = s->pivot;
    return frame;
}

}  // namespace ui
}  // namespace host
