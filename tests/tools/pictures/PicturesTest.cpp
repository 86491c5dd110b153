// The committed UI pictures under content/Resources/Atlas and Textures: exactly what the tool
// writes today, every sprite inside the atlas and apart from the others, its nine-slice borders
// inside it, and the looks the screens depend on. Relies on the picture library and the PNG reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/render/Png.h"
#include "tools/pictures/Pictures.h"

namespace {

namespace fs = std::filesystem;
using gulpan_pictures::AtlasRect;
using gulpan_pictures::Sprite;

// Draws the UI pictures afresh and compares them with the committed ones, then examines the
// committed pixels for what the screens need. Maps reads the scenes table, BuildFiles turns its
// colours into pictures in memory, and WriteFiles puts them into a TempDir for the byte
// comparison. The CommittedAtlas fixture loads the atlas picture and its JSON index once for all
// of its tests, and At joins the two by looking up a sprite's place in the index and then its
// pixel in the picture. Those tests only read the shared pair, so their order does not matter.
const fs::path kResources = fs::path(GULPAN_CONTENT_DIR) / "Resources";
const char* const kRegenerate =
    "regenerate with `cmake --build --preset release --target gulpan_pictures_update` and commit the result";

std::string ReadBytes(const fs::path& file) {
    // Gives an empty string for a file that cannot be opened, which the byte comparison rules out
    // before it compares.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Channels are ints and not bytes, so the tests can add and subtract them without wrapping and
// print them as numbers.
struct Rgba {
    int r, g, b, a;
};

// The committed atlas and its index, read as the game reads them.
class CommittedAtlas : public ::testing::Test {
  protected:
    // Runs once before the first test of the fixture, so the PNG is decoded a single time. The
    // pair lives behind static pointers because no fixture object exists yet at this point.
    static void SetUpTestSuite() {
        std::string error;
        auto picture = host::Png::Read(kResources / "Atlas/GulpanAtlas.png", &error);
        ASSERT_TRUE(picture) << error;
        image_ = new host::Picture(std::move(*picture));
        index_ = new nlohmann::json(
            nlohmann::json::parse(ReadBytes(kResources / "Atlas/GulpanAtlasSprites.json")));
    }
    // Frees the pair after the last test; the pointers are cleared so that nothing can reach the
    // freed objects.
    static void TearDownTestSuite() {
        delete image_;
        delete index_;
        image_ = nullptr;
        index_ = nullptr;
    }

    static const nlohmann::json& Sprites() { return (*index_)["sprites"]; }
    // A pixel of a sprite, x and y from its top-left corner.
    static Rgba At(const std::string& name, int x, int y) {
        // at throws on an unknown name, so a sprite that was renamed or dropped fails the test
        // instead of reading some other pixel.
        const nlohmann::json& s = Sprites().at(name);
        // Rows are stored top to bottom at four bytes per pixel. In an atlas 256 wide, pixel (2,
        // 1) of a sprite at (10, 5) starts at byte (6 * 256 + 12) * 4 = 6192. x and y are not
        // checked against the sprite's size, so a value too large reads a neighbour.
        const size_t i = (static_cast<size_t>(s["y"].get<int>() + y) * static_cast<size_t>(image_->width) +
                          static_cast<size_t>(s["x"].get<int>() + x)) *
                         4;
        return {image_->rgba[i], image_->rgba[i + 1], image_->rgba[i + 2], image_->rgba[i + 3]};
    }
    static Rgba Centre(const std::string& name) {
        const nlohmann::json& s = Sprites().at(name);
        return At(name, s["w"].get<int>() / 2, s["h"].get<int>() / 2);
    }

    static host::Picture* image_;
    static nlohmann::json* index_;
};

// Static members that are not inline need this one definition outside the class, or the program
// does not link.
host::Picture* CommittedAtlas::image_ = nullptr;
nlohmann::json* CommittedAtlas::index_ = nullptr;

std::vector<gulpan_pictures::MapColours> Maps() {
    std::vector<gulpan_pictures::MapColours> maps;
    std::string error;
    // ASSERT cannot be used in a function that returns a value, so callers that need maps check
    // for an empty list themselves.
    EXPECT_TRUE(gulpan_pictures::ReadMapColours((kResources / "Excel/scenes.csv").string(), maps, error))
        << error;
    return maps;
}

// Names a folder without creating it and removes it again when the test ends, also when an ASSERT
// leaves early. The path depends only on the process id, so one instance has to be gone before the
// next is made.
class TempDir {
  public:
    TempDir() : path_(fs::temp_directory_path() / ("gulpan_pictures_" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

TEST(Pictures, CommittedFilesAreByteForByteWhatTheToolWritesToday) {
    const auto maps = Maps();
    ASSERT_FALSE(maps.empty());
    const auto files = gulpan_pictures::BuildFiles(maps);
    // Three files do not depend on the maps and each map adds one: two maps make five files.
    ASSERT_EQ(files.size(), 3u + maps.size());
    TempDir dir;
    std::string error;
    ASSERT_TRUE(gulpan_pictures::WriteFiles(files, dir.path().string(), error)) << error;
    for (const auto& f : files) {
        const std::string written = ReadBytes(dir.path() / f.path);
        ASSERT_FALSE(written.empty()) << f.path;
        // The first comparison checks the writing, the second the committed copy, so a failure of
        // either shows up under the file's path.
        EXPECT_TRUE(written == Text(f.bytes) && written == ReadBytes(kResources / f.path))
            << f.path << " is not what the tool writes: " << kRegenerate;
    }
    // Nothing stale lies beside the atlas: an old index would be picked up by the loader.
    std::set<std::string> inAtlas;
    for (const auto& e : fs::directory_iterator(kResources / "Atlas"))
        inAtlas.insert(e.path().filename().string());
    // Comparing whole sets catches a file that is absent as well as one too many.
    EXPECT_EQ(inAtlas, (std::set<std::string>{"GulpanAtlasSprites.json", "GulpanAtlas.png"}));
    std::set<std::string> backgrounds, expected;
    for (const auto& e : fs::directory_iterator(kResources / "Textures/LoadingBg"))
        backgrounds.insert(e.path().filename().string());
    for (const auto& m : maps) expected.insert("bg-" + std::to_string(m.id) + ".png");
    EXPECT_EQ(backgrounds, expected);
}

TEST(Pictures, DrawingTwiceGivesTheSameBytes) {
    const auto a = gulpan_pictures::BuildFiles(Maps());
    const auto b = gulpan_pictures::BuildFiles(Maps());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].path;
}

TEST(Pictures, PackingDoesNotDependOnTheOrderOfTheSprites) {
    std::vector<Sprite> sprites = gulpan_pictures::BuildSprites();
    const gulpan_pictures::Atlas first = gulpan_pictures::PackAtlas(sprites);
    // A fixed seed gives the same shuffle on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::shuffle(sprites.begin(), sprites.end(), rng);
    const gulpan_pictures::Atlas second = gulpan_pictures::PackAtlas(sprites);
    // Equal pixels alone would not be enough: the index has to give each name the same place too.
    EXPECT_TRUE(first.rgba == second.rgba);
    EXPECT_EQ(gulpan_pictures::AtlasIndexJson(first), gulpan_pictures::AtlasIndexJson(second));
}

TEST(Pictures, WritingRefusesAFolderThatCannotBeMade) {
    TempDir dir;
    fs::create_directories(dir.path());
    // A regular file takes the name of the folder that the atlas needs, so creating the folder
    // fails whatever the permissions are.
    std::ofstream(dir.path() / "Atlas") << "a file where the folder should be";
    std::string error;
    // An empty map list is enough here, since the atlas files do not depend on the maps.
    EXPECT_FALSE(gulpan_pictures::WriteFiles(gulpan_pictures::BuildFiles({}), dir.path().string(), error));
    EXPECT_NE(error.find("Atlas"), std::string::npos) << error;
}

TEST_F(CommittedAtlas, EverySpriteLiesInsideTheAtlasApartFromTheOthers) {
    // The bounds checks below measure against the picture, so an index written for another size
    // has to stop the test first.
    ASSERT_EQ((*index_)["width"].get<int>(), image_->width);
    ASSERT_EQ((*index_)["height"].get<int>(), image_->height);
    // A budget of 1 MiB, 1048576 bytes, for the compressed file.
    EXPECT_LE(fs::file_size(kResources / "Atlas/GulpanAtlas.png"), 1u << 20);
    struct Box {
        std::string name;
        int x, y, w, h;
    };
    std::vector<Box> boxes;
    for (const auto& [name, s] : Sprites().items()) {
        Box b{name, s["x"].get<int>(), s["y"].get<int>(), s["w"].get<int>(), s["h"].get<int>()};
        EXPECT_GT(b.w, 0) << name;
        EXPECT_GT(b.h, 0) << name;
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= image_->width && b.y + b.h <= image_->height)
            << name;
        boxes.push_back(b);
    }
    // The boxes come from the index, so a sprite that is drawn but not packed shows up as a lower
    // count.
    EXPECT_EQ(boxes.size(), gulpan_pictures::BuildSprites().size());
    // One pixel of clear space at least, so filtering never bleeds a neighbour into a sprite.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            // A gap along one axis is enough. The comparison is strict because x + w is already
            // the first column after the box: with a ending at 10, a neighbour at 10 touches it,
            // while one at 11 leaves column 10 clear.
            const bool apart = a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y;
            EXPECT_TRUE(apart) << a.name << " touches " << b.name;
        }
}

TEST_F(CommittedAtlas, EachSpritesPixelsAreTheDrawnPicture) {
    for (const Sprite& s : gulpan_pictures::BuildSprites()) {
        const nlohmann::json& r = Sprites().at(s.name);
        // Size comes before pixels, since the loops run over the drawn sprite and would leave a
        // smaller packed one.
        ASSERT_EQ(r["w"].get<int>(), s.width) << s.name;
        ASSERT_EQ(r["h"].get<int>(), s.height) << s.name;
        int wrong = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const Rgba p = At(s.name, x, y);
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)) * 4;
                // The comparison yields 0 or 1, so wrong counts differing pixels and the sprite is
                // reported once.
                wrong +=
                    p.r != s.rgba[i] || p.g != s.rgba[i + 1] || p.b != s.rgba[i + 2] || p.a != s.rgba[i + 3];
            }
        EXPECT_EQ(wrong, 0) << s.name;
    }
}

