// Text on the CPU: a font read by FreeType, its glyphs rendered into a shared atlas (8-bit
// coverage pages that grow and then add pages, Chinese and Latin alike), and the layout of a
// string into glyph quads (position, uv, colour) inside a rectangle: rich-text colour, size and
// bold tags, line breaks (Latin at spaces, Chinese between any two characters, long words
// anywhere), alignment, best fit and preferred sizes. The renderer draws the quads.
//
// The font file is a setting: GULPAN_FONT in the environment, else SetFontPath, else the
// system's WenQuanYi Micro Hei. Main thread only. Relies on FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/content/FieldCodec.h"
#include "host/core/Math.h"
#include "host/core/RectTransform.h"
#include "host/ui/Image.h"

namespace host {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

namespace utf8 {
// Code points of UTF-8 text; a malformed sequence reads as U+FFFD.
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);
}  // namespace utf8

// Where a glyph's picture sits in the atlas and how it stands on the baseline, in pixels.
struct GlyphInfo {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;  // in the page, rows from the top
    int bearingX = 0, bearingY = 0;           // from the pen to the picture's left and top
    float advance = 0;
};

class GlyphAtlas {
  public:
    struct Page {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;  // coverage, rows from the top
    };
    explicit GlyphAtlas(int initialSize = 256, int maxSize = 2048);

    // Copies a picture in (with a free pixel around it); false when it is larger than a page.
    bool Place(int width, int height, const uint8_t* source, int pitch, int* page, int* x, int* y);
    const std::vector<Page>& pages() const { return pages_; }
    // Moves on whenever a page grows or is added: quads made before have stale uvs.
    uint64_t generation() const { return generation_; }
    // Moves on whenever pixels change (for the renderer's uploads).
    uint64_t version() const { return version_; }

  private:
    struct Shelf {
        int y, height, cursor;
    };
    bool PlaceOnPage(size_t page, int w, int h, int* x, int* y);

    int initialSize_, maxSize_;
    std::vector<Page> pages_;
    std::vector<std::vector<Shelf>> shelves_;
    uint64_t generation_ = 0, version_ = 0;
};

class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The font file of the setting (see above); nullptr when it cannot be read (logged once).
    static Font* Default();
    // A font file by path (cached); empty gives the default; one that cannot be read gives the
    // default too, with one line in the log.
    static Font* Get(const std::string& path);
    // The file the default font comes from.
    static std::string DefaultPath();
    static void SetFontPath(std::string path);

    static std::unique_ptr<Font> Load(const std::string& path, std::string* error);

    // The glyph at a pixel size (1..256), rendered into the atlas on first use.
    const GlyphInfo& Glyph(char32_t c, int pixelSize, bool bold);
    bool HasGlyph(char32_t c) const;
    // How much closer (negative) or further the pen goes from left to right at a pixel size,
    // from the font's kerning table; 0 for a font without one.
    float Kerning(char32_t left, char32_t right, int pixelSize);
    bool hasKerning() const;
    // Line metrics at a pixel size.
    float LineHeight(int pixelSize);
    float Ascender(int pixelSize);
    GlyphAtlas& atlas() { return atlas_; }
    const std::string& path() const { return path_; }

  private:
    Font() = default;
    void SetSize(int pixelSize);

    struct FreeTypeState;
    std::unique_ptr<FreeTypeState> ft_;
    std::string path_;
    int currentSize_ = 0;
    GlyphAtlas atlas_;
    std::unordered_map<uint64_t, GlyphInfo> glyphs_;
    struct PairHash {
        size_t operator()(const std::pair<uint64_t, int>& p) const {
            return std::hash<uint64_t>()(p.first) ^ (std::hash<int>()(p.second) << 1);
        }
    };
    std::unordered_map<std::pair<uint64_t, int>, float, PairHash> kerning_;
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    Rect rect{0, 0, 0, 0};  // where the text goes, in the text's own space
    int fontSize = 28;
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
};

// One glyph's picture: vertices lower left, upper left, upper right, lower right; uv v runs
// down the atlas page's rows.
struct GlyphQuad {
    UiVertex v[4];
    int page = 0;
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    int fontSize = 0;  // the size used (best fit may change it)
    int lineCount = 0;
    Vector2 extent{0, 0};  // width of the widest line, height of all lines
    // Where a cursor stands before each character of the shown text (and after the last): the
    // pen on the line's baseline; lineHeight beside it.
    std::vector<Vector2> cursors;
    float lineHeight = 0;
    uint64_t atlasGeneration = 0;
};

// A character of the shown text with its style, after rich-text tags are read.
struct StyledChar {
    char32_t c = 0;
    Color color{1, 1, 1, 1};
    int size = 28;
    bool bold = false;
};

class TextGenerator {
  public:
    // Tags <color=#RRGGBB(AA)> or <color=red>, <size=N>, <b>, <i> and their ends; anything
    // else, and an end without its start, is shown as written.
    static std::vector<StyledChar> Parse(std::string_view text, const TextSettings& settings);
    static TextLayoutResult Layout(Font& font, std::string_view text, const TextSettings& settings);
    // Width on one line (no wrapping) and height wrapped at the rect's width.
    static float PreferredWidth(Font& font, std::string_view text, const TextSettings& settings);
    static float PreferredHeight(Font& font, std::string_view text, const TextSettings& settings);
};

}  // namespace host

template <>
struct host::EnumNames<host::TextAnchor> {
    static constexpr EnumName<TextAnchor> names[] = {
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
};

template <>
struct host::EnumNames<host::HorizontalWrapMode> {
    static constexpr EnumName<HorizontalWrapMode> names[] = {{"Wrap", HorizontalWrapMode::Wrap},
                                                             {"Overflow", HorizontalWrapMode::Overflow}};
};

template <>
struct host::EnumNames<host::VerticalWrapMode> {
    static constexpr EnumName<VerticalWrapMode> names[] = {{"Truncate", VerticalWrapMode::Truncate},
                                                           {"Overflow", VerticalWrapMode::Overflow}};
};
