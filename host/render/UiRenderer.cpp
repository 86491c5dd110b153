// Sections: shader, the frame's batches (CPU), their submission (GL), the public entry points.
#include "host/render/UiRenderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/RectTransform.h"
#include "host/render/GlProgram.h"
#include "host/render/Texture.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/Image.h"
#include "host/ui/Mask.h"
#include "host/ui/Text.h"
#include "host/ui/TextLayout.h"

namespace host {

namespace {

// --- shader ---
// Without their version line: the program linker puts it first.
// Screen-space canvases come in pixels and go through a flat projection; world-space ones
// through the camera's.
constexpr const char* kVs = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// uCoverage: the texture is a glyph page whose red channel is the coverage. uAlphaClip: a
// mask's shape going into the stencil, where only what is solid enough counts.
constexpr const char* kFs = R"(precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uCoverage;
uniform float uAlphaClip;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUv);
    vec4 c = uCoverage != 0 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
    if (c.a < uAlphaClip) discard;
    oColor = vec4(c.rgb * c.a, c.a);
}
)";

struct Vertex {
    float x, y, z, u, v;
    uint32_t rgba;
};
static_assert(sizeof(Vertex) == 24);

// Pixels of a width x height picture, bottom left (0, 0), as clip space; z is dropped.
Matrix4x4 PixelProjection(int width, int height) {
    Matrix4x4 m(0.0f);
    m[0][0] = 2.0f / static_cast<float>(std::max(width, 1));
    m[1][1] = 2.0f / static_cast<float>(std::max(height, 1));
    m[3][0] = -1;
    m[3][1] = -1;
    m[3][3] = 1;
    return m;
}

uint32_t Pack(const Color& c, float alpha) {
    auto ch = [](float f) {
        const float x = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
        return static_cast<uint32_t>(x * 255.0f + 0.5f);
    };
    return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | ch(c.a * alpha) << 24;
}

// A clip in framebuffer pixels (rows from the bottom); `all` lets everything through.
// stencil: how many picture masks it lies inside (drawn where the stencil holds that).
struct Clip {
    bool all = true;
    int x = 0, y = 0, w = 0, h = 0;
    int stencil = 0;
    bool operator==(const Clip&) const = default;
    bool empty() const { return !all && (w <= 0 || h <= 0); }
    bool SameRect(const Clip& o) const {
        return all == o.all && (all || (x == o.x && y == o.y && w == o.w && h == o.h));
    }
};

// Picture masks nest at most this deep (the stencil's bits).
constexpr int kMaxStencil = 255;

Clip Intersect(const Clip& a, const Rect& r) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
        return {false, 0, 0, 0, 0, a.stencil};
    auto px = [](float f) { return static_cast<int>(std::clamp(f, -1.0e6f, 1.0e6f)); };
    int x0 = px(std::floor(r.x)), y0 = px(std::floor(r.y));
    int x1 = px(std::ceil(r.x + r.width)), y1 = px(std::ceil(r.y + r.height));
    if (!a.all) {
        x0 = std::max(x0, a.x);
        y0 = std::max(y0, a.y);
        x1 = std::min(x1, a.x + a.w);
        y1 = std::min(y1, a.y + a.h);
    }
    return {false, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0), a.stencil};
}

// What a batch samples: a texture asset of its own, a font's atlas page, or (neither) a page
// of the sprite atlas, which also holds the white texels colour-only images sample.
struct Source {
    const Texture* texture = nullptr;
    Font* font = nullptr;
    int page = 0;
    bool operator==(const Source&) const = default;
};

// One graphic's triangles (a text's on one atlas page) and the screen box they cover.
struct Element {
    Source source;
    Clip clip;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    size_t first = 0, count = 0;  // in the staged indices
    int layer = 0, key = 0;
    bool Overlaps(const Element& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct Batch {
    Source source;
    Clip clip;
    size_t first = 0, count = 0;  // indices
    // A mask's shape into the stencil (+1: where it holds clip.stencil - 1, raising it to
    // clip.stencil) or out of it again (-1); 0 draws colour.
    int stencilOp = 0;
};

// Pictures small enough share pages, with their edge pixels repeated around them so that
// filtering never reaches a neighbour. A generated atlas (1024 a side) fits whole, so its
// sprites batch with the colour-only images.
constexpr int kSpritePage = 2048, kSpriteMax = 1024, kSpritePad = 2, kSpritePages = 8;

struct SpriteSlot {
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0;
};

struct SpritePage {
    std::vector<uint8_t> rgba;
    struct Shelf {
        int y, height, cursor;
    };
    std::vector<Shelf> shelves;
    int top = 0;
    bool dirty = true;
    GLuint name = 0;
};

struct AtlasPage {
    GLuint name = 0;
    int width = 0, height = 0;
};

struct FontTextures {
    uint64_t version = ~0ull;
    std::vector<AtlasPage> pages;
};

}  // namespace

// --- state ---

struct UiRenderer::Impl {
    bool gl = false;
    TextureLookup lookup;
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0, white = 0, sampler = 0;
    GLint uViewProj = -1, uTex = -1, uCoverage = -1, uAlphaClip = -1;
    size_t vboBytes = 0, eboBytes = 0;

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    // A canvas's graphics in hierarchy order, before they are put in draw order.
    std::vector<uint32_t> staged;
    std::vector<Element> elements;
    std::vector<size_t> order;
    UiFrameStats stats;
    // What the batches are built for: the screen's pixels, or (world) a camera's viewport in
    // the framebuffer with its view-projection; fix turns a canvas's tree to face the camera.
    bool world = false;
    Matrix4x4 viewProj{1.0f}, fix{1.0f};
    int viewX = 0, viewY = 0, screenWidth = 0, screenHeight = 0;
    // The atlas generation each text of the frame was laid out at.
    std::vector<std::pair<Font*, uint64_t>> laidOut;