TEST_F(CommittedAtlas, NineSliceBordersFitTheirSprite) {
    int sliced = 0;
    for (const auto& [name, s] : Sprites().items()) {
        const auto border = s["border"].get<std::vector<int>>();  // left, bottom, right, top
        ASSERT_EQ(border.size(), 4u) << name;
        EXPECT_TRUE(std::all_of(border.begin(), border.end(), [](int v) { return v >= 0; })) << name;
        // Strictly less, so that at least one column remains: borders of 16 and 16 on a width of
        // 32 fail, 16 and 15 leave one column to stretch.
        EXPECT_LT(border[0] + border[2], s["w"].get<int>()) << name << ": no middle column left to stretch";
        EXPECT_LT(border[1] + border[3], s["h"].get<int>()) << name << ": no middle row left to stretch";
        const auto pivot = s["pivot"].get<std::vector<float>>();
        // The pivot is a fraction of the sprite's size, from 0 at one edge to 1 at the other.
        EXPECT_TRUE(pivot.size() == 2 && pivot[0] >= 0 && pivot[0] <= 1 && pivot[1] >= 0 && pivot[1] <= 1)
            << name;
        // Adds 1 when any border is set; the sum is taken before the comparison.
        sliced += border[0] + border[1] + border[2] + border[3] > 0;
    }
    EXPECT_GE(sliced, 6);  // the panels and buttons
}

