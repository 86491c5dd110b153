/*
 * Turns UTF-8 text with simple markup into positioned glyph quads, using FreeType for metrics and
 * bitmaps. Font::Get hands out cached fonts; TextGenerator::Layout parses the text into styled
 * characters, breaks them into lines, at several trial sizes for best fit, and then emits quads
 * and cursor positions. Measuring goes through Font::Glyph, which renders a glyph on first use
 * into the font's own atlas, so even a preferred-size query can change the atlas. Texture
 * coordinates depend on the page sizes, so a layout carries the atlas generation it was built
 * against.
 */
#include "host/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "host/core/HostLog.h"

namespace host {

// --- UTF-8 ---

namespace utf8 {

// Malformed input never fails: the offending byte becomes U+FFFD and decoding resumes at the very
// next byte, so one bad byte cannot swallow valid characters after it. The bytes E4 B8 AD give 4,
// 38 and 2D (hex) as payloads, joined six bits at a time into U+4E2D.
std::u32string Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte tell how many bytes follow; a stray continuation byte
        // matches none of the patterns and gives -1.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is caught here, before the loop below could
        // read past it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are malformed too.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // kMin holds the smallest value that needs each length: C0 80 decodes to 0, which is under
        // 0x80 and so refused.
        if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Values that UTF-8 cannot carry are written as U+FFFD, so the result is well-formed for any
// input.
std::string Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace utf8

// --- atlas ---

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : initialSize_(std::max(16, initialSize)), maxSize_(std::max(std::max(16, initialSize), maxSize)) {}

// Packs by shelves: rows of fixed height filled from left to right. It tries the existing shelves,
// then a new shelf under the last, then doubles the page and starts over, since the wider page
// also gives old shelves more room. It returns false once doubling would pass maxSize_.
bool GlyphAtlas::PlaceOnPage(size_t page, int w, int h, int* x, int* y) {
    Page& p = pages_[page];
    auto& shelves = shelves_[page];
    for (;;) {
        for (Shelf& s : shelves) {
            // A picture must fill at least three quarters of the shelf's height, so small glyphs
            // do not waste tall shelves: a shelf of 20 takes heights 15 to 20.
            if (h <= s.height && h * 4 >= s.height * 3 && s.cursor + w <= p.width) {
                *x = s.cursor;
                *y = s.y;
                s.cursor += w;
                return true;
            }
        }
        const int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
        if (top + h <= p.height && w <= p.width) {
            shelves.push_back({top, h, w});
            *x = 0;
            *y = top;
            return true;
        }
        // Full: the page doubles (pictures keep their pixel places) until it reaches the largest size.
        if (p.width * 2 > maxSize_) return false;
        const int width = p.width * 2, height = p.height * 2;
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        // Copied row by row because the row length changes; a pixel keeps its x and y but moves to
        // another place in the buffer.
        for (int row = 0; row < p.height; ++row) {
            std::memcpy(&pixels[static_cast<size_t>(row) * static_cast<size_t>(width)],
                        &p.pixels[static_cast<size_t>(row) * static_cast<size_t>(p.width)],
                        static_cast<size_t>(p.width));
        }
        p.pixels = std::move(pixels);
        p.width = width;
        p.height = height;
        // Texture coordinates computed from the old page size are now wrong; the new generation
        // lets holders of quads notice.
        ++generation_;
    }
}

bool GlyphAtlas::Place(int width, int height, const uint8_t* source, int pitch, int* page, int* x, int* y) {
    const int w = width + 1, h = height + 1;  // a free pixel right and below keeps neighbours apart
    // Anything larger than the biggest page is refused before the pages are tried, so they do not
    // grow in vain.
    if (width <= 0 || height <= 0 || w > maxSize_ || h > maxSize_) return false;
    size_t found = pages_.size();
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (PlaceOnPage(i, w, h, x, y)) {
            found = i;
            break;
        }
    }
    if (found == pages_.size()) {
        // No page has room left, so a new one starts at the initial size. Pages and shelves share
        // an index and must be extended together. PlaceOnPage can still grow the new page if the
        // glyph is larger than it.
        Page p;
        p.width = p.height = initialSize_;
        p.pixels.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 0);
        pages_.push_back(std::move(p));
        shelves_.emplace_back();
        ++generation_;
        if (!PlaceOnPage(found, w, h, x, y)) return false;
    }
    Page& p = pages_[found];
    // Source rows are pitch bytes apart, which may be more than the width; only the picture itself
    // is copied and the spacing pixels stay zero.
    for (int row = 0; row < height; ++row) {
        std::memcpy(
            &p.pixels[static_cast<size_t>(*y + row) * static_cast<size_t>(p.width) + static_cast<size_t>(*x)],
            source + static_cast<ptrdiff_t>(row) * pitch, static_cast<size_t>(width));
    }
    *page = static_cast<int>(found);
    // The version moves with each picture written, the generation only when a page is added or
    // resized: new pixels need an upload, but existing quads stay right.
    ++version_;
    return true;
}

