// The city's kinds: street props and people (1xxx, 2xxx), big props and vehicles (3xxx),
// buildings from corner shops to landmarks (3011 to 6006). Each builder designs to its
// row's size; the fit then makes the bounds exact.
#include <cmath>

#include "tools/models/ModelCatalog.h"
#include "tools/models/ModelKit.h"

namespace gulpan_models {

namespace {

using namespace kit;

// ---- 1xxx: small props and people -------------------------------------------------------

void Cone(Mesh& m, const Size& s, Rng&) {
    // s.r is half the width of the base and s.h the full height. Parts are placed as fractions of
    // these two, standing on y = 0, so one set of numbers serves a row of any size.
    const float r = s.r, h = s.h;
    m.Box({-r, 0, -r}, {r, 0.07f * h, r}, 0x2E2E2E);
    const Rgb orange = 0xF57C1F, white = kWhite;
    // The three sections are chained by height and radius: 0.07 + 0.3 = 0.37, 0.37 + 0.22 = 0.59
    // and 0.59 + 0.41 = 1, with 0.55r and 0.4r repeated where they meet. Changing one section
    // means changing its neighbour too, or a step or gap opens.
    m.Frustum({0, 0.07f * h, 0}, 0.75f * r, 0.55f * r, 0.3f * h, 8, orange);
    m.Frustum({0, 0.37f * h, 0}, 0.55f * r, 0.4f * r, 0.22f * h, 8, white);
    m.Frustum({0, 0.59f * h, 0}, 0.4f * r, 0.08f * r, 0.41f * h, 8, orange);
}

void Hydrant(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb red = 0xD32F2F;
    m.Cylinder({0, 0, 0}, r, 0.1f * h, 8, red.Scaled(0.8f));
    m.Cylinder({0, 0.1f * h, 0}, 0.62f * r, 0.62f * h, 8, red);
    m.Cylinder({0, 0.68f * h, 0}, 0.75f * r, 0.07f * h, 8, red.Scaled(0.8f));
    m.Dome({0, 0.75f * h, 0}, {0.6f * r, 0.2f * h, 0.6f * r}, 8, 2, red);
    // The cap starts at 0.94h, slightly under the dome's top at 0.75h + 0.2h = 0.95h, so no gap
    // shows between them. It ends at exactly h.
    m.Cylinder({0, 0.94f * h, 0}, 0.15f * r, 0.06f * h, 6, kGold);
    for (int side = -1; side <= 1; side += 2) {
        // Turning by +90 and -90 lays the same upright cylinder along +z and then -z. Each outlet
        // starts on the hydrant's axis, where the body hides its inner end, and reaches 1.2r, so
        // the model is deeper in z than its base of radius r.
        m.Push({0, 0.5f * h, 0}, 0, 90 * float(side), 0);
        m.Cylinder({0, 0, 0}, 0.22f * r, 1.2f * r, 6, kGold);
        m.Pop();
    }
}

void Bin(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb body = 0x3F8F5A;
    m.Frustum({0, 0, 0}, 0.85f * r, r, 0.85f * h, 10, body);
    // The body widens upwards, from 0.85r at the ground to r at 0.85h, and is about 0.96r wide at
    // the band's upper edge of 0.63h. A band of 0.97r therefore just clears it; a smaller factor
    // would let the body swallow the band's top.
    m.Cylinder({0, 0.55f * h, 0}, 1.0f * r * 0.97f, 0.08f * h, 10, body.Scaled(0.7f));
    m.Frustum({0, 0.85f * h, 0}, 1.0f * r, 0.7f * r, 0.12f * h, 10, kDarkMetal);
    m.Cylinder({0, 0.97f * h, 0}, 0.15f * r, 0.03f * h, 6, kDarkMetal);
}

void Mailbox(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb green = 0x2E7D4F;
    m.Box({-0.6f * r, 0, -0.6f * r}, {0.6f * r, 0.3f * h, 0.6f * r}, kDarkMetal);
    m.Box({-r, 0.3f * h, -r}, {r, 0.8f * h, r}, green);
    m.Push({0, 0.8f * h, 0}, 0, 90, 0);
    // The outer Push lays the cylinder along z, which leaves its local z pointing up or down.
    // Scaling that axis by 0.2h / r turns the radius r into a height of 0.2h, so the rounded lid
    // ends at 0.8h + 0.2h = h. Its lower half is hidden inside the body.
    m.Push({0, 0, 0}, 0, 0, 0, {1, 1, 0.2f * h / r});
    m.Cylinder({0, -r, 0}, r, 2 * r, 12, green.Scaled(1.1f));
    m.Pop();
    m.Pop();
    m.Box({-0.5f * r, 0.68f * h, r}, {0.5f * r, 0.72f * h, r + 0.02f}, 0x1B1B1B);
    m.Box({-0.3f * r, 0.45f * h, r}, {0.3f * r, 0.55f * h, r + 0.02f}, kYellow);
}

// Draws shirt, legs, skin and hair in that order and leaves the shape to Person. All draws advance
// one generator, so adding or moving one changes the values that later draws get. The extra bool
// does not fit the signature the catalog's builders share, which is why Man and Woman wrap this
// function.
void Walker(Mesh& m, const Size& s, Rng& rng, bool skirt) {
    PersonLook p;
    p.height = s.h;
    p.shirt = Shirt(rng);
    p.legs = skirt ? Bright(rng) : rng.Pick(std::vector<Rgb>{0x33415C, 0x4E342E, 0x37474F, 0x5D6D7E});
    p.skin = Skin(rng);
    p.hair = Hair(rng);
    p.skirt = skirt;
    Person(m, p);
}

void Man(Mesh& m, const Size& s, Rng& rng) {
    Walker(m, s, rng, false);
}
void Woman(Mesh& m, const Size& s, Rng& rng) {
    Walker(m, s, rng, true);
    // Long hair at the back.
    m.Box({-0.08f * s.h, 0.72f * s.h, -0.1f * s.h}, {0.08f * s.h, 0.92f * s.h, -0.05f * s.h}, Hair(rng));
}

void Jogger(Mesh& m, const Size& s, Rng& rng) {
    PersonLook p;
    p.height = s.h;
    p.shirt = rng.Pick(std::vector<Rgb>{0xFF5722, 0x00E5FF, 0xC6FF00});
    p.legs = 0x263238;
    p.skin = Skin(rng);
    p.hair = Hair(rng);
    p.swing = 38;
    Person(m, p);
    // The band is placed by s.h, which is also the figure's height here. If p.height were made
    // smaller to leave room for something on top, as Police does, this 0.86 would have to be
    // scaled with it.
    m.Torus({0, 0.86f * s.h, 0}, 0.085f * s.h, 0.015f * s.h, 8, 4, kWhite);
}

void Police(Mesh& m, const Size& s, Rng& rng) {
    PersonLook p;
    // The figure is made a little shorter than the row so that the cap can finish the height: it
    // starts at 0.9h and is 0.1h tall, ending at h. The parts added after Person are fractions of
    // the full s.h, not of p.height.
    p.height = s.h * 0.97f;
    p.shirt = 0x1E5AA8;
    p.legs = 0x172A4A;
    p.skin = Skin(rng);
    p.hair = 0x1A1A1A;
    p.swing = 15;
    Person(m, p);
    const float h = s.h;
    m.Cylinder({0, 0.9f * h, 0}, 0.1f * h, 0.1f * h, 8, 0x172A4A);
    m.Box({-0.1f * h, 0.9f * h, 0.03f * h}, {0.1f * h, 0.92f * h, 0.16f * h}, 0x111111);
    m.Box({-0.02f * h, 0.68f * h, 0.1f * h}, {0.03f * h, 0.72f * h, 0.115f * h}, kGold);
}

void Child(Mesh& m, const Size& s, Rng& rng) {
    PersonLook p;
    p.height = s.h;
    p.shirt = Shirt(rng);
    p.legs = 0x3F51B5;
    p.skin = Skin(rng);
    p.hair = Hair(rng);
    p.headScale = 1.35f;
    Person(m, p);
    const float h = s.h;
    // The bag lies at negative z because figures face +z, as the badge on Police shows. Its colour
    // is the last draw, taken after those for the figure.
    m.Box({-0.1f * h, 0.45f * h, -0.22f * h}, {0.1f * h, 0.72f * h, -0.1f * h},
          rng.Pick(std::vector<Rgb>{0xFFC107, 0xE91E63, 0x03A9F4}));
}

void FlowerPot(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    m.Frustum({0, 0, 0}, 0.7f * r, r, 0.45f * h, 8, 0xC0643C);
    // The soil disc runs from 0.4h to 0.46h and so stands 0.01h above the pot's rim at 0.45h. At
    // 0.9r it stays inside the pot, which is about 0.97r wide where the disc begins.
    m.Cylinder({0, 0.4f * h, 0}, 0.9f * r, 0.06f * h, 8, 0x5A3A22);
    m.Ico({0, 0.68f * h, 0}, {0.8f * r, 0.3f * h, 0.8f * r}, kLeaf, 0.15f, rng.Next());
    const Rgb flower = rng.Pick(std::vector<Rgb>{0xE91E63, 0xFFEB3B, 0xFF7043, 0xBA68C8});
    for (int i = 0; i < 3; ++i) {
        // 2.1 radians is close to a third of a turn, so the angles 0, 2.1 and 4.2 spread three
        // flowers almost evenly. A different flower count needs a different step.
        const float a = 2.1f * float(i);
        m.Bead({0.45f * r * std::sin(a), 0.9f * h, 0.45f * r * std::cos(a)}, 0.14f * r, flower);
    }
}

void Bollard(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Cylinder({0, 0, 0}, r, 0.05f * h, 8, kDarkMetal);
    m.Cylinder({0, 0.05f * h, 0}, 0.7f * r, 0.8f * h, 8, 0x555B63);
    // The band is 0.02r wider than the post. With equal radii the two surfaces would coincide and
    // flicker against each other when drawn.
    m.Cylinder({0, 0.62f * h, 0}, 0.72f * r, 0.1f * h, 8, kYellow);
    m.Dome({0, 0.85f * h, 0}, {0.7f * r, 0.15f * h, 0.7f * r}, 8, 2, 0x555B63);
}

// ---- 2xxx: street furniture --------------------------------------------------------------

void Bench(Mesh& m, const Size& s, Rng&) {
    // The row gives no length, so it is derived from r: with r = 0.5 the bench is 2.1 long in z.
    // The backrest stands at -x, so the seat faces +x.
    const float r = s.r, h = s.h, l = 4.2f * r;
    for (int end = -1; end <= 1; end += 2) {
        // The 0.08 and 0.06 are fixed lengths that do not grow with the row. With l = 2.1 a leg is
        // centred at 0.97 and spans 0.91 to 1.03, just inside the bench's end at 1.05.
        const float z = float(end) * (l / 2 - 0.08f);
        m.Box({-r, 0, z - 0.06f}, {r * 0.8f, 0.45f * h, z + 0.06f}, kDarkMetal);
        m.Box({-r, 0.45f * h, z - 0.06f}, {-0.75f * r, h, z + 0.06f}, kDarkMetal);
    }
    for (int i = 0; i < 3; ++i) {
        // Slats are 0.45r wide at a step of 0.55r, which leaves gaps of 0.1r. The last one runs
        // from 0.4r to 0.85r, slightly past the legs' front edge at 0.8r.
        const float x0 = -0.7f * r + float(i) * 0.55f * r;
        m.Box({x0, 0.45f * h, -l / 2}, {x0 + 0.45f * r, 0.51f * h, l / 2}, kWood);
    }
    for (int i = 0; i < 2; ++i) {
        const float y0 = 0.62f * h + float(i) * 0.2f * h;
        m.Box({-0.95f * r, y0, -l / 2}, {-0.8f * r, y0 + 0.12f * h, l / 2}, kWood);
    }
}

void LampPost(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb pole = 0x37474F;
    m.Cylinder({0, 0, 0}, r, 0.06f * h, 8, kStone);
    m.Frustum({0, 0.06f * h, 0}, 0.3f * r, 0.2f * r, 0.25f * h, 8, pole);
    m.Cylinder({0, 0.3f * h, 0}, 0.12f * r, 0.6f * h, 6, pole);
    m.Box({-0.08f * r, 0.88f * h, -1.4f * r}, {0.08f * r, 0.91f * h, 1.4f * r}, pole);
    for (int end = -1; end <= 1; end += 2) {
        // The heads hang at 1.3r and their lids are 0.4r in radius, so the lamp reaches 1.7r along
        // z while its foot is only r. Lamp and lid meet at 0.82h + 0.07h = 0.89h.
        const float z = float(end) * 1.3f * r;
        m.Frustum({0, 0.82f * h, z}, 0.2f * r, 0.38f * r, 0.07f * h, 6, kLamp);
        m.Frustum({0, 0.89f * h, z}, 0.4f * r, 0.1f * r, 0.06f * h, 6, pole);
    }
    m.Sphere({0, 0.97f * h, 0}, 0.12f * r, pole);
}

void SmallTree(Mesh& m, const Size& s, Rng& rng) {
    m.Cylinder({0, 0, 0}, 0.45f * s.r, 0.05f, 8, 0x6D4C33);
    // Tree takes the height before the radius, the reverse of the r, h order used in most locals
    // here. Swapped arguments would still compile, since both are floats.
    Tree(m, s.h, s.r, rng);
}

void TrafficLight(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb pole = 0x3A3F45;
    m.Cylinder({0, 0, 0}, r, 0.04f * h, 8, kStone);
    m.Cylinder({0, 0.04f * h, 0}, 0.15f * r, 0.7f * h, 6, pole);
    m.Box({-0.45f * r, 0.7f * h, -0.35f * r}, {0.45f * r, h, 0.35f * r}, 0x222428);
    const Rgb lights[3] = {0xE53935, 0xFFB300, 0x43A047};
    for (int i = 0; i < 3; ++i) {
        // Counts down from the top, matching the colour order in `lights`: red at 0.94h, amber at
        // 0.85h and green at 0.76h, all inside the housing that spans 0.7h to h.
        const float y = 0.94f * h - float(i) * 0.09f * h;
        m.Push({0, y, 0.35f * r}, 0, 90, 0);
        m.Cylinder({0, 0, 0}, 0.28f * r, 0.08f * r, 8, lights[i]);
        m.Pop();
        m.Box({-0.32f * r, y + 0.03f * h, 0.35f * r}, {0.32f * r, y + 0.04f * h, 0.7f * r}, 0x222428);
    }
    m.Box({-0.3f * r, 0.45f * h, -0.45f * r}, {0.3f * r, 0.58f * h, -0.15f * r}, 0x222428);
}

void Sign(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    m.Cylinder({0, 0, 0}, r, 0.03f * h, 8, kStone);
    m.Cylinder({0, 0.03f * h, 0}, 0.1f * r, 0.75f * h, 6, kMetal);
    const bool round = rng.Unit() < 0.5f;
    // Inside this Push the local y axis points out of the sign's face and local z runs vertically.
    // The boxes below therefore give width in x, thickness in y and height in z. The plate starts
    // at 0.12r, just in front of the pole's radius of 0.1r.
    m.Push({0, 0.78f * h, 0.12f * r}, 0, 90, 0);
    if (round) {
        m.Cylinder({0, 0, 0}, 0.9f * r, 0.08f * r, 12, 0xD32F2F);
        // The white disc starts 0.02r further out than the red one and is equally thick, so it
        // ends 0.02r in front. Being smaller, it leaves a red rim of 0.2r.
        m.Cylinder({0, 0.02f * r, 0}, 0.7f * r, 0.08f * r, 12, kWhite);
    } else {
        m.Box({-0.9f * r, 0, -0.4f * h * 0.5f}, {0.9f * r, 0.08f * r, 0.4f * h * 0.5f}, 0x1565C0);
        m.Box({-0.6f * r, 0.02f * r, -0.03f * h}, {0.6f * r, 0.1f * r, 0.03f * h}, kWhite);
    }
    m.Pop();
}

void Bush(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    // The middle lump reaches from 0 to h, and the next one also tops out at 0.55h + 0.45h = h.
    // Each lump takes its own rng.Next(), so they do not share one random value.
    m.Ico({0, 0.5f * h, 0}, {r * 0.9f, 0.5f * h, r * 1.1f}, kLeafDark, 0.1f, rng.Next());
    m.Ico({0.3f * r, 0.55f * h, 0.35f * r}, {0.6f * r, 0.45f * h, 0.6f * r}, kLeaf, 0.12f, rng.Next());
    m.Ico({-0.3f * r, 0.45f * h, -0.4f * r}, {0.6f * r, 0.42f * h, 0.6f * r}, kLeaf.Scaled(1.1f), 0.12f,
          rng.Next());
}

void PhoneBooth(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb red = 0xC62828;
    m.Box({-r, 0, -r}, {r, 0.05f * h, r}, red.Scaled(0.7f));
    m.Box({-0.92f * r, 0.05f * h, -0.92f * r}, {0.92f * r, 0.88f * h, 0.92f * r}, red);
    // Two crossed boxes glaze all four sides. This one sticks out of the body, from 0.92r to
    // 0.95r, at the front and back, and the next does so left and right. Both stop at 0.75r
    // across, which leaves the red corner posts showing.
    m.Box({-0.75f * r, 0.25f * h, -0.95f * r}, {0.75f * r, 0.8f * h, 0.95f * r}, 0xBFD9EA);
    m.Box({-0.95f * r, 0.25f * h, -0.75f * r}, {0.95f * r, 0.8f * h, 0.75f * r}, 0xBFD9EA);
    m.Box({-r, 0.88f * h, -r}, {r, 0.94f * h, r}, red.Scaled(0.8f));
    m.Box({-0.8f * r, 0.94f * h, -0.8f * r}, {0.8f * r, h, 0.8f * r}, red);
    m.Box({-0.6f * r, 0.84f * h, 0.93f * r}, {0.6f * r, 0.87f * h, 0.97f * r}, kWhite);
}

void Vending(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h, d = 1.1f * r;
    const Rgb body = rng.Pick(std::vector<Rgb>{0xD32F2F, 0x1976D2, 0xF4F4F0});
    m.Box({-r, 0, -d}, {r, h, d}, body);
    m.Box({-0.85f * r, 0.4f * h, d}, {0.35f * r, 0.92f * h, d + 0.03f}, 0xCFE8F5);
    const Rgb cans[4] = {0xE53935, 0x43A047, 0xFB8C00, 0x1E88E5};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // The grid must stay within the pane. The last column ends at -0.75r + 0.84r + 0.16r =
            // 0.25r against the pane's 0.35r, and the top row at 0.48h + 0.3h + 0.1h = 0.88h
            // against 0.92h. The colour index row + col shifts each row by one, so equal colours
            // do not stack.
            const float x = -0.75f * r + float(col) * 0.28f * r, y = 0.48f * h + float(row) * 0.15f * h;
            m.Box({x, y, d + 0.03f}, {x + 0.16f * r, y + 0.1f * h, d + 0.06f}, cans[(row + col) % 4]);
        }
    }
    m.Box({0.5f * r, 0.55f * h, d}, {0.8f * r, 0.75f * h, d + 0.04f}, kDarkMetal);
    m.Box({-0.7f * r, 0.1f * h, d}, {0.3f * r, 0.22f * h, d + 0.04f}, 0x1B1B1B);
}