// Stretching a panel widens its middle: along each row the columns between the borders are alike.
// Flat panels are alike down the middle too; buttons keep their top-to-bottom shading there.
TEST_F(CommittedAtlas, PanelsAndButtonsAreUniformBetweenTheirBorders) {
    for (const char* name : {"PanelWhite", "PanelDark", "ButtonPrimary", "ButtonSecondary", "BarFill"}) {
        const nlohmann::json& s = Sprites().at(name);
        const auto border = s["border"].get<std::vector<int>>();
        const int w = s["w"].get<int>(), h = s["h"].get<int>();
        for (int y = 0; y < h; ++y) {
            // The first column after the left border is the reference for the rest of the row.
            const Rgba first = At(name, border[0], y);
            for (int x = border[0] + 1; x < w - border[2]; ++x) {
                const Rgba p = At(name, x, y);
                ASSERT_TRUE(p.r == first.r && p.g == first.g && p.b == first.b && p.a == first.a)
                    << name << " row " << y << " changes at column " << x;
            }
        }
        // rfind with position 0 looks only at the start of the name, so this picks the two panels
        // and leaves out the buttons and the bar.
        const bool flat = std::string(name).rfind("Panel", 0) == 0;
        for (int x = 0; flat && x < w; ++x) {
            // Pixels count from the top while the border list runs left, bottom, right, top, so
            // the middle starts at border[3] and ends border[1] rows before the bottom. Swapping
            // the two goes unnoticed as long as both are equal.
            const Rgba first = At(name, x, border[3]);
            for (int y = border[3] + 1; y < h - border[1]; ++y) {
                const Rgba p = At(name, x, y);
                ASSERT_TRUE(p.r == first.r && p.g == first.g && p.b == first.b && p.a == first.a)
                    << name << " column " << x << " changes at row " << y;
            }
        }
    }
}