// --- font ---

struct Font::FreeTypeState {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face belongs to the library and has to be released first. Either may still be null when
    // Load gave up half way.
    ~FreeTypeState() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Defined here because FreeTypeState is a complete type only in this file.
Font::~Font() = default;

namespace {
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
std::string& FontPathSetting() {
    static std::string path;
    return path;
}
// Owns the loaded fonts by path. Failed paths are remembered too, so a bad file is neither
// reopened nor reported again at each text that names it.
struct FontCache {
    std::map<std::string, std::unique_ptr<Font>> fonts;
    std::map<std::string, bool> failed;
};
FontCache& Cache() {
    static FontCache cache;
    return cache;
}
}  // namespace

// The environment variable wins over SetFontPath, which wins over the built-in path. It is
// evaluated at each call, so a later SetFontPath changes which font an empty name means.
std::string Font::DefaultPath() {
    if (const char* env = std::getenv("GULPAN_FONT"); env && *env) return env;
    if (!FontPathSetting().empty()) return FontPathSetting();
    return kDefaultFont;
}

void Font::SetFontPath(std::string path) {
    FontPathSetting() = std::move(path);
}

// The early returns need no cleanup of their own: dropping the Font destroys its FreeTypeState,
// which releases whatever was opened.
std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::unique_ptr<Font> font(new Font());
    font->ft_ = std::make_unique<FreeTypeState>();
    font->path_ = path;
    if (FT_Init_FreeType(&font->ft_->library) != 0) {
        if (error) *error = "FreeType would not start";
        return nullptr;
    }
    if (FT_New_Face(font->ft_->library, path.c_str(), 0, &font->ft_->face) != 0) {
        if (error) *error = "cannot read the font file " + path;
        return nullptr;
    }
    // Glyphs are wanted at arbitrary pixel sizes, which a font of fixed bitmaps cannot supply.
    if (!(font->ft_->face->face_flags & FT_FACE_FLAG_SCALABLE)) {
        if (error) *error = "the font file " + path + " has no outlines";
        return nullptr;
    }
    return font;
}

// The cache keeps ownership of the returned font. A named font that fails falls back to the
// default one; if the default itself fails the answer is null, which also ends the recursion
// through Default after one step.
Font* Font::Get(const std::string& path) {
    const std::string key = path.empty() ? DefaultPath() : path;
    FontCache& cache = Cache();
    if (auto it = cache.fonts.find(key); it != cache.fonts.end()) return it->second.get();
    if (!cache.failed[key]) {
        std::string error;
        if (auto font = Load(key, &error)) return (cache.fonts[key] = std::move(font)).get();
        HostLog::Warning(
            fmt::format("[ui] font: {}; {}", error,
                        key == DefaultPath() ? "texts show nothing" : "its texts use the default font"));
        cache.failed[key] = true;
    }
    return key == DefaultPath() ? nullptr : Default();
}

Font* Font::Default() {
    return Get(std::string());
}

// A face holds one pixel size at a time, so whatever reads metrics or loads a glyph must call this
// first. The comparison spares FreeType the repeated work when the size has not changed.
void Font::SetSize(int pixelSize) {
    if (pixelSize == currentSize_) return;
    FT_Set_Pixel_Sizes(ft_->face, 0, static_cast<FT_UInt>(pixelSize));
    currentSize_ = pixelSize;
}

bool Font::HasGlyph(char32_t c) const {
    return FT_Get_Char_Index(ft_->face, c) != 0;
}