    // Pictures by resource path; a path that did not load is kept as nullptr, not retried
    // every frame.
    std::unordered_map<std::string, std::shared_ptr<const Texture>> pictures;
    std::unordered_map<const Font*, FontTextures> fonts;
    std::vector<SpritePage> spritePages;
    std::unordered_map<uint64_t, SpriteSlot> spriteSlots;  // by texture id; page -1: its own texture

    SpriteSlot SlotFor(const Texture& t);
    bool PackSprite(SpritePage& page, int w, int h, int* x, int* y);

    bool InitGl();
    void FreeGl();
    const Texture* Picture(const std::string& path);
    // The white picture colour-only images sample, packed like any sprite.
    const Texture& WhiteSprite() {
        static const Texture white(2, 2, std::vector<uint8_t>(16, 255));
        return white;
    }

    void Build(Engine* engine);
    void BuildWorld(Engine* engine, const UiWorldView& view);
    // Lays out the canvases, each with its own turn (fixes[i], or none), into batches.
    void BuildCanvases(const std::vector<Canvas*>& roots, const std::vector<Matrix4x4>& fixes);
    // Where a vertex lands in framebuffer pixels; nothing when it lies behind the camera.
    std::optional<Vector2> OnScreen(const Vector3& p) const;
    // The framebuffer rectangle around a rect (for masks); nothing when it is partly behind.
    std::optional<Rect> ClipRect(const RectTransform& rect) const;
    void Walk(Transform* t, Clip clip, float alpha);
    void Add(const Source& source, const Clip& clip, size_t indexCount);
    Element& Begin(const Source& source, const Clip& clip);
    void Cover(Element& e, size_t fromVertex);
    void Flush();
    // frame: the part of the picture the mesh's uvs span (a sprite of an atlas), or nullptr
    // for the whole of it.
    void EmitMesh(const Graphic& g, const UiMesh& mesh, const Texture* texture, const SpriteFrame* frame,
                  const Clip& clip, float alpha);
    void EmitText(const Text& text, const Clip& clip, float alpha);
    // A picture mask's shape into the stencil (op +1) or out of it (-1), drawn in order; false
    // when it has nothing to draw.
    bool EmitStencil(const Image& image, const Clip& clip, int op);

    void Submit(int width, int height, unsigned framebuffer);
    void SubmitWorld();
    // The batches with the state already set: textures, coverage and scissor per batch.
    void UseProgram(const Matrix4x4& projection);
    void DrawBatches();
    GLuint AtlasTexture(Font& font, int page);
    GLuint SpriteTexture(int page);
};

bool UiRenderer::Impl::InitGl() {
    std::string error;
    program = gl::LinkProgram(kVs, kFs, &error);
    if (!program) {
        HostLog::Error("render: UI shader: " + error);
        return false;
    }
    uViewProj = glGetUniformLocation(program, "uViewProj");
    uTex = glGetUniformLocation(program, "uTex");
    uCoverage = glGetUniformLocation(program, "uCoverage");
    uAlphaClip = glGetUniformLocation(program, "uAlphaClip");

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(20));
    glBindVertexArray(0);