void Kiosk(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h, d = 1.2f * r;
    const Rgb green = 0x2E7D4F;
    m.Box({-0.9f * r, 0, -0.9f * d}, {0.9f * r, 0.8f * h, 0.9f * d}, green);
    m.Box({-0.8f * r, 0.35f * h, 0.9f * d}, {0.8f * r, 0.7f * h, 0.9f * d + 0.03f}, 0xCFE8F5);
    const Rgb mags[5] = {0xE53935, 0xFDD835, 0x1E88E5, 0xF06292, 0x43A047};
    for (int i = 0; i < 5; ++i) {
        // Five covers of 0.26r at a step of 0.32r run from -0.8r to 0.74r, within the 0.9r wall.
        // Their count must match `mags`, which is indexed directly.
        const float x = -0.8f * r + float(i) * 0.32f * r;
        m.Box({x, 0.12f * h, 0.9f * d}, {x + 0.26f * r, 0.3f * h, 0.9f * d + 0.08f}, mags[i]);
    }
    m.TaperBox({-r, 0.8f * h, -d}, {r, h, d}, 0.7f, 0.8f, green.Scaled(0.75f));
    m.Box({-0.7f * r, 0.8f * h, d - 0.01f}, {0.7f * r, 0.9f * h, d + 0.02f}, kYellow);
}