bool Font::hasKerning() const {
    return FT_HAS_KERNING(ft_->face);
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
    if (!FT_HAS_KERNING(ft_->face)) return 0;
    pixelSize = std::clamp(pixelSize, 1, 256);
    // Both characters share one 64-bit number, the left in the upper half, so the pair "AV"
    // differs from "VA".
    const auto key = std::make_pair(static_cast<uint64_t>(left) << 32 | right, pixelSize);
    if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
    SetSize(pixelSize);
    FT_Vector delta{0, 0};
    const FT_UInt l = FT_Get_Char_Index(ft_->face, left), r = FT_Get_Char_Index(ft_->face, right);
    float k = 0;
    // FreeType gives 1/64 pixels: a delta of -96 is -1.5 pixels. The clamp stops a broken table
    // from moving the pen by more than the font size.
    if (l && r && FT_Get_Kerning(ft_->face, l, r, FT_KERNING_DEFAULT, &delta) == 0)
        k = std::clamp(static_cast<float>(delta.x) / 64.0f, -static_cast<float>(pixelSize),
                       static_cast<float>(pixelSize));
    // Pairs are few in real text; a flood of odd ones is not kept.
    if (kerning_.size() < 65536) kerning_.emplace(key, k);
    return k;
}

// The clamp matches the one in Glyph, so a line's metrics and its glyphs refer to the same size.
// The metric is again in 1/64 pixels: 1216 means 19.
float Font::LineHeight(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 256);
    SetSize(pixelSize);
    return static_cast<float>(ft_->face->size->metrics.height) / 64.0f;
}

float Font::Ascender(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 256);
    SetSize(pixelSize);
    return static_cast<float>(ft_->face->size->metrics.ascender) / 64.0f;
}

const GlyphInfo& Font::Glyph(char32_t c, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 256);
    // The character takes the upper half, bold the lowest bit and the size the bits above it; with
    // sizes up to 256 they cannot overlap. Size 28 in bold gives a lower half of 57.
    const uint64_t key =
        (static_cast<uint64_t>(c) << 32) | (static_cast<uint64_t>(pixelSize) << 1) | (bold ? 1 : 0);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    GlyphInfo info;
    SetSize(pixelSize);
    FT_Face face = ft_->face;
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) {
        // Emboldening works on the outline, so it comes before rendering; it also widens the
        // advance, which is why the advance is read afterwards.
        if (bold) FT_GlyphSlot_Embolden(face->glyph);
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            info.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
            info.bearingX = face->glyph->bitmap_left;
            info.bearingY = face->glyph->bitmap_top;
            // A space has an advance but no pixels. Its page and size keep their defaults, and
            // Layout skips glyphs without a size.
            if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                int page = 0, x = 0, y = 0;
                if (atlas_.Place(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), bitmap.buffer,
                                 bitmap.pitch, &page, &x, &y)) {
                    info.page = page;
                    info.x = x;
                    info.y = y;
                    info.width = static_cast<int>(bitmap.width);
                    info.height = static_cast<int>(bitmap.rows);
                }
            }
        }
    }
    // Stored even when loading or placing failed, so the attempt is not repeated; a glyph that
    // found no room in the atlas still moves the pen by its advance.
    return glyphs_.emplace(key, info).first->second;
}

// --- rich text ---

namespace {

bool ParseColor(std::string_view v, Color* out) {
    static const std::pair<const char*, Color> kNames[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},    {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"lime", {0, 1, 0, 1}}};
    // Names match exactly, so "Red" is not a colour name.
    for (auto& [name, c] : kNames) {
        if (v == name) {
            *out = c;
            return true;
        }
    }
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    float channels[4] = {0, 0, 0, 1};
    // Steps over the digit pairs, with i + 1 and i + 2 as the two digits: "#FF8000" reads FF, 80
    // and 00, giving 1, about 0.502 and 0. Alpha stays 1 unless nine characters supply a fourth
    // pair.
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        int value = 0;
        for (size_t k = 1; k <= 2; ++k) {
            const char h = v[i + k];
            const int d = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (d < 0) return false;
            value = value * 16 + d;
        }
        channels[i / 2] = static_cast<float>(value) / 255.0f;
    }
    *out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// Tells which characters form a breaking unit of their own in Measure; the ranges also take in
// Hangul syllables and full-width forms.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

}  // namespace

