/*
 * Draws the game's interface pictures from shapes in code and turns them into files. Each picture
 * is a painter function that Draw runs on a fresh canvas; Panels, Icons and CapsuleMachine collect
 * the resulting sprites and BuildSprites joins them. BuildFiles packs those into one atlas with a
 * JSON index, and adds the separate textures and one loading background per map. The map colours
 * come from ReadMapColours, so it runs before BuildFiles, and WriteFiles comes last as the one
 * step that writes to disk. The steps share no changing state, only the palette constants.
 */
#include "tools/pictures/Pictures.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <system_error>

#include "host/platform/AtomicFile.h"
#include "host/render/Png.h"
#include "tools/pictures/Raster.h"

namespace gulpan_pictures {

namespace {

using namespace sdf;

const float kPi = 3.14159265358979f;

// Icons are designed on a 100 x 100 grid and scaled to their picture.
struct Grid {
    // Pixels per grid unit. A 96 px icon has k = 0.96, so P(50, 50) is its centre at (48, 48).
    float k;
    Vec P(float x, float y) const { return {x * k, y * k}; }
    float L(float v) const { return v * k; }
};

// The palette of the screens.
const Color kWhite = Color::Hex(0xFFFFFF);
const Color kInk = Color::Hex(0x2B2F45);
const Color kShadow = Color::Hex(0x1A1C2C, 0.35f);
const Color kGold = Color::Hex(0xFFC93C);
const Color kGoldLight = Color::Hex(0xFFE682);
const Color kGoldDark = Color::Hex(0xC98314);
const Color kRed = Color::Hex(0xF0506E);
const Color kSky = Color::Hex(0x4FB6F2);

// Runs the painter once, before returning, so a painter may capture its caller's locals by
// reference, as LoadingBackground does. Without a border argument the sprite gets a default
// Border.
Sprite Draw(std::string name, int w, int h, const std::function<void(Canvas&, Grid)>& draw,
            Border border = {}) {
    Canvas canvas(w, h);
    // The shorter side sets the scale. On a 256 x 224 picture k is 2.24, so 100 units cover the
    // full height but only the left 224 px; painters for such pictures work in pixels instead.
    draw(canvas, Grid{static_cast<float>(std::min(w, h)) / 100.f});
    Sprite s;
    s.name = std::move(name);
    s.width = w;
    s.height = h;
    s.border = border;
    s.rgba = canvas.Rgba();
    return s;
}

// A white glyph with a soft shadow below it, to sit on any coloured button.
void Glyph(Canvas& c, Grid g, const Shape& shape) {
    // The shadow goes down first so the white fill covers all of it except the part that sticks
    // out below. Positive y points down.
    c.Shadow(shape, g.P(0, 3), g.L(2.5f), kShadow);
    c.Fill(shape, kWhite);
}

// A glyph crossed out: the slash cuts a gap through the glyph so it reads at small sizes.
Shape CrossedOut(Grid g, const Shape& shape) {
    const Vec a = g.P(18, 18), b = g.P(82, 82);
    // The same line is used twice: first with width value 9 to cut the glyph, then with 5 as the
    // visible slash. The difference stays empty as a gap on both sides of the slash.
    return Union({Subtract(shape, Segment(a, b, g.L(9))), Segment(a, b, g.L(5))});
}

Shape Speaker(Grid g) {
    return Grow(Polygon({g.P(20, 40), g.P(34, 40), g.P(52, 24), g.P(52, 76), g.P(34, 60), g.P(20, 60)}),
                g.L(3));
}

Shape SoundWaves(Grid g) {
    // The wedge starts at the centre of the rings and opens to x = 100 at 44 units above and
    // below, which is 45 degrees each way. Intersecting with it leaves only the right-hand quarter
    // of both rings.
    const Shape wedge = Polygon({g.P(56, 50), g.P(100, 6), g.P(100, 94)});
    return Intersect(Union({Ring(g.P(56, 50), g.L(14), g.L(4)), Ring(g.P(56, 50), g.L(28), g.L(4))}), wedge);
}

Shape Note(Grid g) {
    // Each stem stands 9 units right of its note head's centre (34 to 43, 70 to 79), inside the
    // head's radius of 12, so the parts join. The right head is 8 units higher, and the beam rises
    // by the same 8 from 22 to 14.
    return Union({Circle(g.P(34, 72), g.L(12)), Circle(g.P(70, 64), g.L(12)),
                  Segment(g.P(43, 72), g.P(43, 26), g.L(4)), Segment(g.P(79, 64), g.P(79, 18), g.L(4)),
                  Grow(Polygon({g.P(43, 22), g.P(79, 14), g.P(79, 28), g.P(43, 36)}), g.L(1))});
}

Shape Gear(Grid g) {
    // Every tooth bar is centred on the hub and 84 units long, so it sticks out 12 units beyond
    // the disc of radius 30 at both ends. The turns are 45 degrees apart.
    const Vec c = g.P(50, 50);
    std::vector<Shape> parts{Circle(c, g.L(30))};
    for (int i = 0; i < 8; ++i)
        parts.push_back(Rotated(RoundBox(c, {g.L(8), g.L(42)}, g.L(3)), c, static_cast<float>(i) * kPi / 4));
    // The hole is cut after the union because the bars cross the centre; cut from the disc alone,
    // it would be filled again by them.
    return Subtract(Union(std::move(parts)), Circle(c, g.L(13)));
}

// Rounded rectangle with a soft drop shadow, a lighter top half and a darker lip below.
void RoundedButton(Canvas& c, Vec centre, Vec half, float radius, Color top, Color bottom, Color lip,
                   float lipHeight, float shadowBlur) {
    // Painting runs from back to front: shadow, lip, body, highlight. The lip is the body moved
    // down, so only its lowest lipHeight pixels stay visible once the body is painted over it.
    const Shape body = RoundBox(centre, half, radius);
    c.Shadow(body, {0, lipHeight + shadowBlur * 0.5f}, shadowBlur, kShadow);
    c.Fill(Moved(body, {0, lipHeight}), lip);
    c.Fill(body, Vertical(top, centre.y - half.y, bottom, centre.y + half.y));
    // Inner highlight: a thin band along the top inside edge.
    const Shape inner =
        RoundBox({centre.x, centre.y - 2}, {half.x - 4, half.y - 4}, std::max(radius - 4, 1.f));
    // For a body with its top at y = 8, the inner box starts at 10 and is moved down to 14, which
    // leaves a band 6 px thick. The half plane cuts the band off at the centre line, so the sides
    // fade out of the highlight there.
    c.Fill(Intersect(Subtract(body, Moved(inner, {0, 4})), HalfPlaneAbove(centre.y)),
           kWhite.WithAlpha(0.45f));
}

// Panels and buttons: the corner radius plus the shadow margin is the nine-slice border.
std::vector<Sprite> Panels() {
    std::vector<Sprite> out;
    // All buttons share one geometry and one border and differ only in their three colours, so a
    // screen can swap one for another without a change of layout.
    const auto button = [&](std::string name, Color top, Color bottom, Color lip) {
        // 64 x 56 on screen: a 28 px corner and an 8 px lip.
        out.push_back(Draw(std::move(name), 128, 112,
                           [=](Canvas& c, Grid) {
                               // The body covers x 8 to 120 and y 8 to 92. A corner therefore ends
                               // 8 + 34 = 42 px from the left, inside the border of 44. Below the
                               // body are 20 px for lip and shadow, and 20 + 34 gives the bottom
                               // border of 54. Change the border with these numbers, or the
                               // corners get stretched.
                               RoundedButton(c, {64, 50}, {56, 42}, 34, top, bottom, lip, 8, 6);
                           },
                           {44, 54, 44, 44}));
    };
    button("ButtonPrimary", Color::Hex(0xFFD23F), Color::Hex(0xFFA41B), Color::Hex(0xD9781A));
    button("ButtonSecondary", Color::Hex(0x6CCBFF), Color::Hex(0x3A9EEA), Color::Hex(0x2A74C2));
    button("ButtonGreen", Color::Hex(0x7EE081), Color::Hex(0x3EBE5A), Color::Hex(0x2A8F43));
    button("ButtonGrey", Color::Hex(0xD9DCE3), Color::Hex(0xB2B7C3), Color::Hex(0x8A90A0));
    out.push_back(Draw("PanelWhite", 112, 112,
                       [](Canvas& c, Grid) {
                           // The body covers x 10 to 102 and y 6 to 98, set high to leave 14 px
                           // for the shadow below. With the radius of 28 the corners end at 38 px
                           // from the sides, 34 from the top and 42 from the bottom, each within
                           // its border.
                           const Shape body = RoundBox({56, 52}, {46, 46}, 28);
                           c.Shadow(body, {0, 4}, 8, kShadow);
                           c.Fill(body, kWhite);
                       },
                       {44, 48, 44, 40}));
    out.push_back(Draw("PanelDark", 96, 96,
                       [](Canvas& c, Grid) {
                           // There is no shadow here, so the margin is 2 px and equal on all
                           // sides: 2 + 28 = 30 fits the border of 36.
                           c.Fill(RoundBox({48, 48}, {46, 46}, 28), kInk.WithAlpha(0.72f));
                       },
                       {36, 36, 36, 36}));
    out.push_back(Draw("PanelInset", 64, 64,
                       [](Canvas& c, Grid) {
                           c.Fill(RoundBox({32, 32}, {30, 30}, 18), Color::Hex(0xEEF1F6));
                       },
                       {24, 24, 24, 24}));
    // Progress bars: full round ends, stretched in the middle.
    out.push_back(Draw("BarBack", 64, 32,
                       [](Canvas& c, Grid) {
                           // Half height and radius are both 15, which makes the ends half
                           // circles. They end at x = 1 + 15 = 16, exactly the side border, so
                           // stretching does not touch them.
                           c.Fill(RoundBox({32, 16}, {31, 15}, 15), kInk.WithAlpha(0.45f));
                       },
                       {16, 15, 16, 15}));
    out.push_back(Draw("BarFill", 64, 32,
                       [](Canvas& c, Grid) {
                           // The fill keeps 3 px from the picture edge where the back keeps 1, so
                           // a 2 px rim of the back shows around it when both are drawn at the
                           // same size. Both use the same border and must stretch alike.
                           const Shape bar = RoundBox({32, 16}, {29, 13}, 13);
                           c.Fill(bar, Vertical(Color::Hex(0xFFE065), 3, Color::Hex(0xFFA41B), 29));
                           // Intersecting with the bar keeps the shine from spilling over the
                           // round ends.
                           c.Fill(Intersect(RoundBox({32, 11}, {24, 4}, 4), bar), kWhite.WithAlpha(0.4f));
                       },
                       {16, 15, 16, 15}));
    // A ribbon banner for titles: the folded ends stay, the middle stretches.
    out.push_back(Draw("Ribbon", 160, 80,
                       [](Canvas& c, Grid) {
                           const Color dark = Color::Hex(0xB8324E);
                           // Tails and folds lie within 40 px of the left and right edges, inside
                           // the border of 48, so they keep their form while the band stretches.
                           // The right side mirrors the left: x becomes 160 - x.
                           c.Fill(Polygon({{4, 22}, {40, 22}, {40, 62}, {4, 62}, {16, 42}}), dark);
                           c.Fill(Polygon({{156, 22}, {120, 22}, {120, 62}, {156, 62}, {144, 42}}), dark);
                           c.Fill(Polygon({{28, 54}, {40, 62}, {40, 54}}), Color::Hex(0x7E1F35));
                           c.Fill(Polygon({{132, 54}, {120, 62}, {120, 54}}), Color::Hex(0x7E1F35));
                           const Shape band = RoundBox({80, 32}, {54, 22}, 6);
                           // Painted after the tails and folds so that the band's shadow falls on
                           // them.
                           c.Shadow(band, {0, 3}, 4, kShadow);
                           c.Fill(band, Vertical(Color::Hex(0xFF7A92), 10, kRed, 54));
                       },
                       {48, 26, 48, 26}));
    return out;
}

// Has the signature of a painter, so Icons passes it on directly.
void Coin(Canvas& c, Grid g) {
    const Vec m = g.P(50, 50);
    c.Shadow(Circle(m, g.L(46)), g.P(0, 2), g.L(2), kShadow);
    c.Fill(Circle(m, g.L(46)), kGoldDark);
    // The face has radius 38 over a disc of 46, which leaves a rim of 8 units. The gradient runs
    // from 50 - 38 = 12 to 50 + 38 = 88, exactly the height of the face.
    c.Fill(Circle(m, g.L(38)), Vertical(kGoldLight, g.L(12), kGold, g.L(88)));
    // The embossed star: a light edge above, the mark itself a shade deeper than the face.
    c.Fill(Star(g.P(50, 48), g.L(20), g.L(9), 5), kGoldLight);
    // This star covers the lighter one except for the edges that show because it sits 2 units
    // lower.
    c.Fill(Star(g.P(50, 50), g.L(20), g.L(9), 5), Color::Hex(0xF0AE22));
    // The triangle keeps the ring only where x + y is below 60, so the shine is an arc at the
    // upper left.
    c.Fill(Intersect(Ring(m, g.L(42), g.L(2)), Polygon({g.P(0, 0), g.P(60, 0), g.P(0, 60)})),
           kWhite.WithAlpha(0.5f));
}

std::vector<Sprite> Icons() {
    std::vector<Sprite> out;
    // Icons are square, so the 100-unit grid covers the whole picture, and they get no border of
    // their own because they are not stretched.
    const auto icon = [&](std::string name, int size, std::function<void(Canvas&, Grid)> draw) {
        out.push_back(Draw(std::move(name), size, size, draw));
    };
    icon("Coin", 96, Coin);
    icon("Gem", 96, [](Canvas& c, Grid g) {
        // The full outline casts the shadow and gives the base colour. The facets are then painted
        // on top and share its corner points, so moving a corner means changing it in each polygon
        // that uses it.
        const Shape gem = Polygon({g.P(18, 38), g.P(34, 16), g.P(66, 16), g.P(82, 38), g.P(50, 86)});
        c.Shadow(gem, g.P(0, 3), g.L(2.5f), kShadow);
        c.Fill(gem, Color::Hex(0x3BA7F0));
        c.Fill(Polygon({g.P(18, 38), g.P(34, 16), g.P(66, 16), g.P(82, 38)}), Color::Hex(0x8FD8FF));
        c.Fill(Polygon({g.P(34, 38), g.P(66, 38), g.P(50, 86)}), Color::Hex(0x5EC2FA));
        c.Fill(Polygon({g.P(36, 20), g.P(48, 20), g.P(40, 34), g.P(28, 34)}), kWhite.WithAlpha(0.7f));
    });
    icon("Lock", 96, [](Canvas& c, Grid g) {
        // The upper half of the ring continues in two legs at x = 50 - 17 and 50 + 17. The legs
        // run to y = 50 while the body starts at 40, so their ends disappear behind it; the body
        // must be filled after the shackle.
        const Shape shackle =
            Union({Intersect(Ring(g.P(50, 40), g.L(17), g.L(5)), HalfPlaneAbove(g.L(40))),
                   Segment(g.P(33, 40), g.P(33, 50), g.L(5)), Segment(g.P(67, 40), g.P(67, 50), g.L(5))});
        const Shape body = RoundBox(g.P(50, 64), g.P(30, 24), g.L(8));
        // The shadow is cast from the union. Separate shadows would add up and look darker where
        // the parts overlap.
        c.Shadow(Union({shackle, body}), g.P(0, 3), g.L(2.5f), kShadow);
        c.Fill(shackle, Color::Hex(0xB7BDCB));
        c.Fill(body, Vertical(kGoldLight, g.L(40), kGold, g.L(88)));
        c.Fill(Union({Circle(g.P(50, 60), g.L(7)), Segment(g.P(50, 60), g.P(50, 74), g.L(3.5f))}), kGoldDark);
    });
    icon("Settings", 96, [](Canvas& c, Grid g) { Glyph(c, g, Gear(g)); });
    icon("SoundOn", 96, [](Canvas& c, Grid g) { Glyph(c, g, Union({Speaker(g), SoundWaves(g)})); });
    icon("SoundOff", 96, [](Canvas& c, Grid g) {
        Glyph(c, g, CrossedOut(g, Union({Speaker(g), SoundWaves(g)})));
    });
    icon("MusicOn", 96, [](Canvas& c, Grid g) { Glyph(c, g, Note(g)); });
    icon("MusicOff", 96, [](Canvas& c, Grid g) { Glyph(c, g, CrossedOut(g, Note(g))); });
    // Shared by the on and off icons so both show the same phone. The screen is cut 6 units from
    // the top and 10 from the bottom, and the bars at 24 and 12 are mirrored at 76 and 88.
    const auto phone = [](Grid g) {
        return Union(
            {Subtract(RoundBox(g.P(50, 50), g.P(17, 30), g.L(6)), RoundBox(g.P(50, 48), g.P(11, 22), g.L(2))),
             Segment(g.P(24, 38), g.P(24, 62), g.L(3.5f)), Segment(g.P(12, 42), g.P(12, 58), g.L(3.5f)),
             Segment(g.P(76, 38), g.P(76, 62), g.L(3.5f)), Segment(g.P(88, 42), g.P(88, 58), g.L(3.5f))});
    };
    icon("VibrationOn", 96, [=](Canvas& c, Grid g) { Glyph(c, g, phone(g)); });
    icon("VibrationOff", 96, [=](Canvas& c, Grid g) { Glyph(c, g, CrossedOut(g, phone(g))); });
    icon("Home", 96, [](Canvas& c, Grid g) {
        const Shape roof = Grow(Polygon({g.P(50, 16), g.P(86, 48), g.P(14, 48)}), g.L(3));
        const Shape body = RoundBox(g.P(50, 64), g.P(26, 22), g.L(4));
        // The door reaches y = 88 and the body ends at 86, so the cut goes through the lower edge
        // and the door is open at the bottom.
        Glyph(c, g, Subtract(Union({roof, body}), RoundBox(g.P(50, 76), g.P(8, 12), g.L(3))));
    });
    icon("Back", 96, [](Canvas& c, Grid g) {
        Glyph(c, g,
              Union({Segment(g.P(36, 50), g.P(80, 50), g.L(8)),
                     Grow(Polygon({g.P(18, 50), g.P(46, 24), g.P(46, 76)}), g.L(4))}));
    });
    icon("Close", 96, [](Canvas& c, Grid g) {
        Glyph(c, g,
              Union({Segment(g.P(26, 26), g.P(74, 74), g.L(9)), Segment(g.P(74, 26), g.P(26, 74), g.L(9))}));
    });
    icon("Check", 96, [](Canvas& c, Grid g) {
        Glyph(c, g,
              Union({Segment(g.P(20, 52), g.P(42, 74), g.L(9)), Segment(g.P(42, 74), g.P(80, 28), g.L(9))}));
    });
    icon("Play", 96, [](Canvas& c, Grid g) {
        Glyph(c, g, Grow(Polygon({g.P(34, 22), g.P(78, 50), g.P(34, 78)}), g.L(5)));
    });
    icon("ArrowLeft", 64, [](Canvas& c, Grid g) {
        Glyph(c, g,
              Union({Segment(g.P(62, 20), g.P(34, 50), g.L(9)), Segment(g.P(34, 50), g.P(62, 80), g.L(9))}));
    });
    // Mirror image of ArrowLeft about x = 50: 62 becomes 38 and 34 becomes 66. Change both
    // together to keep them a pair.
    icon("ArrowRight", 64, [](Canvas& c, Grid g) {
        Glyph(c, g,
              Union({Segment(g.P(38, 20), g.P(66, 50), g.L(9)), Segment(g.P(66, 50), g.P(38, 80), g.L(9))}));
    });
    icon("TriangleDown", 48, [](Canvas& c, Grid g) {
        Glyph(c, g, Grow(Polygon({g.P(22, 32), g.P(78, 32), g.P(50, 72)}), g.L(5)));
    });
    icon("Plus", 64, [](Canvas& c, Grid g) {
        Glyph(
            c, g,
            Union({Segment(g.P(50, 20), g.P(50, 80), g.L(10)), Segment(g.P(20, 50), g.P(80, 50), g.L(10))}));
    });
    icon("Crown", 96, [](Canvas& c, Grid g) {
        const Shape crown = Grow(Polygon({g.P(16, 76), g.P(12, 32), g.P(33, 50), g.P(50, 20), g.P(67, 50),
                                          g.P(88, 32), g.P(84, 76)}),
                                 g.L(2));
        c.Shadow(crown, g.P(0, 3), g.L(2.5f), kShadow);
        c.Fill(crown, kGoldDark);
        // Growing by a negative amount shrinks the shape, so a rim of the dark gold stays visible
        // around the lighter face.
        c.Fill(Grow(crown, -g.L(4)), Vertical(kGoldLight, g.L(20), kGold, g.L(76)));
        c.Fill(RoundBox(g.P(50, 70), g.P(30, 5), g.L(2)), kGoldDark);
        // The middle jewel sits higher because the middle spike does: each centre is 2 units above
        // its spike's corner point, 18 over 20 and 30 over 32. The exact float comparison works
        // because x comes from the same literal.
        for (float x : {12.f, 50.f, 88.f}) c.Fill(Circle(g.P(x, x == 50.f ? 18.f : 30.f), g.L(6)), kRed);
    });
    icon("Trophy", 96, [](Canvas& c, Grid g) {
        // A box on top and the lower part of a circle form the cup. Both are 48 units wide, and
        // the circle ends at 36 + 24 = 60, where the gradient below also ends.
        const Shape cup = Union({RoundBox(g.P(50, 26), g.P(24, 12), g.L(2)),
                                 Intersect(Circle(g.P(50, 36), g.L(24)), HalfPlaneBelow(g.L(30)))});
        // The handle rings are centred near the cup's sides at x = 26 and 74. The box from 28 to
        // 72 removes the halves that would lie inside the cup.
        const Shape handles =
            Subtract(Union({Ring(g.P(26, 34), g.L(11), g.L(4)), Ring(g.P(74, 34), g.L(11), g.L(4))}),
                     RoundBox(g.P(50, 36), g.P(22, 30), 0));
        const Shape foot =
            Union({Segment(g.P(50, 58), g.P(50, 74), g.L(6)), RoundBox(g.P(50, 82), g.P(20, 7), g.L(3))});
        const Shape all = Union({cup, handles, foot});
        c.Shadow(all, g.P(0, 3), g.L(2.5f), kShadow);
        c.Fill(all, kGoldDark);
        // Only the cup gets the light gradient; handles and foot keep the dark gold from the fill
        // before.
        c.Fill(Grow(cup, -g.L(3)), Vertical(kGoldLight, g.L(14), kGold, g.L(60)));
        c.Fill(Star(g.P(50, 36), g.L(10), g.L(4.5f), 5), kGoldDark);
    });
    icon("Gift", 96, [](Canvas& c, Grid g) {
        const Color yellow = Color::Hex(0xFFD23F);
        const Shape box = RoundBox(g.P(50, 64), g.P(32, 24), g.L(4));
        const Shape lid = RoundBox(g.P(50, 38), g.P(38, 10), g.L(4));
        const Shape bow = Union({Ring(g.P(38, 20), g.L(9), g.L(4)), Ring(g.P(62, 20), g.L(9), g.L(4))});
        c.Shadow(Union({box, lid, bow}), g.P(0, 3), g.L(2.5f), kShadow);
        c.Fill(box, Color::Hex(0xD93A5B));
        // The lid reaches down to y = 48 and the box begins at 40, so the lid has to be painted
        // second to overlap it. Ribbon and bow follow on top of both.
        c.Fill(lid, kRed);
        c.Fill(RoundBox(g.P(50, 60), g.P(7, 32), g.L(2)), yellow);
        c.Fill(bow, yellow);
    });
    icon("Video", 96, [](Canvas& c, Grid g) {
        const Shape body = RoundBox(g.P(40, 50), g.P(28, 21), g.L(7));
        const Shape lens = Grow(Polygon({g.P(66, 50), g.P(88, 34), g.P(88, 66)}), g.L(3));
        Glyph(c, g,
              Union({Subtract(body, Grow(Polygon({g.P(33, 39), g.P(50, 50), g.P(33, 61)}), g.L(2))), lens}));
    });
    icon("Star", 96, [](Canvas& c, Grid g) {
        const Shape star = Grow(Star(g.P(50, 53), g.L(44), g.L(21), 5), g.L(3));
        c.Shadow(star, g.P(0, 3), g.L(2.5f), kShadow);
        c.Fill(star, kGoldDark);
        c.Fill(Grow(star, -g.L(5)), Vertical(kGoldLight, g.L(10), kGold, g.L(90)));
    });
    icon("StarEmpty", 96, [](Canvas& c, Grid g) {
        // Same outline as Star, so a filled star placed over an empty one covers it without a
        // shift.
        const Shape star = Grow(Star(g.P(50, 53), g.L(44), g.L(21), 5), g.L(3));
        c.Fill(star, kInk.WithAlpha(0.35f));
        // Both fills are translucent and this one lies on the first. The inside ends up at about 1
        // - 0.65 x 0.75 = 0.51 opacity, against 0.35 at the rim.
        c.Fill(Grow(star, -g.L(5)), kInk.WithAlpha(0.25f));
    });
    icon("Badge", 64, [](Canvas& c, Grid g) {
        const Shape disc = Circle(g.P(50, 50), g.L(44));
        c.Shadow(disc, g.P(0, 3), g.L(3), kShadow);
        c.Fill(disc, Color::Hex(0xE23B3B));
        c.Fill(Circle(g.P(50, 50), g.L(36)), Vertical(Color::Hex(0xFF6B6B), g.L(14), kRed, g.L(86)));
    });
    icon("Medal", 96, [](Canvas& c, Grid g) {
        c.Fill(Polygon({g.P(30, 4), g.P(46, 4), g.P(58, 44), g.P(42, 44)}), kSky);
        c.Fill(Polygon({g.P(70, 4), g.P(54, 4), g.P(42, 44), g.P(58, 44)}), kRed);
        // The two crossing ribbon strips end at y = 44 and the disc starts at 34, so painting the
        // disc later hides their ends.
        const Shape disc = Circle(g.P(50, 64), g.L(30));
        c.Shadow(disc, g.P(0, 3), g.L(2.5f), kShadow);
        c.Fill(disc, kGoldDark);
        c.Fill(Circle(g.P(50, 64), g.L(24)), Vertical(kGoldLight, g.L(40), kGold, g.L(88)));
        c.Fill(Star(g.P(50, 65), g.L(13), g.L(6), 5), Color::Hex(0xF0AE22));
    });
    // Round pictures that the screens tint: a soft dot, a filled circle and the experience ring.
    icon("Dot", 32, [](Canvas& c, Grid g) { c.Fill(Circle(g.P(50, 50), g.L(46)), kWhite); });
    icon("Circle", 128, [](Canvas& c, Grid g) { c.Fill(Circle(g.P(50, 50), g.L(49)), kWhite); });
    icon("ExpRing", 256, [](Canvas& c, Grid g) { c.Fill(Ring(g.P(50, 50), g.L(45), g.L(4)), kWhite); });
    // Same radius as ExpRing with a larger width value, so the back shows as a thin edge around
    // the ring on top.
    icon("ExpRingBack", 256,
         [](Canvas& c, Grid g) { c.Fill(Ring(g.P(50, 50), g.L(45), g.L(5)), kInk.WithAlpha(0.4f)); });
    return out;
}

// The capsule machine: glass dome, body with its slot, the turning knob and capsule halves.
std::vector<Sprite> CapsuleMachine() {
    std::vector<Sprite> out;
    out.push_back(Draw("CapsuleDome", 256, 256, [](Canvas& c, Grid g) {
        const Vec m = g.P(50, 50);
        c.Fill(Circle(m, g.L(48)), Color::Hex(0xCDEBFF, 0.45f));
        c.Fill(Ring(m, g.L(47), g.L(1.5f)), Color::Hex(0x8FC9EE, 0.9f));
        c.Fill(Intersect(Ring(m, g.L(38), g.L(3)), Polygon({g.P(0, 0), g.P(58, 0), g.P(0, 58)})),
               kWhite.WithAlpha(0.7f));
        c.Fill(Circle(g.P(30, 26), g.L(4)), kWhite.WithAlpha(0.8f));
    }));
    out.push_back(Draw("CapsuleBody", 256, 224, [](Canvas& c, Grid g) {
        // Grid units follow the shorter side (224 px); x is centred on the wider picture.
        const float cx = 128;
        // The polygon is given 8 px smaller on each side because Grow adds them again: y 8 to 204
        // becomes 0 to 212, which is also the range of the gradient.
        const Shape body = Grow(Polygon({{cx - 100, 8}, {cx + 100, 8}, {cx + 112, 204}, {cx - 112, 204}}), 8);
        c.Shadow(body, {0, 6}, 8, kShadow);
        c.Fill(body, Vertical(Color::Hex(0xFF6F61), 0, Color::Hex(0xE0463B), 212));
        c.Fill(RoundBox({cx, 196}, {118, 16}, 10), Color::Hex(0xB8342C));
        c.Fill(RoundBox({cx, 14}, {106, 8}, 6), kWhite.WithAlpha(0.35f));
        // The slot the capsule drops out of.
        c.Fill(RoundBox({cx, 150}, {40, 22}, 14), Color::Hex(0x5A1A16));
        // The opening covers y 142 to 170 within the frame's 128 to 172. The frame is thus 14 px
        // thick above and 2 px below, which makes the slot look deep.
        c.Fill(RoundBox({cx, 156}, {34, 14}, 10), Color::Hex(0x2B0C0A));
        (void)g;
    }));
    out.push_back(Draw("CapsuleKnob", 128, 128, [](Canvas& c, Grid g) {
        const Vec m = g.P(50, 50);
        c.Shadow(Circle(m, g.L(44)), g.P(0, 3), g.L(3), kShadow);
        c.Fill(Circle(m, g.L(44)), kGoldDark);
        c.Fill(Circle(m, g.L(38)), Vertical(kGoldLight, g.L(12), kGold, g.L(88)));
        c.Fill(RoundBox(m, g.P(34, 9), g.L(8)), Color::Hex(0xE39A1C));
        c.Fill(RoundBox({m.x, m.y - g.L(2)}, g.P(32, 6), g.L(6)), kWhite.WithAlpha(0.45f));
    }));
    // Builds either half from the same code. With the seam at 62 for the top and 2 for the bottom,
    // each half disc of radius 60 fills y 2 to 62, so the two meet along their flat sides.
    const auto half = [&](std::string name, bool top, Color colour) {
        out.push_back(Draw(std::move(name), 128, 64, [=](Canvas& c, Grid) {
            // The picture is 128 x 64: a half disc of radius 60, flat side at the seam.
            const float seam = top ? 62.f : 2.f;
            const Shape shell =
                Intersect(Circle({64, seam}, 60), top ? HalfPlaneAbove(seam) : HalfPlaneBelow(seam));
            c.Fill(shell, colour);
            // Darkens the 8 px next to the seam: y 54 to 62 on the top half, 2 to 10 on the bottom
            // one.
            c.Fill(Intersect(shell, top ? HalfPlaneBelow(seam - 8) : HalfPlaneAbove(seam + 8)),
                   Color::Hex(0x000000, 0.15f));
            if (top)
                c.Fill(Intersect(Ring({64, seam}, 44, 5), Polygon({{0, 0}, {64, 0}, {0, 64}})),
                       kWhite.WithAlpha(0.55f));
        }));
    };
    half("CapsuleTop", true, Color::Hex(0xFF7AA8));
    half("CapsuleBottom", false, Color::Hex(0xF4F6FA));
    half("CapsuleTopWhite", true, kWhite);  // tinted by the screen
    return out;
}

std::vector<uint8_t> Bytes(std::string_view text) {
    // The braces pick the iterator-range constructor, since the iterators cannot be turned into
    // uint8_t elements.
    return {text.begin(), text.end()};
}

}  // namespace

// The order of the lists does not matter, as PackAtlas sorts. Names must be unique across all
// three, because the JSON index is keyed by name and a second entry would replace the first.
std::vector<Sprite> BuildSprites() {
    std::vector<Sprite> all = Panels();
    for (auto&& list : {Icons(), CapsuleMachine()}) all.insert(all.end(), list.begin(), list.end());
    return all;
}

// A name may repeat one from the atlas, since these sprites become separate files under Textures/.
std::vector<Sprite> BuildTextures() {
    // The hole's trail dot, larger than the atlas one so it stays round when scaled in the world.
    std::vector<Sprite> out;
    out.push_back(
        Draw("Dot", 64, 64, [](Canvas& c, Grid g) { c.Fill(Circle(g.P(50, 50), g.L(47)), kWhite); }));
    return out;
}

// Shelf packing: sprites are placed left to right in rows, and a row is as high as its tallest
// sprite. A sprite may be at most 1020 px wide, which is 1024 less the padding on both sides.
Atlas PackAtlas(const std::vector<Sprite>& sprites) {
    constexpr int kWidth = 1024, kPad = 2;
    // Holds pointers into the caller's list, so sorting moves no pixel data. They are used only
    // within this call.
    std::vector<const Sprite*> order;
    for (const Sprite& s : sprites) order.push_back(&s);
    // Tallest first, so a row wastes little height on its later sprites. std::sort does not keep
    // the order of equal elements; the name decides between equal heights and makes the layout the
    // same on every run.
    std::sort(order.begin(), order.end(), [](const Sprite* a, const Sprite* b) {
        return a->height != b->height ? a->height > b->height : a->name < b->name;
    });
    Atlas atlas;
    atlas.width = kWidth;
    int x = kPad, y = kPad, shelf = 0;
    for (const Sprite* s : order) {
        // Example: three sprites 256 px wide move x from 2 to 776. A fourth would need 776 + 256 +
        // 2 = 1034, so it starts a new row at x = 2 and, with a shelf of 256, y = 2 + 256 + 2 =
        // 260.
        if (x + s->width + kPad > kWidth) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        // Rects are added in the order of the sorted pointers, so rects[i] belongs to order[i].
        // The copy loop below relies on this.
        atlas.rects.push_back({s->name, x, y, s->width, s->height, s->border, s->pivotX, s->pivotY});
        x += s->width + kPad;
        shelf = std::max(shelf, s->height);
    }
    // Round the height up to a power of two for older GPUs.
    int height = 1;
    while (height < y + shelf + kPad) height *= 2;
    // A needed height of 862, for example, gives 1024.
    atlas.height = height;
    // Zero bytes make everything outside the sprites transparent, including the padding that keeps
    // neighbours apart when the atlas is filtered.
    atlas.rgba.assign(static_cast<size_t>(kWidth) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 0; i < order.size(); ++i) {
        const Sprite& s = *order[i];
        const AtlasRect& r = atlas.rects[i];
        // Rows are copied one at a time because a sprite row has s.width pixels and an atlas row
        // 1024. Each sprite's rgba must hold width x height x 4 bytes.
        for (int row = 0; row < s.height; ++row)
            std::copy_n(
                &s.rgba[static_cast<size_t>(row) * static_cast<size_t>(s.width) * 4],
                static_cast<size_t>(s.width) * 4,
                &atlas.rgba[(static_cast<size_t>(r.y + row) * kWidth + static_cast<size_t>(r.x)) * 4]);
    }
    // Must come after the copy, because it breaks the match between rects and order. It gives the
    // JSON index its alphabetical order.
    std::sort(atlas.rects.begin(), atlas.rects.end(),
              [](const AtlasRect& a, const AtlasRect& b) { return a.name < b.name; });
    return atlas;
}

std::string AtlasIndexJson(const Atlas& atlas) {
    // ordered_json keeps the order of insertion, so the index follows the sorted rects. Starting
    // from object() writes an empty atlas as {} and not as null.
    nlohmann::ordered_json sprites = nlohmann::ordered_json::object();
    for (const AtlasRect& r : atlas.rects)
        sprites[r.name] = {{"x", r.x},
                           {"y", r.y},
                           {"w", r.w},
                           {"h", r.h},
                           {"border", {r.border.l, r.border.b, r.border.r, r.border.t}},
                           {"pivot", {r.pivotX, r.pivotY}}};
    // The image name has to match the path that BuildFiles gives the atlas picture.
    const nlohmann::ordered_json doc = {{"image", "GulpanAtlas.png"}, {"width", atlas.width},
                                        {"height", atlas.height},     {"origin", "top-left"},
                                        {"alpha", "straight"},        {"scale", 2},
                                        {"sprites", sprites}};
    return doc.dump(1) + "\n";
}

// Expects the map id in the first column and the fog and background colours in the tenth and
// eleventh. The first bad row ends the read with false, and maps then still holds the rows before
// it.
bool ReadMapColours(const std::string& scenesCsv, std::vector<MapColours>& maps, std::string& error) {
    std::ifstream in(scenesCsv);
    if (!in) {
        error = "cannot read " + scenesCsv;
        return false;
    }
    maps.clear();
    std::string line;
    for (int row = 1; std::getline(in, line); ++row) {
        // A file with Windows line ends can leave a carriage return here, which would make a
        // colour in the last column seven characters long and fail the check.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first two rows are headings. Blank lines are skipped but still counted, so the row
        // number in an error matches the line in the file.
        if (row <= 2 || line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        // A plain split at commas with no support for quotes: a comma inside a cell would shift
        // the columns after it.
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        const auto hex = [](const std::string& text, uint32_t& out) {
            // With exactly six hex digits guaranteed, std::stoul below can neither throw nor
            // exceed 0xFFFFFF.
            if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return false;
            out = static_cast<uint32_t>(std::stoul(text, nullptr, 16));
            return true;
        };
        MapColours map;
        const std::string& id = cells.empty() ? line : cells[0];
        // At most six digits means at most 999999, so std::stoi below always fits an int.
        const bool idOk =
            !id.empty() && id.size() <= 6 && id.find_first_not_of("0123456789") == std::string::npos;
        // The size test has to stay first: it stops the evaluation before cells[9] and cells[10]
        // are read from a short row.
        if (cells.size() < 11 || !idOk || !hex(cells[9], map.fog) || !hex(cells[10], map.background)) {
            error = scenesCsv + " row " + std::to_string(row) + ": needs a map id and two RRGGBB colours";
            return false;
        }
        map.id = std::stoi(id);
        maps.push_back(map);
    }
    return true;
}

Sprite LoadingBackground(const MapColours& map) {
    const Color sky = Color::Hex(map.fog), deep = Color::Hex(map.background);
    return Draw("bg-" + std::to_string(map.id), 720, 1280, [&](Canvas& c, Grid) {
        // The rectangle runs from -40 to 760 and -60 to 1340, past the 720 x 1280 picture, so no
        // edge of it shows.
        c.Fill(RoundBox({360, 640}, {400, 700}, 0), Vertical(deep, 0, sky, 1280));
        // Soft clouds high up, a two-row skyline of rounded blocks below.
        std::vector<Shape> clouds;
        for (const auto& [x, y, r] : {std::array<float, 3>{140, 260, 60},
                                      {230, 240, 80},
                                      {320, 270, 50},
                                      {520, 420, 70},
                                      {610, 400, 50},
                                      {440, 430, 45}})
            clouds.push_back(Circle({x, y}, r));
        // The circles overlap, so they are filled as one union; filled one by one, the translucent
        // white would be brighter in the overlaps.
        c.Fill(Union(std::move(clouds)), kWhite.WithAlpha(0.55f));
        const Color far = deep.Mix(sky, 0.35f), near = deep.Mix(kInk, 0.25f);
        // Each row is one shape, so the blocks do not darken where they touch.
        std::vector<Shape> farRow, nearRow;
        for (int i = 0; i < 9; ++i) {
            // The remainder gives uneven heights without random numbers, so every run draws the
            // same skyline. For i = 0 to 4 it is 0, 2, 4, 1, 3, which makes h 320, 410, 500, 365
            // and 455.
            const float x = 40.f + static_cast<float>(i) * 80.f,
                        h = 320.f + static_cast<float>((i * 37) % 5) * 45.f;
            // Centring at 1240 - h / 2 puts the foot of every block at y = 1240, whatever its
            // height.
            farRow.push_back(RoundBox({x, 1240 - h / 2}, {34, h / 2}, 12));
        }
        for (int i = 0; i < 7; ++i) {
            const float x = 60.f + static_cast<float>(i) * 100.f,
                        h = 220.f + static_cast<float>((i * 53) % 4) * 50.f;
            nearRow.push_back(RoundBox({x, 1240 - h / 2}, {44, h / 2}, 14));
        }
        c.Fill(Union(std::move(farRow)), far.WithAlpha(0.6f));
        c.Fill(Union(std::move(nearRow)), near);
        // The ground starts at y = 1200 in the opaque near colour. It covers the rounded lower
        // corners of both rows, which end at 1240.
        c.Fill(RoundBox({360, 1260}, {420, 60}, 0), near);
    });
}

// Builds everything in memory with paths relative to the resources folder. Without maps, only the
// loading backgrounds are left out.
std::vector<OutputFile> BuildFiles(const std::vector<MapColours>& maps) {
    const Atlas atlas = PackAtlas(BuildSprites());
    std::vector<OutputFile> files;
    files.push_back({"Atlas/GulpanAtlas.png", host::Png::Encode(atlas.width, atlas.height, atlas.rgba)});
    files.push_back({"Atlas/GulpanAtlasSprites.json", Bytes(AtlasIndexJson(atlas))});
    for (const Sprite& s : BuildTextures())
        files.push_back({"Textures/" + s.name + ".png", host::Png::Encode(s.width, s.height, s.rgba)});
    for (const MapColours& map : maps) {
        // The name contains the map id, so two maps with the same id would give the same path and
        // the later file would replace the earlier one.
        const Sprite s = LoadingBackground(map);
        files.push_back(
            {"Textures/LoadingBg/" + s.name + ".png", host::Png::Encode(s.width, s.height, s.rgba)});
    }
    return files;
}

// Stops at the first failure and sets error; files written before it stay on disk.
bool WriteFiles(const std::vector<OutputFile>& files, const std::string& resourcesDir, std::string& error) {
    namespace fs = std::filesystem;
    for (const OutputFile& f : files) {
        const fs::path target = fs::path(resourcesDir) / f.path;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        // Checks the error code because create_directories also returns false when the folder
        // already exists.
        if (ec) {
            error = "cannot create " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
        // Tested before the write, so empty data never replaces a good file from an earlier run.
        if (f.bytes.empty()) {
            error = "nothing to write for " + f.path;
            return false;
        }
        // A view of the bytes without a copy, valid while files is unchanged.
        const std::string_view content(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
        if (!host::AtomicFile::Write(target, content, &error)) return false;
    }
    return true;
}

}  // namespace gulpan_pictures