void Bicycle(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    // Wheel radius follows the height and overall length follows the width. Setting each wheel
    // centre at l / 2 - wr makes the tyres end at l / 2, so l is the true length over the wheels.
    // The row needs l greater than 4 * wr, or the wheels overlap.
    const float wr = 0.32f * h, l = 3.3f * r;
    const Rgb frame = Bright(rng);
    WheelX(m, {0, wr, l / 2 - wr}, wr, 0.08f, kTyre, kMetal);
    WheelX(m, {0, wr, -l / 2 + wr}, wr, 0.08f, kTyre, kMetal);
    m.Box({-0.04f, wr, -l / 2 + wr}, {0.04f, wr + 0.06f, l / 2 - wr}, frame);
    m.Push({0, wr, -0.1f * l}, 0, 20, 0);
    m.Box({-0.04f, 0, -0.03f}, {0.04f, 0.42f * h, 0.03f}, frame);
    m.Pop();
    m.Push({0, wr, l / 2 - wr}, 0, -20, 0);
    m.Box({-0.04f, 0, -0.03f}, {0.04f, h - wr - 0.02f, 0.03f}, frame);
    m.Pop();
    m.Box({-0.1f, 0.8f * h, -0.3f * l}, {0.1f, 0.86f * h, -0.12f * l}, 0x212121);
    m.Box({-r, h - 0.05f, l / 2 - wr - 0.32f * h * 0.36f - 0.05f},
          {r, h, l / 2 - wr - 0.32f * h * 0.36f + 0.05f}, kDarkMetal);
}

void FlowerBed(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    m.Cylinder({0, 0, 0}, r, 0.5f * h, 12, kStone);
    m.Cylinder({0, 0.5f * h, 0}, 0.85f * r, 0.03f, 12, 0x5A3A22);
    const Rgb flowers[4] = {0xE91E63, 0xFFEB3B, 0xFF7043, 0xF4F4F0};
    for (int i = 0; i < 9; ++i) {
        // Flower 0 gets distance 0, so it fills the middle and its angle has no effect; it also
        // skips the second draw. The others land between 0.25r and 0.65r from the centre. With a
        // half width of 0.18r they reach 0.83r at most, inside the soil's 0.85r.
        const float a = rng.Range(0, 6.283f), d = (i == 0) ? 0 : rng.Range(0.25f, 0.65f) * r;
        m.Ellipsoid({d * std::sin(a), 0.72f * h, d * std::cos(a)}, {0.18f * r, 0.26f * h, 0.18f * r}, 6, 3,
                    (i % 3 == 0) ? kLeaf : flowers[i % 4]);
    }
}

void ParasolTable(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    const Rgb canopy = rng.Pick(std::vector<Rgb>{0xE53935, 0x1E88E5, 0x43A047});
    m.Cylinder({0, 0, 0}, 0.35f * r, 0.03f, 8, kDarkMetal);
    m.Cylinder({0, 0, 0}, 0.05f * r, 0.82f * h, 6, kMetal);
    m.Cylinder({0, 0.3f * h, 0}, 0.5f * r, 0.03f * h, 10, kWhite);
    m.Frustum({0, 0.78f * h, 0}, r, 0.05f * r, 0.2f * h, 8, canopy, &kWhite);
    for (int side = -1; side <= 1; side += 2) {
        // A stool spans 0.55r to 0.85r, which clears the table's edge at 0.5r and stays under the
        // canopy of radius r. A wider table needs the stools moved out.
        const float x = float(side) * 0.7f * r;
        m.Box({x - 0.15f * r, 0.18f * h, -0.15f * r}, {x + 0.15f * r, 0.21f * h, 0.15f * r}, kWood);
        m.Box({x - 0.13f * r, 0, -0.13f * r}, {x + 0.13f * r, 0.18f * h, 0.13f * r}, kDarkMetal);
    }
}

void Motorbike(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h, l = 4.5f * r;
    const Rgb paint = Bright(rng);
    const float wr = 0.24f * h;
    // As with the bicycle, centring the wheels at l / 2 - wr from the middle makes the tyres end
    // exactly at the machine's length.
    WheelX(m, {0, wr, l / 2 - wr}, wr, 0.16f);
    WheelX(m, {0, wr, -l / 2 + wr}, wr, 0.16f);
    m.TaperBox({-0.18f * r * 2, wr * 0.8f, -0.25f * l}, {0.18f * r * 2, 0.5f * h, 0.3f * l}, 0.8f, 0.9f,
               paint);
    m.Box({-0.12f * 2 * r, 0.5f * h, -0.3f * l}, {0.12f * 2 * r, 0.55f * h, 0.0f}, 0x212121);
    m.Box({-r, 0.72f * h, 0.3f * l}, {r, 0.76f * h, 0.34f * l}, kDarkMetal);
    m.Push({0, wr, l / 2 - wr}, 0, -25, 0);
    m.Box({-0.04f, 0, -0.04f}, {0.04f, 0.5f * h, 0.04f}, kMetal);
    m.Pop();
    // The rider, sitting.
    m.Capsule({0, 0.5f * h, -0.12f * l}, 0.16f * h * 0.7f, 0.35f * h, 8, Shirt(rng));
    // The helmet is the highest part, topping out at 0.92h + 0.09h = 1.01h. It reuses the
    // machine's paint in a darker shade, so it matches without another draw.
    m.Sphere({0, 0.92f * h, -0.08f * l}, 0.09f * h, paint.Scaled(0.8f));
    m.Box({-0.16f * r * 2, 0.45f * h, -0.15f * l}, {0.16f * r * 2, 0.52f * h, 0.1f * l}, 0x33415C);
}

void BusStop(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h, l = 3.6f * r;
    m.Box({-r, 0, -l / 2}, {r, 0.04f * h, l / 2}, kConcrete);
    m.Box({-0.95f * r, 0.04f * h, -l / 2 + 0.1f}, {-0.85f * r, 0.85f * h, l / 2 - 0.1f}, 0xBFD9EA);
    for (int end = -1; end <= 1; end += 2) {
        m.Box({-0.95f * r, 0.04f * h, float(end) * l / 2 - 0.06f},
              {-0.8f * r, 0.9f * h, float(end) * l / 2 + 0.06f}, kDarkMetal);
    }
    // With both factors at 1 the top is as large as the bottom, so this is a plain slab.
    m.TaperBox({-r, 0.88f * h, -l / 2}, {0.7f * r, 0.95f * h, l / 2}, 1, 1, 0x1565C0);
    m.Box({-0.8f * r, 0.2f * h, -0.3f * l}, {-0.45f * r, 0.25f * h, 0.3f * l}, kWood);
    m.Cylinder({0.7f * r, 0, 0.42f * l}, 0.05f * r, h, 6, kMetal);
    m.Box({0.55f * r, 0.82f * h, 0.42f * l - 0.05f}, {0.95f * r, h, 0.42f * l + 0.05f}, 0xFFB300);
}

void Billboard(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h, l = 5.0f * r;
    for (int end = -1; end <= 1; end += 2) {
        const float z = float(end) * 0.3f * l;
        m.Box({-0.15f * r, 0, z - 0.1f}, {0.15f * r, 0.5f * h, z + 0.1f}, kDarkMetal);
        m.Push({-0.15f * r, 0, z}, 0, 0, 18);
        m.Box({-0.8f * r, 0, -0.05f}, {-0.7f * r, 0.45f * h, 0.05f}, kDarkMetal);
        m.Pop();
    }
    m.Box({-r, 0, -0.3f * l - 0.2f}, {r, 0.04f * h, 0.3f * l + 0.2f}, kStone);
    m.Box({0, 0.45f * h, -l / 2}, {0.2f * r, h, l / 2}, 0x37474F);
    const Rgb ads[3] = {0xFF7043, 0x29B6F6, 0xFFEE58};
    const int first = rng.Below(3);
    for (int i = 0; i < 3; ++i) {
        // The three panels share the length left after a 0.1 margin at each end, and each starts
        // where the previous one stops. Rotating the index by `first` keeps all three colours:
        // first = 2 gives colours 2, 0 and 1.
        const float z0 = -l / 2 + 0.1f + float(i) * (l - 0.2f) / 3;
        m.Box({0.2f * r, 0.5f * h, z0}, {0.26f * r, 0.95f * h, z0 + (l - 0.2f) / 3}, ads[(first + i) % 3]);
    }
}

// ---- 3xxx: big props and vehicles --------------------------------------------------------

void BigTree(Mesh& m, const Size& s, Rng& rng) {
    Tree(m, s.h, s.r, rng, 0x4E9E45, 0x2F7436);
    // The extra lump is centred 0.5r forward with a radius of 0.5r, so it reaches r and does not
    // widen the tree's plan. Its height hangs down from the top by 1.9r, so a row needs h of at
    // least 2.35r to keep the lump above ground.
    m.Ico({0, s.h - 1.9f * s.r, 0.5f * s.r}, {0.5f * s.r, 0.45f * s.r, 0.5f * s.r}, 0x6CBF55, 0.15f,
          rng.Next());
}

void Fountain(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb water = 0x6EC6F0;
    m.Cylinder({0, 0, 0}, r, 0.22f * h, 16, kStone);
    m.Cylinder({0, 0.05f * h, 0}, 0.86f * r, 0.15f * h, 16, water);
    m.Cylinder({0, 0.2f * h, 0}, 0.16f * r, 0.35f * h, 8, kStone);
    m.Frustum({0, 0.5f * h, 0}, 0.2f * r, 0.5f * r, 0.12f * h, 12, kStone);
    // At 0.6h the bowl is about 0.45r wide, so a water disc of 0.42r fits inside it. The disc ends
    // at 0.63h, 0.01h above the rim, and that is what makes it visible.
    m.Cylinder({0, 0.6f * h, 0}, 0.42f * r, 0.03f * h, 12, water);
    m.Frustum({0, 0.62f * h, 0}, 0.12f * r, 0.04f * r, 0.38f * h, 8, 0xB3E5FC);
}

void Statue(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Box({-r, 0, -r}, {r, 0.1f * h, r}, kStone);
    m.Box({-0.7f * r, 0.1f * h, -0.7f * r}, {0.7f * r, 0.38f * h, 0.7f * r}, 0xBDB8AD);
    m.Box({-0.8f * r, 0.38f * h, -0.8f * r}, {0.8f * r, 0.42f * h, 0.8f * r}, kStone);
    // Raises everything up to the matching Pop onto the plinth's top at 0.42h. The arm's Push is
    // nested in this one, so its 0.37h means 0.79h above the ground.
    m.Push({0, 0.42f * h, 0});
    PersonLook p;
    p.height = 0.5f * h;
    p.shirt = p.legs = p.skin = p.hair = 0x5E8C7A;
    p.swing = 10;
    Person(m, p);
    m.Push({0.065f * h, 0.37f * h, 0}, 0, 0, 150);
    m.Capsule({0, 0, 0}, 0.016f * h, 0.17f * h, 6, 0x5E8C7A);
    m.Pop();
    m.Pop();
}

void Sedan(Mesh& m, const Size& s, Rng& rng) {
    CarLook c;
    // The row's r is half the car's width, and the length follows from the width: r = 1 gives a
    // car 2 wide and 4.4 long.
    c.width = 2 * s.r;
    c.length = 2.2f * c.width;
    c.height = s.h;
    c.body = Bright(rng);
    Car(m, c);
}