// Colours and sizes are stacks whose bottom entry is the label's own setting, so a closing tag
// returns to the enclosing value and surplus closing tags cannot empty them. Recognised tags
// vanish from the result, which means positions in it differ from those in the source text.
std::vector<StyledChar> TextGenerator::Parse(std::string_view text, const TextSettings& s) {
    const std::u32string chars = utf8::Decode(text);
    std::vector<StyledChar> out;
    out.reserve(chars.size());
    std::vector<Color> colors{s.color};
    std::vector<int> sizes{s.fontSize};
    int boldDepth = s.bold ? 1 : 0, italicDepth = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (s.richText && chars[i] == '<') {
            const size_t close = chars.find('>', i + 1);
            // The limit of 64 keeps a lone '<' from pairing with a '>' far away and bounds the
            // search for a tag's meaning to short strings.
            if (close != std::u32string::npos && close - i < 64) {
                const std::string tag = utf8::Encode(std::u32string_view(chars).substr(i + 1, close - i - 1));
                bool taken = true;
                Color c;
                if (tag.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), &c)) {
                    colors.push_back(c);
                } else if (tag == "/color" && colors.size() > 1) {
                    colors.pop_back();
                } else if (tag.rfind("size=", 0) == 0 && tag.size() > 5 && tag.size() < 10 &&
                           tag.find_first_not_of("0123456789", 5) == std::string::npos) {
                    // The length test admits at most four digits, so atoi cannot overflow:
                    // "size=9999" is read in full and then clamped to 256.
                    sizes.push_back(std::clamp(std::atoi(tag.c_str() + 5), 1, 256));
                } else if (tag == "/size" && sizes.size() > 1) {
                    sizes.pop_back();
                } else if (tag == "b") {
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > (s.bold ? 1 : 0)) {
                    // Stops at the label's own depth, so "</b>" cannot switch off the bold set on
                    // the label.
                    --boldDepth;
                } else if (tag == "i") {
                    ++italicDepth;
                } else if (tag == "/i" && italicDepth > 0) {
                    --italicDepth;
                } else {
                    // An unknown or misplaced tag is left as text: the '<' is emitted below and
                    // the rest follows character by character.
                    taken = false;
                }
                if (taken) {
                    i = close;
                    continue;
                }
            }
        }
        // Dropped so that CR LF counts as a single line break.
        if (chars[i] == '\r') continue;
        out.push_back({chars[i], colors.back(), sizes.back(), boldDepth > 0});
    }
    return out;
}

// --- layout ---

namespace {

struct Line {
    size_t begin = 0, end = 0;  // characters [begin, end); trailing spaces included
    float width = 0;            // without trailing spaces
    float height = 0, ascender = 0;
};

struct Measured {
    std::vector<StyledChar> chars;
    std::vector<float> advance;
    std::vector<Line> lines;
    float width = 0, height = 0;
};

// Parses the text, finds each character's advance and breaks the lines for one candidate size.
// Without wrap only newlines break. Because it asks for each visible glyph, the glyphs of every
// size tried are rendered as a side effect.
Measured Measure(Font& font, std::string_view text, const TextSettings& s, int size, bool wrap) {
    Measured m;
    m.chars = TextGenerator::Parse(text, s);
    // With a base size of 28 measured at 14, a run marked size=40 comes out at 20, so tagged runs
    // keep their proportion to the rest.
    if (size != s.fontSize && s.fontSize > 0) {
        // Best fit scales every size with the base size.
        const float ratio = static_cast<float>(size) / static_cast<float>(s.fontSize);
        for (auto& c : m.chars)
            c.size = std::clamp(static_cast<int>(std::lround(static_cast<float>(c.size) * ratio)), 1, 256);
    }
    m.advance.resize(m.chars.size());
    for (size_t i = 0; i < m.chars.size(); ++i) {
        const char32_t c = m.chars[i].c;
        m.advance[i] = c == '\n' || c < 32 ? 0 : font.Glyph(c, m.chars[i].size, m.chars[i].bold).advance;
        // A pair of one size is kerned: the pen after the first moves by the pair's offset.
        if (i > 0 && font.hasKerning() && c >= 32 && m.chars[i - 1].c >= 32 &&
            m.chars[i - 1].size == m.chars[i].size)
            m.advance[i - 1] += font.Kerning(m.chars[i - 1].c, c, m.chars[i].size);
    }
    const float maxWidth = wrap ? s.rect.width : INFINITY;
    const float spacing = std::isfinite(s.lineSpacing) ? std::clamp(s.lineSpacing, 0.0f, 10.0f) : 1.0f;

    // Closes a line and computes its metrics. The tallest character decides height and ascender,
    // and spaces at the end do not count towards the width, so centred and right-aligned lines are
    // placed by their visible part.
    auto finish = [&](Line line) {
        float w = 0, trailing = 0;
        line.height = 0;
        line.ascender = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (m.chars[i].c == '\n') continue;
            w += m.advance[i];
            trailing = IsSpace(m.chars[i].c) ? trailing + m.advance[i] : 0;
            line.height = std::max(line.height, font.LineHeight(m.chars[i].size) * spacing);
            line.ascender = std::max(line.ascender, font.Ascender(m.chars[i].size));
        }
        // A line with no characters but its newline still takes the height of the base size, which
        // keeps blank lines open.
        if (line.height == 0) {
            line.height = font.LineHeight(size) * spacing;
            line.ascender = font.Ascender(size);
        }
        line.width = w - trailing;
        m.lines.push_back(line);
    };