TEST_F(CommittedAtlas, TheCoinIsGoldInTheMiddleWithADarkerRim) {
    const Rgba centre = Centre("Coin");
    EXPECT_EQ(centre.a, 255);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 130);
    EXPECT_LT(centre.b, 100);
    // More red than green keeps the yellow on the warm side.
    EXPECT_GT(centre.r, centre.g);
    // On the rim, halfway down the right edge: still gold, but darker than the face.
    const int w = Sprites()["Coin"]["w"].get<int>();
    // 43 percent of the width to the right of the centre: on a coin 100 wide that is column 93,
    // row 50.
    const Rgba rim = At("Coin", w / 2 + w * 43 / 100, w / 2);
    EXPECT_EQ(rim.a, 255);
    EXPECT_GT(rim.r, rim.b);
    // Compares the sum of the channels, so the rim must be clearly darker overall and not just in
    // one channel.
    EXPECT_LT(rim.r + rim.g + rim.b, centre.r + centre.g + centre.b - 60);
}

TEST_F(CommittedAtlas, RoundedPanelsHaveClearCornersAndOpaqueMiddles) {
    for (const char* name : {"PanelWhite", "ButtonPrimary", "ButtonSecondary", "ButtonGreen", "ButtonGrey"}) {
        const nlohmann::json& s = Sprites().at(name);
        const int w = s["w"].get<int>(), h = s["h"].get<int>();
        // Clear corners let whatever lies behind the panel show around the curve.
        EXPECT_EQ(At(name, 0, 0).a, 0) << name;
        EXPECT_EQ(At(name, w - 1, 0).a, 0) << name;
        // Just inside the rounding's bounding corner, outside the curve.
        EXPECT_LT(At(name, 12, 12).a, 40) << name;
        EXPECT_EQ(Centre(name).a, 255) << name;
        (void)h;
    }
}