    const uint8_t texel[4] = {255, 255, 255, 255};
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // UI pictures never repeat: a sampler of its own clamps them whatever their texture says.
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

void UiRenderer::Impl::FreeGl() {
    for (auto& [font, t] : fonts)
        for (AtlasPage& p : t.pages)
            if (p.name) glDeleteTextures(1, &p.name);
    fonts.clear();
    for (SpritePage& p : spritePages)
        if (p.name) glDeleteTextures(1, &p.name);
    if (white) glDeleteTextures(1, &white);
    if (sampler) glDeleteSamplers(1, &sampler);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
    white = sampler = vbo = ebo = vao = program = 0;
    gl = false;
}

const Texture* UiRenderer::Impl::Picture(const std::string& path) {
    auto it = pictures.find(path);
    if (it == pictures.end()) it = pictures.emplace(path, Resources::Load<Texture>(path)).first;
    return it->second.get();
}

bool UiRenderer::Impl::PackSprite(SpritePage& page, int w, int h, int* x, int* y) {
    for (SpritePage::Shelf& shelf : page.shelves) {
        if (h <= shelf.height && shelf.cursor + w <= kSpritePage) {
            *x = shelf.cursor;
            *y = shelf.y;
            shelf.cursor += w;
            return true;
        }
    }
    if (page.top + h > kSpritePage) return false;
    page.shelves.push_back({page.top, h, w});
    *x = 0;
    *y = page.top;
    page.top += h;
    return true;
}

SpriteSlot UiRenderer::Impl::SlotFor(const Texture& t) {
    auto it = spriteSlots.find(t.id());
    if (it != spriteSlots.end()) return it->second;
    SpriteSlot slot;
    const int w = t.width(), h = t.height();
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (!t.isRenderTexture() && w <= kSpriteMax && h <= kSpriteMax && t.pixels().size() == bytes) {
        const int pw = w + 2 * kSpritePad, ph = h + 2 * kSpritePad;
        for (size_t p = 0; p <= spritePages.size() && slot.page < 0; ++p) {
            if (p == spritePages.size()) {
                if (spritePages.size() >= static_cast<size_t>(kSpritePages)) break;
                SpritePage& fresh = spritePages.emplace_back();
                // Without GL the places are kept and the pixels are not.
                if (gl) fresh.rgba.assign(static_cast<size_t>(kSpritePage) * kSpritePage * 4, 0);
            }
            int x = 0, y = 0;
            if (!PackSprite(spritePages[p], pw, ph, &x, &y)) continue;
            SpritePage& page = spritePages[p];
            const uint8_t* src = t.pixels().data();
            for (int row = 0; row < ph && !page.rgba.empty(); ++row) {
                const int sy = std::clamp(row - kSpritePad, 0, h - 1);
                uint8_t* dst =
                    &page.rgba[(static_cast<size_t>(y + row) * kSpritePage + static_cast<size_t>(x)) * 4];
                for (int col = 0; col < pw; ++col) {
                    const int sx = std::clamp(col - kSpritePad, 0, w - 1);
                    std::copy_n(
                        src +
                            (static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4,
                        4, dst + static_cast<size_t>(col) * 4);
                }
            }
            page.dirty = true;
            slot = {static_cast<int>(p), x + kSpritePad, y + kSpritePad, w, h};
        }
    }
    spriteSlots.emplace(t.id(), slot);
    return slot;
}

// --- a frame's batches ---

void UiRenderer::Impl::Add(const Source& source, const Clip& clip, size_t indexCount) {
    if (!batches.empty() && batches.back().stencilOp == 0 && batches.back().source == source &&
        batches.back().clip == clip) {
        batches.back().count += indexCount;
        return;
    }
    batches.push_back({source, clip, indices.size() - indexCount, indexCount});
}

Element& UiRenderer::Impl::Begin(const Source& source, const Clip& clip) {
    Element& e = elements.emplace_back();
    e.source = source;
    e.clip = clip;
    e.first = staged.size();
    e.x0 = e.y0 = std::numeric_limits<float>::max();
    e.x1 = e.y1 = std::numeric_limits<float>::lowest();
    return e;
}

// Grows the element's box over the vertices from fromVertex on, kept inside its clip.
void UiRenderer::Impl::Cover(Element& e, size_t fromVertex) {
    const float sx0 = static_cast<float>(viewX), sy0 = static_cast<float>(viewY);
    const float sx1 = sx0 + static_cast<float>(screenWidth), sy1 = sy0 + static_cast<float>(screenHeight);
    for (size_t i = fromVertex; i < vertices.size(); ++i) {
        const std::optional<Vector2> p = OnScreen({vertices[i].x, vertices[i].y, vertices[i].z});
        if (!p) {
            // Partly behind the camera: the box is the whole view, GL clips the rest.
            e.x0 = std::min(e.x0, sx0);
            e.y0 = std::min(e.y0, sy0);
            e.x1 = std::max(e.x1, sx1);
            e.y1 = std::max(e.y1, sy1);
            continue;
        }
        e.x0 = std::min(e.x0, p->x);
        e.y0 = std::min(e.y0, p->y);
        e.x1 = std::max(e.x1, p->x);
        e.y1 = std::max(e.y1, p->y);
    }
    // Off the screen or outside its clip, it draws nothing: left out.
    const float cx0 = e.clip.all ? sx0 : static_cast<float>(e.clip.x),
                cy0 = e.clip.all ? sy0 : static_cast<float>(e.clip.y);
    const float cx1 = e.clip.all ? sx1 : static_cast<float>(e.clip.x + e.clip.w),
                cy1 = e.clip.all ? sy1 : static_cast<float>(e.clip.y + e.clip.h);
    if (!(e.x0 < std::min(cx1, sx1) && e.x1 > std::max(cx0, sx0) && e.y0 < std::min(cy1, sy1) &&
          e.y1 > std::max(cy0, sy0))) {
        e.count = 0;
        return;
    }
    // Wholly inside its clip, it needs none, and may batch with what is not clipped.
    if (!e.clip.all && e.x0 >= static_cast<float>(e.clip.x) && e.y0 >= static_cast<float>(e.clip.y) &&
        e.x1 <= static_cast<float>(e.clip.x + e.clip.w) && e.y1 <= static_cast<float>(e.clip.y + e.clip.h))
        e.clip = Clip{true, 0, 0, 0, 0, e.clip.stencil};
    if (!e.clip.all) {
        e.x0 = std::max(e.x0, static_cast<float>(e.clip.x));
        e.y0 = std::max(e.y0, static_cast<float>(e.clip.y));
        e.x1 = std::min(e.x1, static_cast<float>(e.clip.x + e.clip.w));
        e.y1 = std::min(e.y1, static_cast<float>(e.clip.y + e.clip.h));
    }
    e.count = staged.size() - e.first;
}

// Puts a canvas's elements in draw order: each goes on the lowest layer that keeps it over
// every earlier element it overlaps (a layer higher unless the two would share a batch);
// within a layer, elements that batch together go side by side. Graphics that do not touch
// thus batch across the hierarchy, and what overlaps still draws in hierarchy order.
void UiRenderer::Impl::Flush() {
    const size_t n = elements.size();
    std::vector<std::pair<Source, Clip>> keys;
    for (size_t i = 0; i < n; ++i) {
        Element& e = elements[i];
        int layer = 0;
        if (e.count == 0) continue;
        for (size_t j = 0; j < i; ++j) {
            const Element& f = elements[j];
            if (f.count == 0 || !e.Overlaps(f)) continue;
            const bool same = f.source == e.source && f.clip == e.clip;
            layer = std::max(layer, f.layer + (same ? 0 : 1));
        }
        e.layer = layer;
        size_t k = 0;
        while (k < keys.size() && !(keys[k].first == e.source && keys[k].second == e.clip)) ++k;
        if (k == keys.size()) keys.emplace_back(e.source, e.clip);
        e.key = static_cast<int>(k);
    }
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const Element &x = elements[a], &y = elements[b];
        return x.layer != y.layer ? x.layer < y.layer : x.key < y.key;
    });
    for (size_t i : order) {
        const Element& e = elements[i];
        if (e.count == 0) continue;
        stats.triangles += static_cast<int>(e.count / 3);
        indices.insert(indices.end(), staged.begin() + static_cast<std::ptrdiff_t>(e.first),
                       staged.begin() + static_cast<std::ptrdiff_t>(e.first + e.count));
        Add(e.source, e.clip, e.count);
    }
    elements.clear();
    staged.clear();
}