    // Units that do not break inside: a Latin word with the spaces after it, one CJK character.
    Line line;
    float lineWidth = 0;  // with trailing spaces
    size_t i = 0;
    while (i < m.chars.size()) {
        if (m.chars[i].c == '\n') {
            line.end = i + 1;
            finish(line);
            line = Line{i + 1, i + 1};
            lineWidth = 0;
            ++i;
            continue;
        }
        size_t j = i;
        float unitWidth = 0, unitInk = 0;
        if (IsCjk(m.chars[i].c)) {
            unitWidth = unitInk = m.advance[j++];
        } else {
            while (j < m.chars.size() && !IsSpace(m.chars[j].c) && m.chars[j].c != '\n' &&
                   !IsCjk(m.chars[j].c)) {
                unitWidth += m.advance[j++];
            }
            unitInk = unitWidth;
        }
        while (j < m.chars.size() && IsSpace(m.chars[j].c)) unitWidth += m.advance[j++];
        // Only the visible part of a unit has to fit; its spaces may hang over the edge. With a
        // width of 100, a word of 60 and a space of 5, a next word of 35 still fits and one of 38
        // wraps. A unit at the start of a line is accepted regardless, as another line would give
        // it no more room.
        if (lineWidth + unitInk <= maxWidth + 0.01f || line.begin == i) {
            if (lineWidth + unitInk > maxWidth + 0.01f) {
                // A word longer than the line: break it between characters.
                size_t k = i;
                // Takes at least one character even if it is too wide, otherwise a very narrow
                // rect would loop forever. With width 25 and characters of 10, two go on each
                // line, and what remains is treated as a new unit.
                float w = 0;
                while (k < j && (k == i || w + m.advance[k] <= maxWidth + 0.01f || IsSpace(m.chars[k].c)))
                    w += m.advance[k++];
                line.end = k;
                finish(line);
                line = Line{k, k};
                lineWidth = 0;
                i = k;
                continue;
            }
            lineWidth += unitWidth;
            line.end = j;
            i = j;
        } else {
            // The unit is not consumed: i stays, and the next round places it on the fresh line.
            finish(line);
            line = Line{i, i};
            lineWidth = 0;
        }
    }
    // The last line is closed even when empty, so empty text has one line and a final newline adds
    // another.
    line.end = m.chars.size();
    finish(line);
    for (const Line& l : m.lines) {
        m.width = std::max(m.width, l.width);
        m.height += l.height;
    }
    return m;
}

// Wrapped text is judged by height alone, since breaking already deals with its width.
bool Fits(const Measured& m, const TextSettings& s, bool wrap) {
    if (m.height > s.rect.height + 0.01f) return false;
    return wrap || m.width <= s.rect.width + 0.01f;
}

}  // namespace