void Taxi(Mesh& m, const Size& s, Rng&) {
    CarLook c;
    c.width = 2 * s.r;
    c.length = 2.2f * c.width;
    // Leaves 0.07h for the roof sign. Car returns the roof's height, and the sign spans from there
    // to s.h, so the roof must stay below s.h or the sign's box turns inside out.
    c.height = s.h * 0.93f;
    c.body = 0xFBC02D;
    const float roof = Car(m, c);
    m.Box({-0.25f * c.width, roof, -0.08f * c.length}, {0.25f * c.width, s.h, 0.04f * c.length}, kWhite);
    // A single box passes through the whole body and sticks out 0.01 on both sides, which gives
    // matching side stripes without a loop.
    m.Box({-c.width / 2 - 0.01f, 0.3f * s.h, -0.3f * c.length},
          {c.width / 2 + 0.01f, 0.36f * s.h, 0.3f * c.length}, 0x212121);
}

void PoliceCar(Mesh& m, const Size& s, Rng&) {
    CarLook c;
    c.width = 2 * s.r;
    c.length = 2.25f * c.width;
    c.height = s.h * 0.85f;
    c.body = kWhite;
    const float roof = Car(m, c);
    // Fractions here are of c.height, not s.h, so the side panel keeps its place on the car if the
    // share left for the lights is changed.
    m.Box({-c.width / 2 - 0.01f, 0.2f * c.height, -0.2f * c.length},
          {c.width / 2 + 0.01f, 0.45f * c.height, 0.2f * c.length}, 0x1A3A7A);
    // The light bar is split at x = 0 into a red and a blue half that share one face. Both rise
    // from the returned roof height to s.h, using the height held back by the 0.85 above.
    m.Box({-0.3f * c.width, roof, -0.06f * c.length}, {0, s.h, 0.04f * c.length}, 0xE53935);
    m.Box({0, roof, -0.06f * c.length}, {0.3f * c.width, s.h, 0.04f * c.length}, 0x1E63D6);
}

void Bus(Mesh& m, const Size& s, Rng& rng) {
    const float w = 2 * s.r, h = s.h, l = 2.4f * w, hw = w / 2;
    const Rgb paint = rng.Pick(std::vector<Rgb>{0xE53935, 0x43A047, 0xFB8C00});
    const float wr = 0.15f * h;
    for (int sx = -1; sx <= 1; sx += 2) {
        for (int sz = -1; sz <= 1; sz += 2) {
            // The two loops give the four corners. A wheel is centred 0.38w from the middle and is
            // 0.2w wide, so its outer side at 0.48w stays just within the body's 0.5w.
            WheelX(m, {float(sx) * (hw - 0.12f * w), wr, float(sz) * 0.33f * l}, wr, 0.2f * w);
        }
    }
    m.Box({-hw, 0.1f * h, -l / 2}, {hw, 0.92f * h, l / 2}, paint);
    // One box through the body makes the window bands on both sides, standing out 0.02 from each.
    // The strip stops at 0.42l in front and 0.46l behind, leaving painted corners.
    m.Box({-hw - 0.02f, 0.52f * h, -0.46f * l}, {hw + 0.02f, 0.82f * h, 0.42f * l}, kDarkGlass);
    m.Box({-hw * 0.9f, 0.4f * h, l / 2}, {hw * 0.9f, 0.85f * h, l / 2 + 0.04f}, kDarkGlass);
    m.Box({-hw, 0.92f * h, -l / 2}, {hw, 0.96f * h, l / 2}, kWhite);
    m.Box({-hw * 0.6f, 0.96f * h, -0.3f * l}, {hw * 0.6f, h, 0.1f * l}, kMetal);
    m.Box({-hw * 0.9f, 0.86f * h, l / 2}, {hw * 0.9f, 0.9f * h, l / 2 + 0.04f}, 0xFFB300);
    for (int sx = -1; sx <= 1; sx += 2) {
        m.Box({float(sx) * hw * 0.7f - 0.1f, 0.18f * h, l / 2},
              {float(sx) * hw * 0.7f + 0.1f, 0.24f * h, l / 2 + 0.05f}, kLamp);
    }
}

void Playground(Mesh& m, const Size& s, Rng&) {
    // Here l is half the length, unlike in Bench or BusStop: the ground plate runs from -l to l,
    // or 4.8r in all. The slide takes the negative z half; the swings and the sandbox take the
    // positive one.
    const float r = s.r, h = s.h, l = 2.4f * r;
    m.Box({-r, 0, -l}, {r, 0.03f, l}, 0xE8C98A);
    // Slide: a tower with a ladder and a chute towards +z.
    m.Box({-0.5f * r, 0, -0.9f * l}, {0.1f * r, 0.5f * h, -0.4f * l}, 0xE53935);
    m.Box({-0.55f * r, 0.5f * h, -0.95f * l}, {0.15f * r, 0.55f * h, -0.35f * l}, 0xFDD835);
    m.TaperBox({-0.6f * r, 0.55f * h, -0.95f * l}, {0.2f * r, 0.75f * h, -0.35f * l}, 0.1f, 0.1f, 0x1E88E5);
    m.Push({-0.2f * r, 0.5f * h, -0.35f * l}, 0, 55, 0);
    m.Box({-0.2f * r, -0.03f, 0}, {0.2f * r, 0.02f, 0.85f * h}, 0xFDD835);
    m.Pop();
    // Swings.
    const Rgb frame = 0x1E88E5;
    for (int side = -1; side <= 1; side += 2) {
        // Gives z = 0 for side -1 and 0.9l for side 1, which are the two ends of the crossbar
        // below. Changing one without the other leaves the bar unsupported.
        const float z = float(side) * 0.9f * l * 0.5f + 0.45f * l;
        m.Push({0.6f * r, 0, z}, 0, 0, 12);
        m.Box({-0.05f, 0, -0.05f}, {0.05f, 0.9f * h, 0.05f}, frame);
        m.Pop();
        m.Push({0.6f * r, 0, z}, 0, 0, -12);
        m.Box({-0.05f, 0, -0.05f}, {0.05f, 0.9f * h, 0.05f}, frame);
        m.Pop();
    }
    m.Box({0.55f * r, 0.86f * h, 0.0f}, {0.65f * r, 0.92f * h, 0.9f * l}, 0xE53935);
    for (int i = 0; i < 2; ++i) {
        // The seats hang at 0.25l and 0.65l, both between the frames at 0 and 0.9l. The ropes end
        // at 0.86h, the underside of the crossbar, and start at 0.25h, the top of the seat.
        const float z = 0.25f * l + float(i) * 0.4f * l;
        m.Box({0.59f * r, 0.25f * h, z - 0.15f}, {0.61f * r, 0.86f * h, z - 0.13f}, kMetal);
        m.Box({0.59f * r, 0.25f * h, z + 0.13f}, {0.61f * r, 0.86f * h, z + 0.15f}, kMetal);
        m.Box({0.45f * r, 0.22f * h, z - 0.17f}, {0.75f * r, 0.25f * h, z + 0.17f}, 0xFDD835);
    }
    // Sandbox.
    Parapet(m, {-0.9f * r, 0, 0.3f * l}, {0.1f * r, 0.1f * h, 0.9f * l}, 0.1f, kWood);
    // The sand is filled to 0.06h, below the 0.1h rim, so the wooden edge stays visible above it.
    m.Box({-0.8f * r, 0, 0.4f * l}, {0.0f, 0.06f * h, 0.8f * l}, 0xF3DFA2);
}

void WaterTowerProp(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the x side and i / 2 the z side, so 0 to 3 visit the four corners once each:
        // (-,-), (+,-), (-,+), (+,+).
        const float x = (i % 2 ? 1.0f : -1.0f) * 0.55f * r, z = (i / 2 ? 1.0f : -1.0f) * 0.55f * r;
        m.Box({x - 0.07f * r, 0, z - 0.07f * r}, {x + 0.07f * r, 0.6f * h, z + 0.07f * r}, kDarkMetal);
    }
    m.Box({-0.6f * r, 0.3f * h, -0.6f * r}, {0.6f * r, 0.33f * h, 0.6f * r}, kDarkMetal);
    m.Cylinder({0, 0.6f * h, 0}, r, 0.28f * h, 12, 0x90A4AE);
    m.Cylinder({0, 0.72f * h, 0}, r * 1.01f, 0.04f * h, 12, 0x607D8B);
    m.Frustum({0, 0.88f * h, 0}, r, 0.1f * r, 0.12f * h, 12, 0x607D8B);
}

// ---- Buildings -----------------------------------------------------------------------------

struct Plot {
    float hw, hd, h;  // half width (x), half depth (z), height
};

// Turns a row's size into half extents around the origin. `depth` is the ratio of depth to width:
// r = 4 with 1.25 gives hw = 4 and hd = 5, a plot 8 wide and 10 deep.
Plot PlotOf(const Size& s, float depth) {
    return {s.r, s.r * depth, s.h};
}

void ConvenienceStore(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.25f);
    const Rgb wall = kWhite, stripe = rng.Pick(std::vector<Rgb>{0x43A047, 0xFB8C00, 0x1E88E5});
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.82f * p.h, p.hd}, wall);
    m.Box({-p.hw * 0.9f, 0.05f * p.h, p.hd}, {p.hw * 0.9f, 0.6f * p.h, p.hd + 0.05f}, 0x9ED0EE);
    // This stripe and the next are full boxes slightly larger than the walls, so each shows on all
    // four sides. They share the edge at 0.74h.
    m.Box({-p.hw - 0.05f, 0.64f * p.h, -p.hd - 0.05f}, {p.hw + 0.05f, 0.74f * p.h, p.hd + 0.05f}, stripe);
    m.Box({-p.hw - 0.05f, 0.74f * p.h, -p.hd - 0.05f}, {p.hw + 0.05f, 0.78f * p.h, p.hd + 0.05f}, 0xF57C00);
    Parapet(m, {-p.hw, 0.82f * p.h, -p.hd}, {p.hw, 0.9f * p.h, p.hd}, 0.15f, kConcrete);
    m.Box({-0.5f * p.hw, 0.82f * p.h, -0.6f * p.hd}, {0.1f * p.hw, p.h, -0.1f * p.hd}, kMetal);
    // The door is set at the outer face of the shop window, hd + 0.05. Placed at hd, it would
    // start behind the pane.
    Door(m, {0, 0, p.hd + 0.05f}, 0.35f * p.hw, 0.5f * p.h, 0x5D7C93);
}