void UiRenderer::Impl::EmitMesh(const Graphic& g, const UiMesh& mesh, const Texture* texture,
                                const SpriteFrame* frame, const Clip& clip, float alpha) {
    if (mesh.indices.empty()) return;
    const RectTransform* rect = g.rectTransform();
    if (!rect) return;
    const Matrix4x4 m = world ? fix * rect->localToWorldMatrix() : rect->localToWorldMatrix();
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    // Pictures hold their top row first, as GL reads them from v = 0; a render texture was
    // drawn bottom row first.
    const bool flip = texture && !texture->isRenderTexture();
    // Where the picture sits in the sprite atlas, as a uv rectangle; colour-only images take
    // the middle of the white one.
    Source source{texture, nullptr, 0};
    float u0 = 0, v0 = 0, du = 1, dv = 1;
    bool atlas = false;
    if (!texture) {
        const SpriteSlot white = SlotFor(WhiteSprite());
        u0 = static_cast<float>(white.x + 1) / kSpritePage;
        v0 = static_cast<float>(white.y + 1) / kSpritePage;
        du = dv = 0;
        source = {nullptr, nullptr, white.page};
        atlas = true;
    } else if (const SpriteSlot slot = SlotFor(*texture); slot.page >= 0) {
        source = {nullptr, nullptr, slot.page};
        u0 = static_cast<float>(slot.x) / kSpritePage;
        v0 = static_cast<float>(slot.y) / kSpritePage;
        du = static_cast<float>(slot.w) / kSpritePage;
        dv = static_cast<float>(slot.h) / kSpritePage;
        atlas = true;
    }
    // An atlas sprite's uvs span its own rect of the picture (top row first, like the picture),
    // clamped so that they never reach a neighbour.
    bool part = false;
    float su = 0, sv = 0, sw = 1, sh = 1;
    if (texture && frame && !frame->whole && texture->width() > 0 && texture->height() > 0) {
        const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
        su = std::clamp(static_cast<float>(frame->x), 0.0f, tw) / tw;
        sv = std::clamp(static_cast<float>(frame->y), 0.0f, th) / th;
        sw = std::clamp(static_cast<float>(frame->w), 0.0f, tw) / tw;
        sh = std::clamp(static_cast<float>(frame->h), 0.0f, th) / th;
        part = true;
    }
    for (const UiVertex& v : mesh.vertices) {
        const Vector4 p = m * Vector4(v.position.x, v.position.y, 0, 1);
        float tu = v.uv.x, tv = flip ? 1 - v.uv.y : v.uv.y;
        if (part) {
            tu = su + std::clamp(tu, 0.0f, 1.0f) * sw;
            tv = sv + std::clamp(tv, 0.0f, 1.0f) * sh;
        }
        // A packed picture cannot repeat: its uvs stay on its own pixels.
        if (atlas) {
            tu = u0 + std::clamp(tu, 0.0f, 1.0f) * du;
            tv = v0 + std::clamp(tv, 0.0f, 1.0f) * dv;
        }
        vertices.push_back({p.x, p.y, p.z, tu, tv, Pack(v.color, alpha)});
    }
    Element& e = Begin(source, clip);
    for (uint32_t i : mesh.indices) staged.push_back(i < mesh.vertices.size() ? base + i : base);
    Cover(e, base);
    ++stats.graphics;
}