// Chooses the size, measures once more at that size and then walks the lines from the top down,
// with y growing upwards. The line count and extent describe the whole text, even when truncation
// below leaves lines out.
TextLayoutResult TextGenerator::Layout(Font& font, std::string_view text, const TextSettings& s) {
    TextLayoutResult result;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    int size = std::clamp(s.fontSize, 1, 256);
    if (s.bestFit) {
        // The largest size that fits, by halving.
        int lo = std::clamp(s.minSize, 1, 256), hi = std::clamp(s.maxSize, lo, 256);
        // Stays the answer when not even the smallest size fits.
        size = lo;
        // Relies on a size fitting whenever a larger one does. For 10 to 40 it tries 25 first,
        // then 33 if that fits or 17 if not, and needs at most five measurements.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (Fits(Measure(font, text, s, mid, wrap), s, wrap)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    Measured m = Measure(font, text, s, size, wrap);
    result.fontSize = size;
    result.lineCount = static_cast<int>(m.lines.size());
    result.extent = {m.width, m.height};
    result.lineHeight = font.LineHeight(size);
    // One entry per parsed character plus one for the end. They start at the rect's top left
    // corner, where characters of truncated lines keep theirs.
    result.cursors.assign(m.chars.size() + 1, Vector2(s.rect.x, s.rect.y + s.rect.height));

    // The anchor's number is read as row * 3 + column: 5 is row 1, column 2, the middle row at the
    // right.
    const int column = static_cast<int>(s.alignment) % 3;
    const int row = static_cast<int>(s.alignment) / 3;
    // The top is set from the block's full height: in a rect from 0 to 100, a middle-aligned block
    // of 40 starts at 70 and ends at 30.
    const Rect& r = s.rect;
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + m.height) * 0.5f : r.y + m.height;
    const float bottomLimit = r.y;
    for (const Line& line : m.lines) {
        // Glyph bitmaps stay sharp only on whole pixels. Just the baseline is rounded, not top, so
        // rounding errors do not add up over many lines.
        const float baseline = std::round(top - line.ascender);
        // The first line that would cross the bottom edge ends the drawing, except for the very
        // first line, which is shown even in a rect too low for it.
        if (s.verticalOverflow == VerticalWrapMode::Truncate && top - line.height < bottomLimit - 0.01f &&
            &line != &m.lines.front()) {
            break;
        }
        float pen = column == 0   ? r.x
                    : column == 1 ? r.x + (r.width - line.width) * 0.5f
                                  : r.x + r.width - line.width;
        pen = std::round(pen);
        for (size_t i = line.begin; i < line.end; ++i) {
            result.cursors[i] = {pen, baseline};
            const StyledChar& c = m.chars[i];
            if (c.c == '\n') continue;
            if (c.c >= 32 && !IsSpace(c.c)) {
                const GlyphInfo& g = font.Glyph(c.c, c.size, c.bold);
                if (g.width > 0 && g.height > 0) {
                    // Measure has already requested this glyph at the same size and weight, so the
                    // lookup above hits the cache and pages do not grow while quads are being
                    // built.
                    const auto& page = font.atlas().pages()[static_cast<size_t>(g.page)];
                    const float x0 = pen + static_cast<float>(g.bearingX),
                                y1 = baseline + static_cast<float>(g.bearingY);
                    const float x1 = x0 + static_cast<float>(g.width), y0 = y1 - static_cast<float>(g.height);
                    const float u0 = static_cast<float>(g.x) / static_cast<float>(page.width);
                    const float u1 = static_cast<float>(g.x + g.width) / static_cast<float>(page.width);
                    const float v0 = static_cast<float>(g.y) / static_cast<float>(page.height);
                    const float v1 = static_cast<float>(g.y + g.height) / static_cast<float>(page.height);
                    GlyphQuad q;
                    q.page = g.page;
                    // Corners run bottom left, top left, top right, bottom right. Atlas rows count
                    // downwards while y counts upwards, so the lower corners take the larger v.
                    q.v[0] = {{x0, y0}, {u0, v1}, c.color};
                    q.v[1] = {{x0, y1}, {u0, v0}, c.color};
                    q.v[2] = {{x1, y1}, {u1, v0}, c.color};
                    q.v[3] = {{x1, y0}, {u1, v1}, c.color};
                    result.quads.push_back(q);
                }
            }
            // Uses the measured advance, which includes kerning, so the drawn line agrees with the
            // width it was aligned by.
            pen += m.advance[i];
            result.cursors[i + 1] = {pen, baseline};
        }
        top -= line.height;
    }
    // Quads are valid for this generation only; after a page grows, the text has to be laid out
    // again.
    result.atlasGeneration = font.atlas().generation();
    return result;
}

// Measures at the base font size even when best fit is on, and without wrapping, so the rect has
// no influence on the result.
float TextGenerator::PreferredWidth(Font& font, std::string_view text, const TextSettings& s) {
    return Measure(font, text, s, std::clamp(s.fontSize, 1, 256), false).width;
}

// Needs the rect's width to be settled first when the text wraps, because the number of lines
// depends on it.
float TextGenerator::PreferredHeight(Font& font, std::string_view text, const TextSettings& s) {
    return Measure(font, text, s, std::clamp(s.fontSize, 1, 256),
                   s.horizontalOverflow == HorizontalWrapMode::Wrap)
        .height;
}

}  // namespace host