void Cafe(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.3f);
    const Rgb wall = Pastel(rng), trim = Trim(wall);
    const float body = 0.82f * p.h;
    // The front wall stops at 0.8hd to leave the rest of the plot as a terrace. The value body / 2
    // is the height of one floor, so the walls are split into two.
    Storeys(m, {-p.hw, 0, -p.hd}, {p.hw, body, 0.8f * p.hd}, wall, Windows(wall), body / 2, 0.25f);
    Parapet(m, {-p.hw, body, -p.hd}, {p.hw, 0.9f * p.h, 0.8f * p.hd}, 0.15f, trim);
    // Striped awning over the terrace.
    const Rgb a = rng.Pick(std::vector<Rgb>{0xE53935, 0x2E7D32, 0x1565C0});
    const int stripes = 7;
    for (int i = 0; i < stripes; ++i) {
        // Neighbouring stripes use the same formula for their shared edge, so no gap appears
        // between them. An odd count makes both outer stripes take colour `a`.
        const float x0 = -p.hw + 2 * p.hw * float(i) / float(stripes),
                    x1 = -p.hw + 2 * p.hw * float(i + 1) / float(stripes);
        m.Push({0, 0.42f * p.h, 0.8f * p.hd}, 0, 70, 0);
        m.Box({x0, 0, 0}, {x1, 0.04f, 0.2f * p.hd * 1.05f}, (i % 2) ? kWhite : a);
        m.Pop();
    }
    for (int side = -1; side <= 1; side += 2) {
        const float x = float(side) * 0.5f * p.hw;
        // The tables stand at 0.92hd, in the terrace strip between the wall at 0.8hd and the
        // plot's edge. The leg's top at 0.2h is where the table top starts.
        m.Cylinder({x, 0, 0.92f * p.hd}, 0.05f, 0.2f * p.h, 6, kDarkMetal);
        m.Cylinder({x, 0.2f * p.h, 0.92f * p.hd}, 0.22f * p.hw * 0.5f, 0.02f * p.h, 8, kWhite);
    }
    Door(m, {0, 0, 0.8f * p.hd}, 0.3f * p.hw, 0.3f * p.h);
    m.Box({-0.3f * p.hw, body, -0.7f * p.hd}, {0.2f * p.hw, p.h, -0.2f * p.hd}, trim);
}

void Bungalow(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.4f);
    const Rgb wall = Pastel(rng), roof = rng.Pick(std::vector<Rgb>{0xB5523B, 0x8D4F3A, 0x5C6E91});
    const float wallH = 0.5f * p.h;
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.04f, p.hd}, 0x8BC34A);
    // The front wall's z, shared by windows, door and side fences. Everything from here to hd is
    // the front yard, so moving this one value resizes house and yard together.
    const float zf = 0.2f * p.hd;
    m.Box({-0.9f * p.hw, 0, -0.95f * p.hd}, {0.9f * p.hw, wallH, zf}, wall);
    m.Box({-0.92f * p.hw, 0.18f * p.h, zf - 0.01f}, {-0.45f * p.hw, 0.38f * p.h, zf + 0.05f}, Windows(wall));
    m.Box({0.45f * p.hw, 0.18f * p.h, zf - 0.01f}, {0.92f * p.hw, 0.38f * p.h, zf + 0.05f}, Windows(wall));
    Door(m, {0, 0, zf}, 0.35f * p.hw, 0.38f * p.h);
    m.Push({0, 0, 0}, 90);
    m.Gable({-0.6f * p.hd - 0.4f * p.hd - 0.1f, wallH, -p.hw}, {zf + 0.2f, p.h * 0.92f, p.hw}, roof);
    m.Pop();
    m.Box({0.4f * p.hw, 0.7f * p.h, -0.6f * p.hd}, {0.6f * p.hw, p.h, -0.4f * p.hd}, 0x8D6E63);
    // Yard fence.
    const Rgb fence = kWhite;
    // The front fence is built in two pieces that leave an opening from -0.2hw to 0.2hw, in line
    // with the door at x = 0.
    m.Box({-p.hw, 0, p.hd - 0.08f}, {-0.2f * p.hw, 0.15f * p.h, p.hd}, fence);
    m.Box({0.2f * p.hw, 0, p.hd - 0.08f}, {p.hw, 0.15f * p.h, p.hd}, fence);
    m.Box({-p.hw, 0, zf}, {-p.hw + 0.08f, 0.15f * p.h, p.hd}, fence);
    m.Box({p.hw - 0.08f, 0, zf}, {p.hw, 0.15f * p.h, p.hd}, fence);
    m.Ico({-0.6f * p.hw, 0.12f * p.h, 0.6f * p.hd}, {0.25f * p.hw, 0.12f * p.h, 0.25f * p.hw}, kLeaf, 0.15f,
          rng.Next());
}

void Bakery(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.2f);
    const Rgb wall = rng.Pick(std::vector<Rgb>{0xF3E5C0, 0xF7E08A, 0xF4A68C});
    const float body = 0.65f * p.h;
    Storeys(m, {-p.hw, 0, -p.hd}, {p.hw, body, 0.85f * p.hd}, wall, Windows(wall), body / 2);
    m.Box({-p.hw * 0.85f, 0.05f * p.h, 0.85f * p.hd}, {p.hw * 0.85f, 0.28f * p.h, 0.88f * p.hd}, 0xFFE0A3);
    for (int i = 0; i < 6; ++i) {
        // Six stripes divide the full width 2hw evenly. Because the count is even, the first is
        // coloured and the last is white.
        const float x0 = -p.hw + 2 * p.hw * float(i) / 6, x1 = -p.hw + 2 * p.hw * float(i + 1) / 6;
        m.Push({0, 0.32f * p.h, 0.85f * p.hd}, 0, 65, 0);
        m.Box({x0, 0, 0}, {x1, 0.04f, 0.15f * p.hd}, (i % 2) ? kWhite : 0xC2185B);
        m.Pop();
    }
    // The roof starts on the walls at 0.65h and ends at 0.88h. The chimney that follows starts
    // inside it at 0.7h and rises to h, so it is the chimney that sets the building's height.
    m.TaperBox({-p.hw, body, -p.hd}, {p.hw, 0.88f * p.h, 0.88f * p.hd}, 0.55f, 0.7f, 0x8D4F3A);
    m.Box({0.45f * p.hw, 0.7f * p.h, -0.6f * p.hd}, {0.7f * p.hw, p.h, -0.35f * p.hd}, 0x9E9E9E);
    // A loaf as the shop sign.
    m.Ellipsoid({0, 0.55f * p.h, p.hd}, {0.35f * p.hw, 0.06f * p.h, 0.12f * p.hd}, 8, 4, 0xC98A45);
    Door(m, {0, 0, 0.85f * p.hd}, 0.3f * p.hw, 0.26f * p.h);
}

void Garage(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.05f);
    const Rgb wall = Pastel(rng);
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.85f * p.h, p.hd}, wall);
    for (int side = -1; side <= 1; side += 2) {
        // The two gates are centred at 0.47hw and are 0.38hw to each side, so each covers 0.09hw
        // to 0.85hw. That leaves a pier of 0.18hw between them.
        const float x = float(side) * 0.47f * p.hw;
        for (int k = 0; k < 5; ++k) {
            // Slats are 0.1h high at a step of 0.12h, so a strip of wall shows between them. The
            // fifth ends at 0.02h + 0.48h + 0.1h = 0.6h, well below the roof at 0.85h.
            const float y = 0.02f * p.h + float(k) * 0.12f * p.h;
            m.Box({x - 0.38f * p.hw, y, p.hd}, {x + 0.38f * p.hw, y + 0.1f * p.h, p.hd + 0.05f},
                  k % 2 ? 0xB0BEC5 : 0x90A4AE);
        }
    }
    // The factors 1 and 0.4 narrow the top in depth only, giving a roof that slopes to front and
    // back. The extra 0.01 in x keeps its ends from lying in the same plane as the side walls.
    m.TaperBox({-p.hw - 0.01f, 0.85f * p.h, -p.hd}, {p.hw + 0.01f, p.h, p.hd}, 1, 0.4f, Trim(wall));
    m.Box({-p.hw * 0.95f, 0, p.hd}, {p.hw * 0.95f, 0.01f, p.hd + 0.01f}, kConcrete);
}

void Villa(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.1f);
    const Rgb wall = Pastel(rng), trim = Trim(wall);
    const float body = 0.66f * p.h;
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.05f * p.h, p.hd}, kConcrete);
    // The walls stand on the plinth, so its 0.05h is taken off before dividing into floors: (0.66h
    // - 0.05h) / 2 = 0.305h. The upper floor then begins at 0.355h, within the balcony slab's
    // 0.33h to 0.36h.
    Storeys(m, {-0.92f * p.hw, 0.05f * p.h, -0.92f * p.hd}, {0.92f * p.hw, body, 0.75f * p.hd}, wall,
            Windows(wall), (body - 0.05f * p.h) / 2);
    // Balcony over the door.
    m.Box({-0.5f * p.hw, 0.33f * p.h, 0.75f * p.hd}, {0.5f * p.hw, 0.36f * p.h, p.hd}, trim);
    m.Box({-0.5f * p.hw, 0.36f * p.h, 0.97f * p.hd}, {0.5f * p.hw, 0.44f * p.h, p.hd}, kWhite);
    for (int side = -1; side <= 1; side += 2) {
        // The columns run from the plinth at 0.05h for 0.28h and so end at 0.33h, the underside of
        // the balcony. Height changes to either must keep that sum.
        m.Cylinder({float(side) * 0.45f * p.hw, 0.05f * p.h, 0.93f * p.hd}, 0.08f * p.hw, 0.28f * p.h, 6,
                   kWhite);
    }
    Door(m, {0, 0.05f * p.h, 0.75f * p.hd}, 0.3f * p.hw, 0.24f * p.h);
    m.TaperBox({-p.hw, body, -p.hd}, {p.hw, 0.95f * p.h, 0.85f * p.hd}, 0.35f, 0.45f, 0xB5523B);
    m.Box({-0.6f * p.hw, 0.8f * p.h, -0.5f * p.hd}, {-0.4f * p.hw, p.h, -0.3f * p.hd}, trim);
}

void RowHouses(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.9f);
    const float body = 0.72f * p.h;
    for (int i = 0; i < 3; ++i) {
        // Splits the depth 2hd into three equal houses: r = 3 gives hd = 5.7 and 3.8 per house.
        // The gables fill their whole slice and touch, while the walls are drawn in by 0.05 at
        // each end, leaving a narrow joint.
        const float z0 = -p.hd + 2 * p.hd * float(i) / 3, z1 = -p.hd + 2 * p.hd * float(i + 1) / 3;
        const Rgb wall = Pastel(rng);
        Storeys(m, {-0.9f * p.hw, 0, z0 + 0.05f}, {0.9f * p.hw, body, z1 - 0.05f}, wall, Windows(wall),
                body / 3);
        m.Gable({-p.hw, body, z0}, {p.hw, p.h, z1}, rng.Pick(std::vector<Rgb>{0xB5523B, 0x6D4C41, 0x546E7A}));
        // The doors are on the +x side, not on +z as in most buildings here, because the houses
        // are lined up along z.
        m.Box({0.9f * p.hw, 0, (z0 + z1) / 2 - 0.15f * p.hw},
              {0.95f * p.hw, 0.25f * p.h, (z0 + z1) / 2 + 0.15f * p.hw}, 0x6B4A35);
        m.Box({0.6f * p.hw, 0.78f * p.h, z0 + 0.3f}, {0.75f * p.hw, 0.95f * p.h, z0 + 0.6f}, 0x8D6E63);
    }
}