void UiRenderer::Impl::EmitText(const Text& text, const Clip& clip, float alpha) {
    const RectTransform* rect = text.rectTransform();
    if (!rect || text.text.empty()) return;
    Font* font = Font::Get(text.font);
    if (!font) return;
    const TextLayoutResult result = text.BuildQuads();
    if (result.quads.empty()) return;
    laidOut.emplace_back(font, result.atlasGeneration);
    const Matrix4x4 m = world ? fix * rect->localToWorldMatrix() : rect->localToWorldMatrix();
    const auto& pages = font->atlas().pages();
    // One element per run of quads on one page; runs overlap one another, so a text on two
    // pages keeps its order.
    size_t element = elements.size();
    size_t runStart = vertices.size();
    for (const GlyphQuad& q : result.quads) {
        if (q.page < 0 || static_cast<size_t>(q.page) >= pages.size()) continue;
        const Source source{nullptr, font, q.page};
        if (element == elements.size() || !(elements[element].source == source)) {
            if (element < elements.size()) Cover(elements[element], runStart);
            element = elements.size();
            runStart = vertices.size();
            Begin(source, clip);
        }
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (const UiVertex& v : q.v) {
            const Vector4 p = m * Vector4(v.position.x, v.position.y, 0, 1);
            vertices.push_back({p.x, p.y, p.z, v.uv.x, v.uv.y, Pack(v.color, alpha)});
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) staged.push_back(base + i);
    }
    if (element < elements.size()) Cover(elements[element], runStart);
    ++stats.graphics;
}

bool UiRenderer::Impl::EmitStencil(const Image& image, const Clip& clip, int op) {
    const SpriteFrame& frame = image.frame();
    const Texture* tex = frame.picture.empty() ? nullptr : Picture(frame.picture);
    const size_t before = elements.size();
    // Opaque whatever its colour or group says: the shape is what counts.
    UiMesh mesh = image.BuildMesh();
    for (UiVertex& v : mesh.vertices) v.color = {1, 1, 1, 1};
    EmitMesh(image, mesh, tex, &frame, clip, 1.0f);
    if (elements.size() == before) return false;
    --stats.graphics;
    const Element e = elements.back();
    elements.pop_back();
    if (e.count == 0) {
        staged.resize(e.first);
        return false;
    }
    const size_t first = indices.size();
    indices.insert(indices.end(), staged.begin() + static_cast<std::ptrdiff_t>(e.first),
                   staged.begin() + static_cast<std::ptrdiff_t>(e.first + e.count));
    staged.resize(e.first);
    Batch b;
    b.source = e.source;
    b.clip = e.clip;
    b.clip.stencil = clip.stencil + 1;  // the level inside the shape
    b.first = first;
    b.count = e.count;
    b.stencilOp = op;
    batches.push_back(b);
    stats.triangles += static_cast<int>(e.count / 3);
    return true;
}