TEST_F(CommittedAtlas, ButtonsCarryTheirColours) {
    const Rgba primary = Centre("ButtonPrimary");  // warm yellow-orange
    // Ranges instead of exact values leave room for the shading that runs down a button.
    EXPECT_TRUE(primary.r > 230 && primary.g > 140 && primary.b < 90)
        << primary.r << " " << primary.g << " " << primary.b;
    const Rgba secondary = Centre("ButtonSecondary");  // sky blue
    EXPECT_TRUE(secondary.b > 200 && secondary.b > secondary.r + 60);
    const Rgba white = Centre("PanelWhite");
    EXPECT_TRUE(white.r == 255 && white.g == 255 && white.b == 255);
}

// The texture loader and the blend state take straight alpha: a see-through panel keeps its
// colour at full strength in the colour channels.
TEST_F(CommittedAtlas, TranslucentPixelsAreStoredWithStraightAlpha) {
    // The centre must be neither clear nor opaque, or the colour checks below would prove nothing
    // about how alpha is stored.
    const Rgba dark = Centre("PanelDark");
    EXPECT_GT(dark.a, 150);
    EXPECT_LT(dark.a, 220);
    // 0x2B is 43. Multiplied by an alpha of 200 out of 255 it would be stored as about 34, far
    // outside the tolerance of 1.
    EXPECT_NEAR(dark.r, 0x2B, 1);
    EXPECT_NEAR(dark.g, 0x2F, 1);
    EXPECT_NEAR(dark.b, 0x45, 1);
}

// Tinting multiplies the colours, so only a pure white picture takes on exactly the tint it is
// given.
TEST_F(CommittedAtlas, TintablePicturesAreWhiteAndRound) {
    for (const char* name : {"Dot", "Circle", "ExpRing"}) {
        const nlohmann::json& s = Sprites().at(name);
        const int w = s["w"].get<int>();
        EXPECT_EQ(At(name, 0, 0).a, 0) << name;
        // Integer arithmetic: a sprite 64 wide is sampled at column 32, row 5. The point has to
        // lie within the band of the ring as well as inside the discs.
        const Rgba edge = At(name, w / 2, w * 8 / 100);  // near the rim, top middle
        EXPECT_EQ(edge.a, 255) << name;
        EXPECT_TRUE(edge.r == 255 && edge.g == 255 && edge.b == 255) << name;
    }
    EXPECT_EQ(Centre("ExpRing").a, 0);  // a ring, hollow for the hole to show through
    EXPECT_EQ(Centre("Circle").a, 255);
}

TEST(Pictures, TheScenesTableGivesEachMapItsColours) {
    const auto maps = Maps();
    ASSERT_GE(maps.size(), 1u);
    EXPECT_EQ(maps[0].id, 0);
    // Colours are packed as 0xRRGGBB, the same order as the hex digits in the table.
    EXPECT_EQ(maps[0].fog, 0xbde4f4u);
    EXPECT_EQ(maps[0].background, 0x6fb7e0u);
}