void SmallApartment(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.3f);
    const Rgb wall = Pastel(rng), trim = Trim(wall);
    const float body = 0.9f * p.h;
    Storeys(m, {-0.95f * p.hw, 0, -0.95f * p.hd}, {0.95f * p.hw, body, 0.9f * p.hd}, wall, Windows(wall),
            body / 4);
    for (int k = 1; k < 4; ++k) {
        // The divisor must match the body / 4 passed to Storeys, so that balconies meet the floor
        // lines: 0.225h, 0.45h and 0.675h. The loop starts at 1 because the ground floor has no
        // balcony.
        const float y = body * float(k) / 4;
        m.Box({-0.5f * p.hw, y, 0.9f * p.hd}, {0.5f * p.hw, y + 0.03f * p.h, p.hd}, trim);
        m.Box({-0.5f * p.hw, y, 0.98f * p.hd}, {0.5f * p.hw, y + 0.07f * p.h, p.hd}, kWhite);
    }
    Parapet(m, {-p.hw, body, -p.hd}, {p.hw, 0.95f * p.h, 0.95f * p.hd}, 0.2f, trim);
    m.Box({-0.3f * p.hw, body, -0.6f * p.hd}, {0.2f * p.hw, p.h, -0.2f * p.hd}, trim);
    Door(m, {0, 0, 0.9f * p.hd}, 0.25f * p.hw, 0.16f * p.h);
}

void Supermarket(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.5f);
    const Rgb wall = rng.Pick(std::vector<Rgb>{0xF3E5C0, 0xA6D3F0}), sign = 0xE53935;
    const float body = 0.8f * p.h;
    m.Box({-p.hw, 0, -p.hd}, {p.hw, body, p.hd * 0.85f}, wall);
    m.Box({-0.85f * p.hw, 0.03f * p.h, 0.85f * p.hd}, {0.85f * p.hw, 0.42f * p.h, 0.88f * p.hd}, 0x9ED0EE);
    m.Box({-p.hw, 0.42f * p.h, 0.85f * p.hd}, {p.hw, 0.47f * p.h, p.hd}, kWhite);
    // The sign is layered outwards: red from 0.85hd to 0.9hd, then yellow from 0.9hd to 0.92hd.
    // Each layer starts on the face of the one before, so neither is buried.
    m.Box({-0.7f * p.hw, 0.55f * p.h, 0.85f * p.hd}, {0.7f * p.hw, 0.75f * p.h, 0.9f * p.hd}, sign);
    m.Box({-0.5f * p.hw, 0.6f * p.h, 0.9f * p.hd}, {0.5f * p.hw, 0.7f * p.h, 0.92f * p.hd}, kYellow);
    Parapet(m, {-p.hw, body, -p.hd}, {p.hw, 0.86f * p.h, 0.85f * p.hd}, 0.25f, Trim(wall));
    for (int i = 0; i < 3; ++i) {
        // Roof units are 0.25hd deep at a step of 0.45hd, running from -0.7hd to 0.45hd. They rise
        // to h and so define the building's height; the single unit on the other side stops at
        // 0.92h.
        const float z = -0.7f * p.hd + float(i) * 0.45f * p.hd;
        m.Box({-0.5f * p.hw, body, z}, {-0.1f * p.hw, p.h, z + 0.25f * p.hd}, kMetal);
    }
    m.Box({0.3f * p.hw, body, -0.2f * p.hd}, {0.6f * p.hw, 0.92f * p.h, 0.3f * p.hd}, kMetal);
}

void School(Mesh& m, const Size& s, Rng&) {
    const Plot p = PlotOf(s, 1.7f);
    const Rgb wall = 0xF4C9A0, trim = Trim(wall);
    const float body = 0.62f * p.h;
    // Sports ground on the +x half, the building on the -x half.
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.02f, p.hd}, 0xC94F3D);
    // Ground, pitch and line are stacked as thin layers at 0.02, 0.04 and 0.05. These are fixed
    // heights, not fractions of h, and keep the flat surfaces from sharing a plane.
    m.Box({0.05f * p.hw, 0.02f, -0.85f * p.hd}, {0.9f * p.hw, 0.04f, 0.85f * p.hd}, 0x6DBE52);
    m.Box({0.45f * p.hw, 0.04f, -0.6f * p.hd}, {0.5f * p.hw, 0.05f, 0.6f * p.hd}, kWhite);
    Storeys(m, {-p.hw, 0, -p.hd}, {-0.1f * p.hw, body, p.hd}, wall, Windows(wall), body / 3);
    Parapet(m, {-p.hw, body, -p.hd}, {-0.1f * p.hw, 0.68f * p.h, p.hd}, 0.2f, trim);
    // Clock tower in the middle.
    m.Box({-0.8f * p.hw, body, -0.15f * p.hd}, {-0.3f * p.hw, 0.85f * p.h, 0.15f * p.hd}, wall);
    // Turns the disc's axis from y to x, so the clock lies on the tower's +x side and looks over
    // the sports ground.
    m.Push({-0.3f * p.hw, 0.78f * p.h, 0}, 0, 0, -90);
    m.Cylinder({0, 0, 0}, 0.15f * p.hw, 0.05f, 12, kWhite);
    m.Pop();
    m.TaperBox({-0.85f * p.hw, 0.85f * p.h, -0.2f * p.hd}, {-0.25f * p.hw, p.h, 0.2f * p.hd}, 0.05f, 0.05f,
               0xB5523B);
    m.Cylinder({0.95f * p.hw, 0, 0.9f * p.hd}, 0.03f * p.hw, 0.6f * p.h, 4, kMetal);
    m.Box({0.95f * p.hw, 0.48f * p.h, 0.9f * p.hd}, {0.97f * p.hw, 0.6f * p.h, 0.78f * p.hd}, kRed);
}

void Hotel(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.35f);
    const Rgb wall = rng.Pick(std::vector<Rgb>{0xC9B3E6, 0xF4A68C, 0xA6D3F0}), trim = Trim(wall);
    const float body = 0.82f * p.h;
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.2f * p.h, p.hd * 0.9f}, trim);
    // The tower starts on the base at 0.2h, and its four floors share what is left up to the roof:
    // (0.82h - 0.2h) / 4 = 0.155h each.
    Storeys(m, {-0.9f * p.hw, 0.2f * p.h, -0.9f * p.hd}, {0.9f * p.hw, body, 0.85f * p.hd}, wall,
            Windows(wall), (body - 0.2f * p.h) / 4);
    m.Box({-0.4f * p.hw, 0.13f * p.h, 0.9f * p.hd}, {0.4f * p.hw, 0.16f * p.h, p.hd}, kGold);
    m.Box({-0.25f * p.hw, 0, 0.9f * p.hd}, {0.25f * p.hw, 0.13f * p.h, 0.92f * p.hd}, 0xCFE8F5);
    Parapet(m, {-0.95f * p.hw, body, -0.95f * p.hd}, {0.95f * p.hw, 0.86f * p.h, 0.88f * p.hd}, 0.2f, trim);
    // This thin upright panel rises from the roof at 0.82h to h, well above the parapet's 0.86h,
    // and so defines the hotel's height.
    m.Box({-0.6f * p.hw, body, 0.0f}, {0.6f * p.hw, p.h, 0.05f * p.hd}, 0xC2185B);
}

void Office(Mesh& m, const Size& s, Rng&) {
    const Plot p = PlotOf(s, 1.3f);
    const Rgb wall = kConcrete, glass = 0x6F9CC8;
    const float body = 0.9f * p.h;
    Storeys(m, {-0.95f * p.hw, 0, -0.95f * p.hd}, {0.95f * p.hw, body, 0.95f * p.hd}, wall, glass, body / 4,
            0.2f);
    // The wider base wraps the lowest 0.06h of the walls, which themselves start at 0. Floor lines
    // are therefore counted from the ground, 0.225h apart, and not from the top of the base.
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.06f * p.h, p.hd}, kStone);
    Parapet(m, {-p.hw, body, -p.hd}, {p.hw, 0.94f * p.h, p.hd}, 0.25f, kMetal);
    m.Box({-0.6f * p.hw, body, -0.6f * p.hd}, {-0.1f * p.hw, p.h, -0.1f * p.hd}, kMetal);
    m.Box({0.2f * p.hw, body, 0.2f * p.hd}, {0.5f * p.hw, 0.97f * p.h, 0.6f * p.hd}, kDarkMetal);
    Door(m, {0, 0.06f * p.h, 0.97f * p.hd}, 0.3f * p.hw, 0.12f * p.h, kDarkGlass);
}

void Hospital(Mesh& m, const Size& s, Rng&) {
    const Plot p = PlotOf(s, 1.5f);
    const Rgb wall = kWhite, glass = 0x8FB8D8;
    const float body = 0.85f * p.h;
    Storeys(m, {-p.hw, 0, -p.hd}, {p.hw * 0.3f, body, p.hd}, wall, glass, body / 4);
    // The side wing begins at 0.3hw, where the main block ends, so the two share a face. It has
    // its own floor height, 0.55h / 3, which does not line up with the main block's 0.2125h.
    Storeys(m, {p.hw * 0.3f, 0, -0.4f * p.hd}, {p.hw, 0.55f * p.h, 0.4f * p.hd}, wall, glass,
            0.55f * p.h / 3);
    Parapet(m, {-p.hw, body, -p.hd}, {p.hw * 0.3f, 0.88f * p.h, p.hd}, 0.2f, 0xB0BEC5);
    // Red cross on the roof sign.
    m.Box({-0.7f * p.hw, body, -0.05f * p.hd}, {-0.1f * p.hw, p.h, 0.05f * p.hd}, kWhite);
    // Both bars of the cross are centred on x = -0.4hw and y = 0.93h; move them together. They
    // overlap in the same plane, which does not show because both are the same red.
    m.Box({-0.55f * p.hw, 0.9f * p.h, 0.05f * p.hd}, {-0.25f * p.hw, 0.96f * p.h, 0.08f * p.hd}, kRed);
    m.Box({-0.43f * p.hw, 0.87f * p.h, 0.05f * p.hd}, {-0.37f * p.hw, 0.99f * p.h, 0.08f * p.hd}, kRed);
    // Helipad on the wing.
    m.Cylinder({0.65f * p.hw, 0.55f * p.h, 0}, 0.3f * p.hw, 0.01f * p.h, 12, 0x546E7A);
    m.Box({0.55f * p.hw, 0.56f * p.h, -0.02f * p.hd}, {0.75f * p.hw, 0.565f * p.h, 0.02f * p.hd}, kWhite);
    // The canopy is centred on the door's x of -0.1hw, and its underside at 0.12h is also the
    // height given to the door.
    m.Box({-0.3f * p.hw, 0.12f * p.h, p.hd}, {0.1f * p.hw, 0.15f * p.h, p.hd + 0.1f * p.hd}, kRed);
    Door(m, {-0.1f * p.hw, 0, p.hd}, 0.3f * p.hw, 0.12f * p.h, kDarkGlass);
}