void UiRenderer::Impl::Walk(Transform* t, Clip clip, float alpha) {
    GameObject* o = t->gameObject();
    if (!o || !o->activeInHierarchy()) return;
    // One look at each component: what it is decides what it does here.
    const Graphic* graphics[8];
    int graphicCount = 0;
    const Mask* mask = nullptr;
    bool clips = false;
    for (const auto& c : o->components()) {
        const Component* component = c.get();
        if (component->IsDestroying() || !component->enabled()) {
            // A switched-off nested canvas hides its tree.
            if (dynamic_cast<const Canvas*>(component)) return;
            continue;
        }
        if (auto* g = dynamic_cast<const Graphic*>(component)) {
            if (graphicCount < 8) graphics[graphicCount++] = g;
        } else if (auto* group = dynamic_cast<const CanvasGroup*>(component)) {
            alpha = group->ignoreParentGroups ? group->alpha() : alpha * group->alpha();
        } else if (auto* m = dynamic_cast<const Mask*>(component)) {
            mask = m;
            clips = true;
        } else if (dynamic_cast<const RectMask2D*>(component)) {
            clips = true;
        }
    }
    if (alpha > 0 && !clip.empty() && !(mask && !mask->showMaskGraphic)) {
        for (int i = 0; i < graphicCount; ++i) {
            const Graphic* g = graphics[i];
            if (auto* image = dynamic_cast<const Image*>(g)) {
                const SpriteFrame& frame = image->frame();
                const Texture* tex = frame.picture.empty() ? nullptr : Picture(frame.picture);
                EmitMesh(*image, image->BuildMesh(), tex, &frame, clip, alpha);
            } else if (auto* raw = dynamic_cast<const RawImage*>(g)) {
                const Texture* tex = raw->texture.empty() ? nullptr : Picture(raw->texture);
                EmitMesh(*raw, raw->BuildMesh(), tex, nullptr, clip, alpha);
            } else if (auto* text = dynamic_cast<const Text*>(g)) {
                EmitText(*text, clip, alpha);
            }
        }
    }
    if (clips) {
        if (const RectTransform* r = RectTransform::Of(o))
            if (const std::optional<Rect> box = ClipRect(*r)) clip = Intersect(clip, *box);
    }
    // Nothing below can show through an empty clip.
    if (clip.empty()) return;
    // A mask whose image shows a picture clips to the picture's shape too: the shape goes
    // into the stencil before the children and out of it after them. What came before draws
    // first, so that nothing is regrouped across it.
    const Image* shape = nullptr;
    if (mask && clip.stencil < kMaxStencil) {
        for (int i = 0; i < graphicCount && !shape; ++i)
            if (auto* image = dynamic_cast<const Image*>(graphics[i]);
                image && !image->frame().picture.empty())
                shape = image;
    }
    Clip inner = clip;
    if (shape) {
        Flush();
        if (!EmitStencil(*shape, clip, +1)) return;  // no shape on the screen: nothing shows
        inner.stencil = clip.stencil + 1;
    }
    for (int i = 0; i < t->childCount(); ++i)
        if (Transform* child = t->GetChild(i)) Walk(child, inner, alpha);
    if (shape) {
        Flush();
        EmitStencil(*shape, clip, -1);
    }
}