TEST(Pictures, AScenesTableWithABadRowIsRefused) {
    const std::string header = "ID,a,b,c,d,e,f,g,h,Fog,Bg\nid,a,b,c,d,e,f,g,h,fog,bg\n";
    struct Case {
        const char* row;
        bool ok;
    };
    // The good row mixes upper and lower case hex digits. The others lack Bg, have five digits,
    // use letters outside hex, give a negative id, or give an id too large for 32 bits.
    for (const Case& c :
         {Case{"3,a,b,c,d,e,f,g,h,bde4f4,6FB7E0", true}, Case{"3,a,b,c,d,e,f,g,h,bde4f4", false},
          Case{"3,a,b,c,d,e,f,g,h,bde4f,6fb7e0", false}, Case{"3,a,b,c,d,e,f,g,h,zzzzzz,6fb7e0", false},
          Case{"-3,a,b,c,d,e,f,g,h,bde4f4,6fb7e0", false},
          Case{"99999999999,a,b,c,d,e,f,g,h,bde4f4,6fb7e0", false}}) {
        // Made anew for each case: the destructor clears the folder before the next case takes the
        // same path.
        TempDir dir;
        fs::create_directories(dir.path());
        // The unnamed stream closes at the end of the statement, so the row is on disk before it
        // is read. The CRLF puts a carriage return right behind the last colour, which the reader
        // has to drop.
        std::ofstream(dir.path() / "scenes.csv") << header << c.row << "\r\n";
        std::vector<gulpan_pictures::MapColours> maps;
        std::string error;
        EXPECT_EQ(gulpan_pictures::ReadMapColours((dir.path() / "scenes.csv").string(), maps, error), c.ok)
            << c.row;
        if (!c.ok) {
            // Two heading lines come before the data, so the bad row is the third.
            EXPECT_NE(error.find("row 3"), std::string::npos) << error;
        }
    }
    std::vector<gulpan_pictures::MapColours> maps;
    std::string error;
    // A table that cannot be opened must be refused with its name, not taken as one without maps.
    EXPECT_FALSE(gulpan_pictures::ReadMapColours("/nonexistent/scenes.csv", maps, error));
    EXPECT_NE(error.find("scenes.csv"), std::string::npos);
}

TEST(Pictures, LoadingBackgroundsFillTheScreenInTheirMapsColours) {
    for (const auto& map : Maps()) {
        std::string error;
        const auto bg = host::Png::Read(
            kResources / ("Textures/LoadingBg/bg-" + std::to_string(map.id) + ".png"), &error);
        ASSERT_TRUE(bg) << error;
        EXPECT_EQ(bg->width, 720);
        EXPECT_EQ(bg->height, 1280);
        bool opaque = true;
        // Starts at the first alpha byte and steps one pixel at a time; a single see-through pixel
        // turns the result false for good.
        for (size_t i = 3; i < bg->rgba.size(); i += 4) opaque = opaque && bg->rgba[i] == 255;
        EXPECT_TRUE(opaque) << map.id;
        // The top edge is the map's background colour, clear of clouds.
        const uint8_t* top = &bg->rgba[(10 * 720 + 20) * 4];
        // top is the pixel at column 20, row 10. The shifts take the packed colour apart: 0x6fb7e0
        // gives 111, 183 and 224.
        EXPECT_NEAR(top[0], static_cast<int>((map.background >> 16) & 0xff), 2) << map.id;
        EXPECT_NEAR(top[1], static_cast<int>((map.background >> 8) & 0xff), 2) << map.id;
        EXPECT_NEAR(top[2], static_cast<int>(map.background & 0xff), 2) << map.id;
    }
}

TEST(Pictures, TheTrailDotIsAWhiteDiscOfItsOwn) {
    std::string error;
    const auto dot = host::Png::Read(kResources / "Textures/Dot.png", &error);
    ASSERT_TRUE(dot) << error;
    // The checks below sample the centre and a corner of a disc, which needs a square picture.
    ASSERT_EQ(dot->width, dot->height);
    const auto at = [&](int x, int y) {
        return &dot->rgba[(static_cast<size_t>(y) * static_cast<size_t>(dot->width) +
                           static_cast<size_t>(x)) *
                          4];
    };
    EXPECT_EQ(at(dot->width / 2, dot->height / 2)[3], 255);
    EXPECT_EQ(at(dot->width / 2, dot->height / 2)[0], 255);
    EXPECT_EQ(at(0, 0)[3], 0);
    // Anti-aliased: some edge pixels lie between clear and opaque.
    int partial = 0;
    // A disc with a hard edge has only alpha 0 and 255 and would leave the count at 0.
    for (size_t i = 3; i < dot->rgba.size(); i += 4) partial += dot->rgba[i] > 0 && dot->rgba[i] < 255;
    EXPECT_GT(partial, 0);
}

}  // namespace