void ApartmentTower(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.2f);
    const Rgb wall = Pastel(rng), trim = Trim(wall);
    const float body = 0.9f * p.h;
    Storeys(m, {-0.92f * p.hw, 0, -0.92f * p.hd}, {0.92f * p.hw, body, 0.92f * p.hd}, wall, Windows(wall),
            body / 7);
    for (int k = 1; k < 7; ++k) {
        // The 7 here and in the loop bound must equal the floor count passed to Storeys. Slabs
        // then sit on the six lines above the ground floor, from about 0.129h up to 0.771h.
        const float y = body * float(k) / 7;
        m.Box({-0.6f * p.hw, y, 0.92f * p.hd}, {0.6f * p.hw, y + 0.015f * p.h, p.hd}, kWhite);
    }
    Parapet(m, {-p.hw, body, -p.hd}, {p.hw, 0.93f * p.h, p.hd}, 0.25f, trim);
    // The tank stands on the roof at 0.9h and is 0.1h tall, so it ends at h. Changing `body` means
    // changing that 0.1 as well.
    WaterTank(m, {0.3f * p.hw, body, -0.3f * p.hd}, 0.3f * p.hw, 0.1f * p.h);
    m.Box({-0.7f * p.hw, body, 0.1f * p.hd}, {-0.2f * p.hw, 0.96f * p.h, 0.5f * p.hd}, trim);
}

void GlassTower(Mesh& m, const Size& s, Rng&) {
    const Plot p = PlotOf(s, 1.15f);
    const Rgb glass = 0x5B8FC7, frame = 0xDDE6EE;
    const float body = 0.8f * p.h;
    Storeys(m, {-0.9f * p.hw, 0, -0.9f * p.hd}, {0.9f * p.hw, body, 0.9f * p.hd}, frame, glass, body / 9,
            0.12f);
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.08f * p.h, p.hd}, kStone);
    // A narrower block of two floors, 0.05h each, continues from 0.8h to 0.9h. The cap adds 0.02h
    // and the antenna 0.08h, which brings the total to h.
    Storeys(m, {-0.7f * p.hw, body, -0.7f * p.hd}, {0.7f * p.hw, 0.9f * p.h, 0.7f * p.hd}, frame, glass,
            0.05f * p.h, 0.12f);
    m.Box({-0.75f * p.hw, 0.9f * p.h, -0.75f * p.hd}, {0.75f * p.hw, 0.92f * p.h, 0.75f * p.hd}, frame);
    Antenna(m, {0.3f * p.hw, 0.92f * p.h, 0}, 0.08f * p.h);
}

void Mall(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.6f);
    const Rgb wall = rng.Pick(std::vector<Rgb>{0xF3E5C0, 0xF7E08A}), trim = Trim(wall);
    const float body = 0.7f * p.h;
    Storeys(m, {-p.hw, 0, -p.hd}, {p.hw, body, p.hd}, wall, 0x7FA6C9, body / 3, 0.35f);
    const Rgb signs[3] = {0xE53935, 0x1E88E5, 0x43A047};
    for (int i = 0; i < 3; ++i) {
        // The signs hang on the +x side while the door is on +z. Centres at -0.6hd, 0 and 0.6hd
        // with a half length of 0.2hd leave 0.2hd between signs.
        const float z = -0.6f * p.hd + float(i) * 0.6f * p.hd;
        m.Box({p.hw, 0.5f * p.h, z - 0.2f * p.hd}, {p.hw + 0.08f, 0.6f * p.h, z + 0.2f * p.hd}, signs[i]);
    }
    Parapet(m, {-p.hw, body, -p.hd}, {p.hw, 0.74f * p.h, p.hd}, 0.3f, trim);
    // Glass pyramid over the atrium.
    m.TaperBox({-0.5f * p.hw, body, -0.4f * p.hd}, {0.5f * p.hw, p.h, 0.4f * p.hd}, 0.05f, 0.05f, 0x9ED0EE);
    Door(m, {0, 0, p.hd}, 0.5f * p.hw, 0.2f * p.h, kDarkGlass);
}

void Stadium(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Cylinder({0, 0, 0}, r, 0.05f * h, 16, kConcrete);
    m.Cylinder({0, 0.05f * h, 0}, 0.93f * r, 0.4f * h, 16, 0xECEFF1);
    const Rgb band = 0x1E88E5;
    // Bands are 0.01r wider than the wall and use the same 16 sides. The counts must match: the
    // middle of a side at 0.94r is only about 0.92r from the axis, so a wall corner at 0.93r could
    // poke through if the sides were not aligned.
    m.Cylinder({0, 0.2f * h, 0}, 0.94f * r, 0.08f * h, 16, band);
    m.Cylinder({0, 0.34f * h, 0}, 0.94f * r, 0.05f * h, 16, 0x90A4AE);
    m.Dome({0, 0.45f * h, 0}, {0.93f * r, 0.55f * h, 0.93f * r}, 16, 4, 0xCFD8DC);
    // Covers the joint at 0.45h, where the wall ends and the dome begins, with a slightly wider
    // ring.
    m.Cylinder({0, 0.45f * h, 0}, 0.96f * r, 0.03f * h, 16, band);
}

void RoofGardenHotel(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.3f);
    const Rgb wall = 0xF3E5C0, trim = 0xB08D57;
    const float body = 0.88f * p.h;
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.12f * p.h, p.hd}, trim);
    // Ten floors fill the space between base and roof: (0.88h - 0.12h) / 10 = 0.076h each.
    Storeys(m, {-0.85f * p.hw, 0.12f * p.h, -0.85f * p.hd}, {0.85f * p.hw, body, 0.85f * p.hd}, wall,
            Windows(wall), (body - 0.12f * p.h) / 10);
    Parapet(m, {-0.88f * p.hw, body, -0.88f * p.hd}, {0.88f * p.hw, 0.9f * p.h, 0.88f * p.hd}, 0.3f, trim);
    m.Box({-0.82f * p.hw, body, -0.82f * p.hd}, {0.82f * p.hw, body + 0.005f * p.h, 0.82f * p.hd}, 0x7CB342);
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 ? 0.45f : -0.45f) * p.hw, z = (i / 2 ? 0.45f : -0.45f) * p.hd;
        m.Cylinder({x, body, z}, 0.03f * p.hw, 0.05f * p.h, 5, kTrunk);
        // The crown's z radius also uses hw, so it stays round on a plot that is deeper than wide.
        // Its centre at 0.95h and half height of 0.04h put the treetops at 0.99h, the highest
        // point of the model.
        m.Ellipsoid({x, body + 0.07f * p.h, z}, {0.2f * p.hw, 0.04f * p.h, 0.2f * p.hw}, 6, 3,
                    i % 2 ? kLeaf : kLeafDark);
    }
    m.Box({-0.25f * p.hw, 0.06f * p.h, p.hd}, {0.25f * p.hw, 0.1f * p.h, p.hd + 0.3f}, kGold);
}

void Skyscraper(Mesh& m, const Size& s, Rng& rng) {
    const Plot p = PlotOf(s, 1.1f);
    const Rgb wall = rng.Pick(std::vector<Rgb>{0xD7CCC8, 0xB0BEC5}), win = 0x4F77A3;
    float y = 0;
    // Each pair is a width factor and a share of the height. The shares add up to 0.88, and the
    // water tank takes the remaining 0.12h. Their sum must stay below 1, or the tank's height p.h
    // - y drops to zero or less.
    const float tiers[3][2] = {{1.0f, 0.45f}, {0.8f, 0.3f}, {0.6f, 0.13f}};
    for (const auto& t : tiers) {
        const float hw = p.hw * t[0], hd = p.hd * t[0], th = p.h * t[1];
        // The floor height is h / 28 for all tiers, so windows keep one scale while the tower
        // narrows. `y` is the running base: it grows by `th` after each tier so that the next one
        // stands on the last.
        Storeys(m, {-hw, y, -hd}, {hw, y + th, hd}, wall, win, p.h / 28, 0.25f);
        Parapet(m, {-hw - 0.05f, y + th, -hd - 0.05f}, {hw + 0.05f, y + th + 0.01f * p.h, hd + 0.05f}, 0.3f,
                Trim(wall));
        y += th;
    }
    WaterTank(m, {0.2f * p.hw, y, 0}, 0.22f * p.hw, p.h - y);
}

void TvTower(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Cylinder({0, 0, 0}, r, 0.06f * h, 12, kConcrete);
    m.Frustum({0, 0.06f * h, 0}, 0.5f * r, 0.35f * r, 0.06f * h, 12, 0xB0BEC5);
    for (int i = 0; i < 3; ++i) {
        // The order of the two Push calls matters. The first turns by 0, 120 or 240 degrees around
        // the tower's axis; the second then moves 0.5r out along the turned z and leans the strut
        // back towards the shaft. Each turn of the loop needs both Pops, or the transforms pile
        // up.
        m.Push({0, 0.05f * h, 0}, 120.0f * float(i), 0, 0);
        m.Push({0, 0, 0.5f * r}, 0, -12, 0);
        m.Box({-0.08f * r, 0, -0.08f * r}, {0.08f * r, 0.3f * h, 0.08f * r}, 0xECEFF1);
        m.Pop();
        m.Pop();
    }
    m.Frustum({0, 0.1f * h, 0}, 0.2f * r, 0.12f * r, 0.55f * h, 12, 0xECEFF1);
    // The lookout is three stacked pieces from 0.6h to 0.72h: widening, straight and narrowing.
    // The shaft runs up to 0.65h, so it ends hidden inside them. The mast begins within the ball
    // at 0.78h and completes the height to h.
    m.Frustum({0, 0.6f * h, 0}, 0.18f * r, 0.55f * r, 0.04f * h, 12, 0x90A4AE);
    m.Cylinder({0, 0.64f * h, 0}, 0.56f * r, 0.04f * h, 12, 0x4F77A3);
    m.Frustum({0, 0.68f * h, 0}, 0.56f * r, 0.2f * r, 0.04f * h, 12, 0xE53935);
    m.Sphere({0, 0.76f * h, 0}, 0.22f * r, 0xECEFF1);
    m.Cylinder({0, 0.78f * h, 0}, 0.05f * r, 0.22f * h, 6, 0xE53935);
}