std::optional<Vector2> UiRenderer::Impl::OnScreen(const Vector3& p) const {
    if (!world) return Vector2(p.x, p.y);
    const Vector4 c = viewProj * Vector4(p, 1);
    if (!(c.w > 1e-5f)) return std::nullopt;
    return Vector2(static_cast<float>(viewX) + (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(screenWidth),
                   static_cast<float>(viewY) + (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(screenHeight));
}

std::optional<Rect> UiRenderer::Impl::ClipRect(const RectTransform& rect) const {
    if (!world) return ui::ScreenRect(rect);
    Vector2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    for (const Vector3& corner : ui::WorldCorners(rect)) {
        const std::optional<Vector2> p = OnScreen(Vector3(fix * Vector4(corner, 1)));
        if (!p) return std::nullopt;
        lo = glm::min(lo, *p);
        hi = glm::max(hi, *p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void UiRenderer::Impl::BuildCanvases(const std::vector<Canvas*>& roots, const std::vector<Matrix4x4>& fixes) {
    // Laying text out may grow an atlas and move the glyphs of texts already laid out: then
    // lay the frame out again (the second pass finds every glyph in place).
    for (int pass = 0; pass < 3; ++pass) {
        vertices.clear();
        indices.clear();
        staged.clear();
        elements.clear();
        batches.clear();
        stats = {};
        laidOut.clear();
        for (size_t i = 0; i < roots.size(); ++i) {
            fix = i < fixes.size() ? fixes[i] : Matrix4x4(1.0f);
            Walk(roots[i]->transform(), Clip{}, 1.0f);
            Flush();
        }
        const bool stale = std::any_of(laidOut.begin(), laidOut.end(), [](const auto& f) {
            return f.first->atlas().generation() != f.second;
        });
        if (!stale) break;
    }
    fix = Matrix4x4(1.0f);
    stats.drawCalls = static_cast<int>(batches.size());
}

void UiRenderer::Impl::Build(Engine* engine) {
    std::vector<Canvas*> roots;
    if (CanvasList* list = engine ? engine->Get<CanvasList>() : nullptr) {
        for (Canvas* c : list->canvases())
            if (c->renderMode != RenderMode::WorldSpace && c->isActiveAndEnabled() && c->isRootCanvas())
                roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    world = false;
    viewX = viewY = 0;
    BuildCanvases(roots, {});
}

void UiRenderer::Impl::BuildWorld(Engine* engine, const UiWorldView& view) {
    struct Placed {
        Canvas* canvas;
        float distance;
        Matrix4x4 fix;
    };
    std::vector<Placed> placed;
    if (CanvasList* list = engine ? engine->Get<CanvasList>() : nullptr) {
        for (Canvas* c : list->canvases()) {
            if (c->renderMode != RenderMode::WorldSpace || !c->isActiveAndEnabled() || !c->isRootCanvas())
                continue;
            GameObject* o = c->gameObject();
            if (!LayerMask(view.cullingMask).Contains(o->layer())) continue;
            Transform* t = c->transform();
            const Vector3 at = t->position();
            Matrix4x4 turn(1.0f);
            if (c->faceCamera) {
                // The tree keeps its shape about the canvas's position, turned as the camera is.
                const Matrix4x4 facing = glm::translate(Matrix4x4(1.0f), at) * glm::mat4_cast(view.rotation) *
                                         glm::scale(Matrix4x4(1.0f), t->lossyScale());
                turn = facing * glm::inverse(t->localToWorldMatrix());
            }
            const float d = glm::length(at - view.eye);
            placed.push_back({c, std::isfinite(d) ? d : 0.0f, turn});
        }
    }
    // Blended over each other without depth writes: the farthest first.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.distance > b.distance; });
    std::vector<Canvas*> roots;
    std::vector<Matrix4x4> fixes;
    for (const Placed& p : placed) {
        roots.push_back(p.canvas);
        fixes.push_back(p.fix);
    }
    world = true;
    viewProj = view.viewProj;
    viewX = view.x;
    viewY = view.y;
    screenWidth = std::max(view.width, 1);
    screenHeight = std::max(view.height, 1);
    BuildCanvases(roots, fixes);
}

// --- submission ---

GLuint UiRenderer::Impl::AtlasTexture(Font& f, int page) {
    FontTextures& t = fonts[&f];
    const auto& pages = f.atlas().pages();
    if (t.version != f.atlas().version()) {
        t.version = f.atlas().version();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        t.pages.resize(std::max(t.pages.size(), pages.size()));
        for (size_t i = 0; i < pages.size(); ++i) {
            AtlasPage& p = t.pages[i];
            const auto& src = pages[i];
            if (src.pixels.size() != static_cast<size_t>(src.width) * static_cast<size_t>(src.height))
                continue;
            if (!p.name) {
                glGenTextures(1, &p.name);
                glBindTexture(GL_TEXTURE_2D, p.name);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                // Linear: a scaled canvas draws glyphs off their pixel size.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            }
            glBindTexture(GL_TEXTURE_2D, p.name);
            if (p.width != src.width || p.height != src.height) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, src.width, src.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                             src.pixels.data());
                p.width = src.width;
                p.height = src.height;
            } else {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, src.width, src.height, GL_RED, GL_UNSIGNED_BYTE,
                                src.pixels.data());
            }
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    return static_cast<size_t>(page) < t.pages.size() ? t.pages[static_cast<size_t>(page)].name : white;
}

GLuint UiRenderer::Impl::SpriteTexture(int index) {
    if (index < 0 || static_cast<size_t>(index) >= spritePages.size()) return white;
    SpritePage& page = spritePages[static_cast<size_t>(index)];
    if (!page.name) {
        glGenTextures(1, &page.name);
        glBindTexture(GL_TEXTURE_2D, page.name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSpritePage, kSpritePage, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        page.dirty = true;
    }
    if (page.dirty) {
        glBindTexture(GL_TEXTURE_2D, page.name);
        // Only the rows in use; the rest is still empty.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSpritePage, page.top, GL_RGBA, GL_UNSIGNED_BYTE,
                        page.rgba.data());
        page.dirty = false;
    }
    return page.name;
}

void UiRenderer::Impl::Submit(int width, int height, unsigned framebuffer) {
    if (batches.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    UseProgram(PixelProjection(width, height));
    glDisable(GL_SCISSOR_TEST);
    DrawBatches();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void UiRenderer::Impl::SubmitWorld() {
    if (batches.empty()) return;
    // Over the scene's depth, without writing it: a label behind a building is hidden, and
    // labels do not hide one another's edges.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    UseProgram(viewProj);
    // Never past the camera's viewport, whatever the masks say.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewX, viewY, screenWidth, screenHeight);
    DrawBatches();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void UiRenderer::Impl::UseProgram(const Matrix4x4& projection) {
    // Both faces, no stencil until a mask asks, premultiplied colours over what is drawn.
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glUniformMatrix4fv(uViewProj, 1, GL_FALSE, &projection[0][0]);
}

void UiRenderer::Impl::DrawBatches() {
    glUniform1i(uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t vBytes = vertices.size() * sizeof(Vertex), iBytes = indices.size() * sizeof(uint32_t);
    // A fresh store each frame: the driver need not wait for last frame's draws.
    vboBytes = std::max(vboBytes, vBytes);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), vertices.data());
    eboBytes = std::max(eboBytes, iBytes);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), indices.data());

    // Atlas uploads first: they bind textures of their own.
    std::vector<GLuint> names(batches.size());
    for (size_t i = 0; i < batches.size(); ++i) {
        const Source& s = batches[i].source;
        names[i] = s.font      ? AtlasTexture(*s.font, s.page)
                   : s.texture ? (lookup ? lookup(*s.texture) : 0)
                               : SpriteTexture(s.page);
        if (!names[i]) names[i] = white;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler);
    GLuint bound = 0;
    int coverage = -1;
    // The scissor every batch without a clip of its own gets: none on the screen, the viewport
    // in the world.
    const Clip base = world ? Clip{false, viewX, viewY, screenWidth, screenHeight} : Clip{};
    Clip scissor = base;
    // The stencil starts empty where a picture mask will write to it.
    const bool stencils =
        std::any_of(batches.begin(), batches.end(), [](const Batch& b) { return b.stencilOp != 0; });
    if (stencils) {
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    glUniform1f(uAlphaClip, 0.0f);
    int stencilOp = 0, stencilRef = 0;
    glDisable(GL_STENCIL_TEST);
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& b = batches[i];
        if (b.stencilOp != stencilOp || b.clip.stencil != stencilRef) {
            if (b.stencilOp != 0) {
                // Writing a shape: only inside the masks around it, no colour.
                glEnable(GL_STENCIL_TEST);
                const int inside = b.stencilOp > 0 ? b.clip.stencil - 1 : b.clip.stencil;  // before the op
                glStencilFunc(GL_EQUAL, inside, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, b.stencilOp > 0 ? GL_INCR : GL_DECR);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                glUniform1f(uAlphaClip, 0.5f);
            } else {
                if (b.clip.stencil > 0) {
                    glEnable(GL_STENCIL_TEST);
                    glStencilFunc(GL_EQUAL, b.clip.stencil, 0xFF);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                } else {
                    glDisable(GL_STENCIL_TEST);
                }
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glUniform1f(uAlphaClip, 0.0f);
            }
            stencilOp = b.stencilOp;
            stencilRef = b.clip.stencil;
        }
        if (names[i] != bound) {
            glBindTexture(GL_TEXTURE_2D, names[i]);
            bound = names[i];
        }
        const int wantCoverage = b.source.font ? 1 : 0;
        if (wantCoverage != coverage) {
            glUniform1i(uCoverage, wantCoverage);
            coverage = wantCoverage;
        }
        const Clip want = b.clip.all ? base : b.clip;
        if (!want.SameRect(scissor)) {
            if (want.all) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                if (scissor.all) glEnable(GL_SCISSOR_TEST);
                glScissor(want.x, want.y, want.w, want.h);
            }
            scissor = want;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.first * sizeof(uint32_t)));
    }
    glBindSampler(0, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
}

// --- public ---

UiRenderer::UiRenderer(bool gl, TextureLookup lookup) : impl_(std::make_unique<Impl>()) {
    impl_->lookup = std::move(lookup);
    if (gl) {
        impl_->gl = impl_->InitGl();
        if (!impl_->gl) impl_->FreeGl();
    }
}

UiRenderer::~UiRenderer() {
    if (impl_->gl) impl_->FreeGl();
}

bool UiRenderer::ok() const {
    return impl_->gl;
}

UiFrameStats UiRenderer::Draw(Engine* engine, int width, int height, unsigned framebuffer) {
    Impl& m = *impl_;
    m.screenWidth = width;
    m.screenHeight = height;
    m.Build(engine);
    if (m.gl) m.Submit(width, height, framebuffer);
    return m.stats;
}

UiFrameStats UiRenderer::DrawWorld(Engine* engine, const UiWorldView& view) {
    Impl& m = *impl_;
    m.BuildWorld(engine, view);
    if (m.gl) m.SubmitWorld();
    return m.stats;
}

}  // namespace host