void TwinTowers(Mesh& m, const Size& s, Rng&) {
    const Plot p = PlotOf(s, 1.8f);
    const Rgb wall = 0xCFD8DC, glass = 0x5B8FC7;
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.1f * p.h, p.hd}, kStone);
    for (int side = -1; side <= 1; side += 2) {
        // Each tower is centred at 0.5hd and is 0.4hd to each side, so it covers 0.1hd to 0.9hd
        // and leaves a gap of 0.2hd between the two.
        const float zc = float(side) * 0.5f * p.hd, hw = 0.8f * p.hw, hd = 0.4f * p.hd;
        Storeys(m, {-hw, 0.1f * p.h, zc - hd}, {hw, 0.85f * p.h, zc + hd}, wall, glass, p.h / 25, 0.2f);
        m.TaperBox({-hw, 0.85f * p.h, zc - hd}, {hw, 0.93f * p.h, zc + hd}, 0.6f, 0.6f, wall);
        m.Cylinder({0, 0.93f * p.h, zc}, 0.05f * p.hw, 0.07f * p.h, 6, kDarkMetal);
    }
    // The bridge runs from -0.2hd to 0.2hd although the gap ends at 0.1hd, so both ends are sunk
    // into the towers and no seam shows. The slab below it ends at 0.45h, where the bridge begins.
    m.Box({-0.4f * p.hw, 0.45f * p.h, -0.2f * p.hd}, {0.4f * p.hw, 0.5f * p.h, 0.2f * p.hd}, glass);
    m.Box({-0.45f * p.hw, 0.44f * p.h, -0.2f * p.hd}, {0.45f * p.hw, 0.45f * p.h, 0.2f * p.hd}, wall);
}

void CityHall(Mesh& m, const Size& s, Rng&) {
    const Plot p = PlotOf(s, 1.4f);
    const Rgb wall = 0xF3E5C0, trim = 0xBCA57A, roof = 0x5C8A8A;
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.02f * p.h, p.hd}, kStone);
    Storeys(m, {-0.9f * p.hw, 0.02f * p.h, -0.9f * p.hd}, {0.9f * p.hw, 0.3f * p.h, 0.7f * p.hd}, wall,
            Windows(wall), 0.14f * p.h);
    // Portico with columns facing +z.
    for (int i = 0; i < 6; ++i) {
        // Six columns at a step of 0.24hw run from -0.6hw to 0.6hw, symmetric about the middle. A
        // different count needs a new start and step. Their tops at 0.02h + 0.24h = 0.26h carry
        // the beam that follows.
        const float x = -0.6f * p.hw + float(i) * 0.24f * p.hw;
        m.Cylinder({x, 0.02f * p.h, 0.85f * p.hd}, 0.05f * p.hw, 0.24f * p.h, 8, kWhite);
    }
    m.Box({-0.7f * p.hw, 0.26f * p.h, 0.7f * p.hd}, {0.7f * p.hw, 0.3f * p.h, p.hd}, trim);
    m.Gable({-0.7f * p.hw, 0.3f * p.h, 0.7f * p.hd}, {0.7f * p.hw, 0.36f * p.h, p.hd}, trim);
    m.TaperBox({-0.9f * p.hw, 0.3f * p.h, -0.9f * p.hd}, {0.9f * p.hw, 0.36f * p.h, 0.7f * p.hd}, 0.9f, 0.9f,
               roof);
    // The clock tower.
    const float tw = 0.28f * p.hw;
    // The tower is square, with `tw` used for both directions, and is centred at z = -0.2hd, so
    // that offset recurs in each of its parts. Its height of 0.36h holds four floors of 0.09h.
    Storeys(m, {-tw, 0.36f * p.h, -tw - 0.2f * p.hd}, {tw, 0.72f * p.h, tw - 0.2f * p.hd}, wall,
            Windows(wall), 0.09f * p.h);
    m.Box({-tw * 1.1f, 0.72f * p.h, -tw * 1.1f - 0.2f * p.hd},
          {tw * 1.1f, 0.8f * p.h, tw * 1.1f - 0.2f * p.hd}, trim);
    m.Push({0, 0.76f * p.h, tw * 1.1f - 0.2f * p.hd}, 0, 90, 0);
    m.Cylinder({0, 0, 0}, tw * 0.8f, 0.05f * p.hw, 12, kWhite);
    // Within the turned frame, y is the distance out from the clock face. Starting at 0.05hw, the
    // thickness of the disc, puts the hand just in front of it; local z runs vertically along the
    // face.
    m.Box({-0.02f * p.hw, 0.05f * p.hw, -0.01f}, {0.02f * p.hw, 0.06f * p.hw, tw * 0.6f}, 0x212121);
    m.Pop();
    m.TaperBox({-tw * 1.1f, 0.8f * p.h, -tw * 1.1f - 0.2f * p.hd}, {tw * 1.1f, p.h, tw * 1.1f - 0.2f * p.hd},
               0.05f, 0.05f, roof);
}

void FinanceCenter(Mesh& m, const Size& s, Rng&) {
    const Plot p = PlotOf(s, 1.2f);
    const Rgb glass = 0x4A7FB5, frame = 0xE0E6EC;
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.06f * p.h, p.hd}, kStone);
    // A tapering shaft in four sections.
    float y = 0.06f * p.h, k = 0.92f;
    for (int i = 0; i < 4; ++i) {
        const float th = 0.2f * p.h;
        // Each section narrows to 0.9 of its width at the top, and the next starts at 0.88 of it,
        // a small step inwards. The frame band, at 0.92 plus 0.05, is wider than both and covers
        // the joint. After four sections `y` is 0.86h and `k` about 0.55, where the crown takes
        // over.
        m.TaperBox({-p.hw * k, y, -p.hd * k}, {p.hw * k, y + th, p.hd * k}, 0.9f, 0.9f, glass);
        m.Box({-p.hw * k * 0.92f - 0.05f, y + th - 0.01f * p.h, -p.hd * k * 0.92f - 0.05f},
              {p.hw * k * 0.92f + 0.05f, y + th, p.hd * k * 0.92f + 0.05f}, frame);
        y += th;
        k *= 0.88f;
    }
    m.TaperBox({-p.hw * k, y, -p.hd * k}, {p.hw * k, p.h * 0.92f, p.hd * k}, 0.3f, 0.3f, frame);
    m.Cylinder({0, 0.92f * p.h, 0}, 0.03f * p.hw, 0.08f * p.h, 6, kDarkMetal);
}

void LandmarkTower(Mesh& m, const Size& s, Rng&) {
    const Plot p = PlotOf(s, 1.2f);
    const Rgb glass = 0x3F6E9E, frame = 0xCFD8DC, gold = kGold;
    m.Box({-p.hw, 0, -p.hd}, {p.hw, 0.08f * p.h, p.hd}, 0xBCAAA4);
    float y = 0.08f * p.h, k = 0.8f;
    for (int i = 0; i < 5; ++i) {
        const float th = 0.14f * p.h;
        Storeys(m, {-p.hw * k, y, -p.hd * k}, {p.hw * k, y + th, p.hd * k}, frame, glass, p.h / 40, 0.15f);
        // The gold ledge narrows to 0.85 of the section's width, slightly more than the 0.82 at
        // which the next section starts, so a thin gold edge stays visible all round.
        m.TaperBox({-p.hw * k, y + th, -p.hd * k}, {p.hw * k, y + th + 0.01f * p.h, p.hd * k}, 0.85f, 0.85f,
                   gold);
        y += th + 0.01f * p.h;
        k *= 0.82f;
    }
    // The spire takes the height that is left: five steps of 0.15h on a base of 0.08h reach 0.83h,
    // leaving 0.17h. By then `k` is about 0.3. More or taller sections shorten the spire and must
    // not push `y` past h.
    m.Frustum({0, y, 0}, p.hw * k, 0.02f * p.hw, p.h - y, 8, gold);
}

}  // namespace

// Registers each builder under its kind's code, as text. The entries are plain functions with the
// same three parameters, so a new kind needs a builder of that shape and one line here. Assigning
// the same code twice would keep the later builder without a warning.
void AddCityModels(Catalog& c) {
    c["1001"] = Cone;
    c["1002"] = Hydrant;
    c["1003"] = Bin;
    c["1004"] = Mailbox;
    c["1005"] = Man;
    c["1006"] = Woman;
    c["1007"] = Jogger;
    c["1008"] = Police;
    c["1009"] = Child;
    c["1010"] = FlowerPot;
    c["1011"] = Bollard;
    c["2001"] = Bench;
    c["2002"] = LampPost;
    c["2003"] = SmallTree;
    c["2004"] = TrafficLight;
    c["2005"] = Sign;
    c["2006"] = Bush;
    c["2007"] = PhoneBooth;
    c["2008"] = Vending;
    c["2009"] = Kiosk;
    c["2010"] = Bicycle;
    c["2011"] = FlowerBed;
    c["2012"] = ParasolTable;
    c["2013"] = Motorbike;
    c["2014"] = BusStop;
    c["2015"] = Billboard;
    c["3001"] = BigTree;
    c["3002"] = Fountain;
    c["3003"] = Statue;
    c["3004"] = Sedan;
    c["3005"] = Taxi;
    c["3006"] = PoliceCar;
    c["3007"] = Bus;
    c["3008"] = Playground;
    c["3009"] = WaterTowerProp;
    c["3011"] = ConvenienceStore;
    c["3012"] = Cafe;
    c["3013"] = Bungalow;
    c["3014"] = Bakery;
    c["3015"] = Garage;
    c["3017"] = Villa;
    c["4002"] = RowHouses;
    c["4003"] = SmallApartment;
    c["4004"] = Supermarket;
    c["4005"] = School;
    c["4006"] = Hotel;
    c["4007"] = Office;
    c["4009"] = Hospital;
    c["5001"] = ApartmentTower;
    c["5002"] = GlassTower;
    c["5003"] = Mall;
    c["5004"] = Stadium;
    c["5005"] = RoofGardenHotel;
    c["6001"] = Skyscraper;
    c["6002"] = TvTower;
    c["6003"] = TwinTowers;
    c["6004"] = CityHall;
    c["6005"] = FinanceCenter;
    c["6006"] = LandmarkTower;
}

}  // namespace gulpan_models
