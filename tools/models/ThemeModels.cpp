// The themed maps' kinds: island (81xx), jurassic (82xx), Chang'an (83xx), christmas (84xx),
// candy world (85xx). Same language as the city: a few primitives, bright flat colours.
#include <cmath>

#include "tools/models/ModelCatalog.h"
#include "tools/models/ModelKit.h"

namespace gulpan_models {

namespace {

using namespace kit;

constexpr Rgb kSand = 0xE8D3A0;
constexpr Rgb kTile = 0x3F5E6E;     // grey-blue glazed roof tiles
constexpr Rgb kLacquer = 0xB3261E;  // red columns and walls
constexpr Rgb kSnow = 0xF7FBFF;

// A boat hull: a deck outline with a pointed bow towards +z, narrower at the keel.
void Hull(Mesh& m, float hw, float hl, float h, Rgb c) {
    // Seven points: a square stern at -hl, straight sides up to 0.35 hl, then two steps in to the
    // bow at hl. Callers that lay a stripe along the side end it before 0.35 hl, where the hull
    // starts to narrow.
    const std::vector<P2> deck{{-hw, -hl},       {hw, -hl},
                               {hw, 0.35f * hl}, {0.55f * hw, 0.8f * hl},
                               {0, hl},          {-0.55f * hw, 0.8f * hl},
                               {-hw, 0.35f * hl}};
    std::vector<P2> keel;
    // The keel is derived point by point, so both outlines keep the same count and order for the
    // loft. With hl = 1 the bow moves from 1 to 0.83 and the stern from -1 to -0.93, which makes
    // the bow rake more than the stern.
    for (P2 p : deck) keel.push_back({p.x * 0.55f, p.z * 0.88f - 0.05f * hl});
    m.Loft(keel, 0, deck, h, c, c);
}

// A four-legged animal's legs under a body centred at height y.
void Legs(Mesh& m, float hw, float hl, float y, float r, Rgb c) {
    // Stepping by 2 from -1 visits just -1 and 1, the two signs of a mirrored part. The same loop
    // is used for pairs throughout. Callers choose y a little above the body's underside, so that
    // the legs end inside it.
    for (int sx = -1; sx <= 1; sx += 2) {
        for (int sz = -1; sz <= 1; sz += 2) {
            m.Cylinder({float(sx) * hw, 0, float(sz) * hl}, r, y, 6, c);
        }
    }
}

// ---- 81xx island -------------------------------------------------------------------------

void Palm(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    // A leaning trunk of short rings.
    const int rings = 6;
    // Sideways position of the next ring; after the loop it is where the crown sits.
    float x = 0;
    for (int i = 0; i < rings; ++i) {
        const float y0 = 0.85f * h * float(i) / float(rings);
        // Each ring is wider at its foot than at its top, which gives the stepped bark. The extra
        // 0.02 of height pushes it into the ring above, so the lean opens no gaps.
        m.Frustum({x, y0, 0}, 0.16f * r * (1.1f - 0.06f * float(i)), 0.14f * r,
                  0.85f * h / float(rings) + 0.02f, 6, i % 2 ? 0xA87B4F : 0x8C6239);
        // The step grows with i, so the trunk curves: the rings stand at 0, 0, 0.03, 0.09, 0.18
        // and 0.30 r, and x leaves the loop at 0.45 r.
        x += 0.03f * r * float(i);
    }
    const Vec3 top{x, 0.85f * h, 0};
    for (int i = 0; i < 6; ++i) {
        // Fronds sit 60 degrees apart with up to 10 degrees of jitter. Each one draws from rng,
        // and the crown's seed is drawn after all six, so another frond count also changes the
        // crown.
        m.Push(top, 60.0f * float(i) + rng.Range(-10, 10), 15, 0);
        m.TaperBox({-0.14f * r, -0.01f, 0}, {0.14f * r, 0.01f, 0.9f * r}, 0.3f, 1, i % 2 ? kLeaf : kLeafDark);
        m.Pop();
    }
    m.Push(top, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        m.Sphere({0.1f * r * std::sin(2.1f * float(i)), -0.05f * h, 0.1f * r * std::cos(2.1f * float(i))},
                 0.09f * r, 0x6D4C33);
    m.Ico({0, 0.02f * h, 0}, {0.2f * r, 0.04f * h, 0.2f * r}, kLeafDark, 0.1f, rng.Next());
    m.Pop();
}

void BeachParasol(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    // The canopy colour is drawn before the towel's. Swapping the two draws would give other
    // colours for the same seed.
    const Rgb canopy = rng.Pick(std::vector<Rgb>{0xFF7043, 0x29B6F6, 0xFFCA28, 0xEC407A});
    // The pole stops at 0.92 h, inside the canopy that spans 0.75 h to 0.97 h, so its end stays
    // hidden.
    m.Cylinder({0, 0, 0}, 0.04f * r, 0.92f * h, 6, kWhite);
    m.Frustum({0, 0.75f * h, 0}, r, 0.05f * r, 0.22f * h, 10, canopy, &kWhite);
    m.Box({-0.5f * r, 0, -0.8f * r}, {0.5f * r, 0.02f, 0.2f * r},
          rng.Pick(std::vector<Rgb>{0x26C6DA, 0xFFEE58}));
}

void DeckChair(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h, l = 3.6f * r;
    const Rgb cloth = rng.Pick(std::vector<Rgb>{0x29B6F6, 0xFF7043, 0x66BB6A});
    for (int side = -1; side <= 1; side += 2) {
        m.Box({float(side) * r - 0.04f, 0, -l / 2}, {float(side) * r * 0.9f, 0.35f * h, l / 2}, kWood);
    }
    m.Box({-0.9f * r, 0.3f * h, -0.1f * l}, {0.9f * r, 0.38f * h, l / 2}, cloth);
    // The frame's origin is the back edge of the seat, at -0.1 l, so the backrest turns about that
    // edge. Its length of 0.76 h at 40 degrees rises about 0.58 h, to 0.88 h.
    m.Push({0, 0.3f * h, -0.1f * l}, 0, -40, 0);
    m.Box({-0.9f * r, 0, -0.04f}, {0.9f * r, 0.95f * h * 0.8f, 0.04f}, cloth);
    m.Pop();
    m.Box({-0.9f * r, 0.38f * h, 0.1f * l}, {0.9f * r, 0.4f * h, 0.2f * l}, kWhite);
}

void SandCastle(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Box({-r, 0, -r}, {r, 0.35f * h, r}, kSand);
    for (int i = 0; i < 4; ++i) {
        // i counts the corners in binary: the low bit picks the side in x and the high bit the
        // side in z, so 0 to 3 give (-,-), (+,-), (-,+) and (+,+). Other four-corner loops here
        // use the same trick.
        const float x = (i % 2 ? 0.75f : -0.75f) * r, z = (i / 2 ? 0.75f : -0.75f) * r;
        m.Frustum({x, 0, z}, 0.25f * r, 0.2f * r, 0.6f * h, 8, kSand.Scaled(0.95f));
    }
    m.Frustum({0, 0.35f * h, 0}, 0.45f * r, 0.35f * r, 0.4f * h, 8, kSand.Scaled(1.03f));
    // The pole stands on the middle tower, whose top is 0.35 h + 0.4 h = 0.75 h, and ends at the
    // full height h together with the flag.
    m.Cylinder({0, 0.75f * h, 0}, 0.03f * r, 0.25f * h, 4, kWood);
    m.Box({0, 0.88f * h, -0.02f}, {0.3f * r, h, 0.02f}, kRed);
    m.Box({-0.15f * r, 0, r}, {0.15f * r, 0.2f * h, r + 0.02f}, 0xB89A5E);
}

void LifeguardTower(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 ? 0.6f : -0.6f) * r, z = (i / 2 ? 0.6f : -0.6f) * r;
        m.Box({x - 0.06f * r, 0, z - 0.06f * r}, {x + 0.06f * r, 0.5f * h, z + 0.06f * r}, kWhite);
    }
    m.Box({-0.75f * r, 0.5f * h, -0.75f * r}, {0.75f * r, 0.54f * h, 0.75f * r}, kWood);
    m.Box({-0.55f * r, 0.54f * h, -0.55f * r}, {0.55f * r, 0.8f * h, 0.55f * r}, kRed);
    // The white band is 0.01 r wider than the cabin at both sides and the front, so it shows
    // there. Its rear edge at -0.4 r stays inside the red box, and the back remains plain.
    m.Box({-0.56f * r, 0.64f * h, -0.4f * r}, {0.56f * r, 0.74f * h, 0.56f * r}, kWhite);
    m.Gable({-0.7f * r, 0.8f * h, -0.7f * r}, {0.7f * r, h, 0.7f * r}, 0xFFCA28);
    // The ramp down to the sand.
    m.Push({0, 0.5f * h, 0.75f * r}, 0, 55, 0);
    // The box runs along the frame's z and the 55 degree tilt takes it downwards. A length of 0.66
    // h drops 0.66 · sin 55° = 0.54 h, just enough to reach the ground from the platform at 0.5 h.
    m.Box({-0.25f * r, -0.03f, 0}, {0.25f * r, 0.0f, 0.55f * h * 1.2f}, kWood);
    m.Pop();
    m.Torus({0.57f * r, 0.68f * h, 0}, 0.16f * r, 0.05f * r, 8, 4, 0xFF7043);
}

void RowingBoat(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    Hull(m, r, 2.2f * r, 0.6f * h, 0x9C6B44);
    // The floor starts below the hull's rim at 0.6 h and ends just above it, at 0.62 h. It closes
    // the hull, and the seats stand on its upper face.
    m.Box({-0.7f * r, 0.55f * h, -2.0f * r}, {0.7f * r, 0.62f * h, 1.3f * r}, 0xC49A6C);
    for (int i = 0; i < 2; ++i) {
        // Two seats from one formula: i = 0 gives z from -0.9 r to -0.6 r, and i = 1 shifts that
        // by 1.3 r to 0.4 r up to 0.7 r.
        m.Box({-0.9f * r, 0.62f * h, -0.9f * r + float(i) * 1.3f * r},
              {0.9f * r, 0.7f * h, -0.6f * r + float(i) * 1.3f * r}, kWood);
    }
    // Oars shipped along the sides.
    for (int side = -1; side <= 1; side += 2) {
        const float x = float(side) * 0.6f * r;
        m.Box({x - 0.04f * r, 0.7f * h, -1.6f * r}, {x + 0.04f * r, 0.75f * h, 1.0f * r}, kWood);
        m.Box({x - 0.12f * r, 0.7f * h, -1.9f * r}, {x + 0.12f * r, 0.74f * h, -1.5f * r}, kWood);
    }
    m.Box({-0.1f * r, 0.62f * h, 1.5f * r}, {0.1f * r, h, 1.6f * r}, kWood);
}

void Speedboat(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    Hull(m, r, 2.3f * r, 0.45f * h, kWhite);
    // The hull is narrower than its deck at this height, so a box of nearly full width stands out
    // as a stripe. It must end before the bow taper, which begins at 0.35 · 2.3 r = 0.805 r; hence
    // 0.8 r.
    m.Box({-1.0f * r * 0.98f, 0.25f * h, -2.0f * r}, {1.0f * r * 0.98f, 0.33f * h, 0.8f * r}, 0xE53935);
    m.Box({-0.8f * r, 0.45f * h, -2.0f * r}, {0.8f * r, 0.5f * h, 1.0f * r}, 0xD7CCC8);
    // The negative tilt leans the windscreen back towards the stern, about its lower edge on the
    // deck.
    m.Push({0, 0.5f * h, 0.3f * r}, 0, -30, 0);
    m.Box({-0.7f * r, 0, -0.02f}, {0.7f * r, 0.35f * h, 0.04f}, 0x9ED0EE);
    m.Pop();
    m.Box({-0.5f * r, 0.5f * h, -1.2f * r}, {0.5f * r, 0.7f * h, -0.6f * r}, 0x37474F);
    // The engine reaches from -2.45 r to -2.1 r and so straddles the stern at -2.3 r.
    m.Box({-0.3f * r, 0.2f * h, -2.45f * r}, {0.3f * r, h * 0.75f, -2.1f * r}, 0x37474F);
}

void Yacht(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    Hull(m, r, 2.4f * r, 0.32f * h, kWhite);
    m.Box({-r * 0.99f, 0.18f * h, -2.3f * r}, {r * 0.99f, 0.22f * h, 0.6f * r}, 0x1A3A7A);
    // The 0.23 h passed on equals this block's own height, 0.55 h - 0.32 h, and the upper block
    // passes 0.19 h in the same way. When a corner's height changes, that value has to change with
    // it.
    Storeys(m, {-0.8f * r, 0.32f * h, -1.9f * r}, {0.8f * r, 0.55f * h, 0.9f * r}, kWhite, kDarkGlass,
            0.23f * h, 0.3f);
    Storeys(m, {-0.6f * r, 0.55f * h, -1.4f * r}, {0.6f * r, 0.74f * h, 0.3f * r}, kWhite, kDarkGlass,
            0.19f * h, 0.3f);
    m.TaperBox({-0.5f * r, 0.74f * h, -1.1f * r}, {0.5f * r, 0.8f * h, 0.0f}, 0.8f, 0.7f, kWhite);
    // The mast starts on the cabin roof at 0.8 h and brings the model up to exactly h.
    m.Cylinder({0, 0.8f * h, -0.6f * r}, 0.05f * r, 0.2f * h, 4, kMetal);
    m.Box({-0.3f * r, 0.92f * h, -0.65f * r}, {0.3f * r, 0.94f * h, -0.55f * r}, kMetal);
    m.Box({-0.7f * r, 0.32f * h, -2.3f * r}, {0.7f * r, 0.34f * h, -1.9f * r}, kWood);
}

void Lighthouse(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    m.Ico({0, 0.02f * h, 0}, {r, 0.08f * h, r}, kStone, 0.1f, rng.Next());
    m.Cylinder({0, 0, 0}, 0.75f * r, 0.08f * h, 12, 0xBDB8AD);
    // An odd count, so that the white bands come both first and last.
    const int bands = 5;
    const float t0 = 0.08f * h, t1 = 0.72f * h;
    for (int i = 0; i < bands; ++i) {
        const float y0 = t0 + (t1 - t0) * float(i) / float(bands),
                    y1 = t0 + (t1 - t0) * float(i + 1) / float(bands);
        // The radius falls in a straight line from 0.45 r to 0.25 r, 0.04 r per band. Each band's
        // upper radius is the next one's lower radius, so the tower's side has no steps.
        const float r0 = 0.45f * r - 0.2f * r * float(i) / float(bands),
                    r1 = 0.45f * r - 0.2f * r * float(i + 1) / float(bands);
        m.Frustum({0, y0, 0}, r0, r1, y1 - y0, 12, i % 2 ? kRed : kWhite);
    }
    m.Cylinder({0, t1, 0}, 0.38f * r, 0.03f * h, 12, 0x37474F);
    m.Cylinder({0, t1 + 0.03f * h, 0}, 0.22f * r, 0.12f * h, 8, 0xFFF59D);
    m.Dome({0, t1 + 0.15f * h, 0}, {0.26f * r, 0.1f * h, 0.26f * r}, 8, 2, kRed);
    // The height is what remains up to h: 1 - 0.72 - 0.24 = 0.04 of it. The rod's foot at 0.96 h
    // is below the dome's top at 0.97 h, so the two join.
    m.Cylinder({0, t1 + 0.24f * h, 0}, 0.03f * r, h - t1 - 0.24f * h, 4, 0x37474F);
}

// ---- 82xx jurassic -------------------------------------------------------------------------

void Fern(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    for (int i = 0; i < 7; ++i) {
        // The tilt range and the leaf length belong together: 1.05 h at 18 degrees reaches 0.999
        // h, and at 28 degrees 0.93 h. A smaller tilt would lift the tips above the table's
        // height.
        const float tilt = rng.Range(18, 28);
        // Seven leaves at 51.4 degrees come to 359.8, a full turn; the jitter of up to 8 degrees
        // breaks the regular star.
        m.Push({0, 0, 0}, 51.4f * float(i) + rng.Range(-8, 8), tilt, 0);
        m.TaperBox({-0.12f * r, 0, -0.02f}, {0.12f * r, h * 1.05f, 0.02f}, 0.15f, 1,
                   i % 2 ? 0x4CAF50 : 0x2E7D32);
        m.Pop();
    }
    m.Ico({0, 0.1f * h, 0}, {0.25f * r, 0.1f * h, 0.25f * r}, 0x33691E, 0.1f, rng.Next());
}

void Rock(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    // Three lumps, each with a seed of its own from rng, so their bumps differ. The main one is
    // centred lower than its half height and dips 0.05 h into the ground, and the green cap on top
    // is centred so that 0.75 h + 0.25 h gives h.
    m.Ico({0, 0.45f * h, 0}, {r, 0.5f * h, 1.2f * r}, 0x8D8A85, 0.22f, rng.Next());
    m.Ico({0.2f * r, 0.75f * h, 0.1f * r}, {0.6f * r, 0.25f * h, 0.7f * r}, 0x6F8F45, 0.18f, rng.Next());
    m.Ico({-0.6f * r, 0.2f * h, 0.7f * r}, {0.35f * r, 0.2f * h, 0.35f * r}, 0x77736D, 0.2f, rng.Next());
}

void Eggs(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    m.Torus({0, 0.15f * h, 0}, 0.7f * r, 0.3f * r, 10, 5, 0x8D6E4A);
    m.Cylinder({0, 0, 0}, 0.72f * r, 0.12f * h, 10, 0x6D4C33);
    for (int i = 0; i < 4; ++i) {
        // The fourth egg has distance 0 and lies in the middle. The other three stand 0.3 r out at
        // 0.4, 1.97 and 3.54 radians, quarter turns that leave one side open.
        const float a = 1.57f * float(i) + 0.4f, d = i == 3 ? 0 : 0.3f * r;
        m.Ellipsoid({d * std::sin(a), 0.5f * h, d * std::cos(a)}, {0.25f * r, 0.4f * h, 0.25f * r}, 8, 5,
                    rng.Pick(std::vector<Rgb>{0xF5EBD0, 0xE8F0C8, 0xF2DCC2}));
    }
}

void Fossil(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h, l = 2.2f * r;
    const Rgb bone = 0xEFE6D2;
    m.Ico({0, 0.1f * h, 0}, {r, 0.15f * h, l}, 0xA68B64, 0.1f, rng.Next());
    // Spine from tail to skull, ribs over the chest.
    for (int i = 0; i < 9; ++i) {
        // Vertebrae are 0.14 l long at steps of 0.19 l, so 0.05 l of space separates them. The
        // last centre is at 0.67 l, just behind the skull that starts at 0.75 l.
        const float z = -0.85f * l + float(i) * 0.19f * l;
        // Half a sine wave arches the spine: i = 0 and i = 8 lie at about 0.3 h, and i = 4 at 0.65
        // h.
        const float y = 0.3f * h + 0.35f * h * std::sin(3.14f * float(i) / 8.0f);
        m.Box({-0.08f * r, y, z - 0.07f * l}, {0.08f * r, y + 0.08f * h, z + 0.07f * l}, bone);
    }
    for (int i = 0; i < 4; ++i) {
        const float z = -0.2f * l + float(i) * 0.16f * l;
        m.Torus({0, 0.55f * h, z}, 0.0f + 0.5f * r, 0.05f * r, 8, 3, bone);
    }
    m.Box({-0.35f * r, 0.35f * h, 0.75f * l}, {0.35f * r, 0.7f * h, 1.0f * l}, bone);
    m.Box({-0.3f * r, 0.3f * h, 0.8f * l}, {0.3f * r, 0.38f * h, 1.05f * l}, bone.Scaled(0.9f));
}

void Cycad(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    for (int i = 0; i < 4; ++i) {
        const float y0 = 0.14f * h * float(i);
        // The trunk rings are 0.15 h high but only 0.14 h apart, so each sinks 0.01 h into the
        // next. The fourth ends at 0.57 h, which covers the roots of the leaves at 0.55 h.
        m.Frustum({0, y0, 0}, 0.32f * r - 0.03f * r * float(i), 0.25f * r, 0.15f * h, 8,
                  i % 2 ? 0x7A5230 : 0x5D4027);
    }
    for (int i = 0; i < 8; ++i) {
        m.Push({0, 0.55f * h, 0}, 45.0f * float(i) + rng.Range(-6, 6), rng.Range(25, 32), 0);
        m.TaperBox({-0.15f * r, 0, -0.02f}, {0.15f * r, 0.5f * h, 0.02f}, 0.2f, 1,
                   i % 2 ? 0x558B2F : 0x33691E);
        m.Pop();
    }
}

// A biped dinosaur standing on its legs, head towards +z; scaled by the caller's frame.
struct DinoLook {
    Rgb body, belly, stripe;
    // Multiplies the head's width, height and length together. The head grows upwards from a fixed
    // base at 0.8 h, so a size of 1.6 takes its top from 0.93 h to about 1.01 h.
    float headSize = 1;
    // Deepens the jaw from 0.04 h to 0.07 h. headSize doesn't affect this depth.
    bool bigJaw = false;
};

// w and l are full sizes, not halves, which is why callers pass twice the radius as w. Most parts
// are measured from the hip height, so moving the hip carries legs, body, tail, neck and arms
// along, while the head stays at its own fixed height.
void Biped(Mesh& m, float w, float l, float h, const DinoLook& d) {
    const float hip = 0.45f * h;
    for (int side = -1; side <= 1; side += 2) {
        // The origin is the hip joint and the leg hangs below it, so the tilt swings the foot. The
        // sign of side sends one leg forwards and the other back by 12 degrees, a walking pose.
        m.Push({float(side) * 0.3f * w, hip, -0.05f * l}, 0, float(side) * 12, 0);
        m.TaperBox({-0.12f * w, -hip, -0.08f * l}, {0.12f * w, 0, 0.05f * l}, 1.5f, 1.3f,
                   d.body.Scaled(0.9f));
        // The foot is drawn in the leg's frame, so it keeps its place at the end of the swung leg.
        m.Box({-0.14f * w, -hip, 0}, {0.14f * w, -hip + 0.05f * h, 0.12f * l}, d.belly);
        m.Pop();
    }
    // The ellipsoid's long radius, 0.22 l, is on its local y. Tilting by 75 degrees lays that axis
    // nearly along the animal's length, with a slight slope.
    m.Push({0, hip + 0.12f * h, 0}, 0, -75, 0);
    m.Ellipsoid({0, 0, 0}, {0.32f * w, 0.22f * l, 0.17f * h}, 8, 5, d.body);
    m.Pop();
    m.Box({-0.3f * w, hip + 0.22f * h, -0.1f * l}, {0.3f * w, hip + 0.26f * h, 0.1f * l}, d.stripe);
    // Tail.
    m.Push({0, hip + 0.1f * h, -0.15f * l}, 0, -100, 0);
    m.Frustum({0, 0, 0}, 0.16f * h, 0.01f * h, 0.5f * l, 6, d.body);
    m.Pop();
    // Neck and head.
    m.Push({0, hip + 0.2f * h, 0.2f * l}, 0, 40, 0);
    m.Frustum({0, 0, 0}, 0.14f * h, 0.1f * h, 0.25f * h, 6, d.body);
    m.Pop();
    const float hs = d.headSize;
    const float hy = 0.8f * h, hz = 0.32f * l;
    m.Box({-0.2f * w * hs, hy, hz - 0.05f * l}, {0.2f * w * hs, hy + 0.13f * h * hs, hz + 0.14f * l * hs},
          d.body);
    m.Box({-0.17f * w * hs, hy - (d.bigJaw ? 0.07f : 0.04f) * h, hz - 0.03f * l},
          {0.17f * w * hs, hy, hz + 0.13f * l * hs}, d.belly);
    for (int side = -1; side <= 1; side += 2) {
        // The eye block is centred on the side of the head, half in and half out. The 0.02 is a
        // fixed length, so it doesn't grow with the model.
        m.Box({float(side) * 0.2f * w * hs - 0.02f, hy + 0.08f * h * hs, hz},
              {float(side) * 0.2f * w * hs + 0.02f, hy + 0.11f * h * hs, hz + 0.03f * l}, 0x111111);
        // Small arms.
        m.Push({float(side) * 0.25f * w, hip + 0.25f * h, 0.18f * l}, 0, 60, 0);
        m.Box({-0.04f * w, -0.12f * h, -0.03f * w}, {0.04f * w, 0, 0.03f * w}, d.body);
        m.Pop();
    }
}

void Raptor(Mesh& m, const Size& s, Rng& rng) {
    DinoLook d;
    // The stripe below is derived from the drawn colour, so the pick has to come first. Head size
    // and jaw keep their defaults.
    d.body = rng.Pick(std::vector<Rgb>{0x7CB342, 0xF4A340});
    d.belly = 0xE8DDB5;
    d.stripe = d.body.Scaled(0.6f);
    Biped(m, 2 * s.r, 4.5f * s.r, s.h, d);
}

void Trex(Mesh& m, const Size& s, Rng&) {
    DinoLook d;
    d.body = 0x5D8A3A;
    d.belly = 0xD7CCA0;
    d.stripe = 0x3E5F27;
    // A larger head and a deeper jaw, with a slightly shorter body than the raptor's for the same
    // radius, are what set this one apart; the build is otherwise shared.
    d.headSize = 1.6f;
    d.bigJaw = true;
    Biped(m, 2 * s.r, 4.0f * s.r, s.h, d);
}

void Triceratops(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h, l = 2.4f * r;
    const Rgb body = 0x8D7B5A, frill = 0xC7703F, horn = 0xF1E7CE;
    // The legs reach 0.4 h while the body's underside is at 0.58 h - 0.32 h = 0.26 h, so their
    // tops vanish inside it.
    Legs(m, 0.55f * r, 0.45f * l, 0.4f * h, 0.2f * r, body.Scaled(0.85f));
    m.Ellipsoid({0, 0.58f * h, -0.05f * l}, {0.85f * r, 0.32f * h, 0.6f * l}, 10, 5, body);
    m.Push({0, 0.4f * h, -0.55f * l}, 0, -110, 0);
    m.Frustum({0, 0, 0}, 0.2f * h, 0.02f * h, 0.45f * l, 6, body);
    m.Pop();
    m.Box({-0.4f * r, 0.35f * h, 0.5f * l}, {0.4f * r, 0.7f * h, 0.85f * l}, body);
    m.Push({0, 0.6f * h, 0.5f * l}, 0, -20, 0);
    m.Cylinder({0, 0, 0}, 0.95f * r * 0.9f, 0.06f * l, 10, frill);
    m.Pop();
    m.Push({0, 0.0f, 0}, 0, 0, 0);
    for (int side = -1; side <= 1; side += 2) {
        m.Push({float(side) * 0.22f * r, 0.68f * h, 0.7f * l}, 0, 75, 0);
        // An upper radius of 0 makes a point. Tilted 75 degrees from 0.7 l, the tip lands at 0.7 l
        // + 0.29 l = 0.99 l, and the nose horn ends at 0.98 l, so neither passes l.
        m.Frustum({0, 0, 0}, 0.07f * r, 0, 0.3f * l, 6, horn);
        m.Pop();
    }
    m.Push({0, 0.5f * h, 0.85f * l}, 0, 60, 0);
    m.Frustum({0, 0, 0}, 0.08f * r, 0, 0.15f * l, 6, horn);
    m.Pop();
    m.Pop();
}

void LongNeck(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h, l = 2.4f * r;
    const Rgb body = 0x7E9CB8, belly = 0xC9D6E0;
    Legs(m, 0.45f * r, 0.35f * l, 0.32f * h, 0.16f * r, body.Scaled(0.85f));
    m.Ellipsoid({0, 0.38f * h, -0.1f * l}, {0.75f * r, 0.14f * h, 0.5f * l}, 10, 5, body);
    // Only slightly lower than the body, 0.22 h against 0.24 h, and smaller in width and length,
    // so the paler colour appears on the underside alone.
    m.Ellipsoid({0, 0.32f * h, -0.1f * l}, {0.6f * r, 0.1f * h, 0.4f * l}, 8, 4, belly);
    m.Push({0, 0.33f * h, -0.55f * l}, 0, -105, 0);
    m.Frustum({0, 0, 0}, 0.1f * h, 0.01f * h, 0.45f * l, 6, body);
    m.Pop();
    // The neck gains 0.52 h · cos 20° = 0.49 h and ends at about 0.91 h, inside the head's range
    // of 0.9 h to 0.98 h.
    m.Push({0, 0.42f * h, 0.25f * l}, 0, 20, 0);
    m.Frustum({0, 0, 0}, 0.22f * r, 0.12f * r, 0.52f * h, 8, body);
    m.Pop();
    m.Box({-0.16f * r, 0.9f * h, 0.38f * l}, {0.16f * r, 0.98f * h, 0.62f * l}, body);
    // One dark bar through the whole head makes both eyes: it is 0.01 r wider than the head on
    // each side, and the middle is hidden.
    m.Box({-0.17f * r, 0.94f * h, 0.5f * l}, {0.17f * r, 0.96f * h, 0.55f * l}, 0x111111);
}

void Volcano(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    const Rgb rockC = 0x6D5A4B, lava = 0xFF6D00;
    // The cone is stacked from two frustums that share the radius 0.6 r at 0.3 h; the upper one is
    // steeper. The lava cap starts at 0.7 h, a little wider than the rim below it, so it hides the
    // edge.
    m.Frustum({0, 0, 0}, r, 0.6f * r, 0.3f * h, 12, rockC);
    m.Frustum({0, 0.3f * h, 0}, 0.6f * r, 0.25f * r, 0.4f * h, 12, rockC.Scaled(0.9f));
    m.Frustum({0, 0.7f * h, 0}, 0.26f * r, 0.2f * r, 0.02f * h, 12, lava);
    for (int i = 0; i < 3; ++i) {
        // Two nested frames, and their order matters: the outer one turns about the mountain's
        // axis, and then the inner one moves 0.42 r out along the turned z. With the move first,
        // all three streams would share one spot. Each Push has its own Pop.
        m.Push({0, 0.35f * h, 0}, 120.0f * float(i) + 20, 0, 0);
        m.Push({0, 0, 0.42f * r}, 0, 35, 0);
        m.Box({-0.05f * r, -0.05f * h, -0.02f * r}, {0.05f * r, 0.35f * h, 0.03f * r}, 0xFF9100);
        m.Pop();
        m.Pop();
    }
    // Smoke puffs.
    m.Ico({0, 0.8f * h, 0}, {0.25f * r, 0.08f * h, 0.25f * r}, 0x9E9E9E, 0.15f, rng.Next());
    m.Ico({0.05f * r, 0.92f * h, 0.05f * r}, {0.18f * r, 0.07f * h, 0.18f * r}, 0xBDBDBD, 0.15f, rng.Next());
}

// ---- 83xx Chang'an -------------------------------------------------------------------------

void Lantern(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Box({-r, 0, -r}, {r, 0.04f * h, r}, kStone);
    // The post stands behind the centre and the arm reaches forward to 0.3 r, so that the lantern
    // can hang free at z = 0.2 r.
    m.Box({-0.15f * r, 0, -0.6f * r}, {0.15f * r, h, -0.4f * r}, 0x5D4027);
    m.Box({-0.1f * r, 0.92f * h, -0.6f * r}, {0.1f * r, 0.96f * h, 0.3f * r}, 0x5D4027);
    // The hanging parts form a chain in height: tassel 0.42 to 0.52 h, lower cap to 0.55 h, body
    // 0.54 to 0.82 h, upper cap to 0.84 h, cord to 0.92 h, where the arm begins. Moving one means
    // moving its neighbours.
    m.Ellipsoid({0, 0.68f * h, 0.2f * r}, {0.55f * r, 0.14f * h, 0.55f * r}, 8, 5, 0xE53935);
    m.Cylinder({0, 0.81f * h, 0.2f * r}, 0.3f * r, 0.03f * h, 8, kGold);
    m.Cylinder({0, 0.52f * h, 0.2f * r}, 0.3f * r, 0.03f * h, 8, kGold);
    m.Cylinder({0, 0.84f * h, 0.2f * r}, 0.03f * r, 0.08f * h, 4, kGold);
    m.Frustum({0, 0.42f * h, 0.2f * r}, 0.12f * r, 0.02f * r, 0.1f * h, 4, kGold);
}

void StoneLion(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb stone = 0x9E9A90;
    m.Box({-r, 0, -1.2f * r}, {r, 0.3f * h, 1.2f * r}, stone.Scaled(0.85f));
    m.Ellipsoid({0, 0.5f * h, -0.2f * r}, {0.6f * r, 0.22f * h, 0.8f * r}, 8, 4, stone);
    // The mane's seed is the constant 7, so its bumps are the same on every build and nothing is
    // drawn from rng. The sphere in front of it is the face.
    m.Ico({0, 0.78f * h, 0.35f * r}, {0.6f * r, 0.2f * h, 0.45f * r}, stone.Scaled(0.9f), 0.12f, 7);
    m.Sphere({0, 0.8f * h, 0.65f * r}, 0.3f * r, stone);
    m.Sphere({0.3f * r, 0.38f * h, 0.8f * r}, 0.22f * r, stone.Scaled(1.05f));
}

void Cart(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h, l = 2.8f * r;
    // The wheel's centre height equals its radius, 0.35 h, so the wheel touches the ground, and
    // the bed rests at axle height.
    WheelX(m, {-0.85f * r, 0.35f * h, -0.1f * l}, 0.35f * h, 0.1f * r, 0x5D4027, kWood);
    WheelX(m, {0.85f * r, 0.35f * h, -0.1f * l}, 0.35f * h, 0.1f * r, 0x5D4027, kWood);
    m.Box({-0.75f * r, 0.35f * h, -0.45f * l}, {0.75f * r, 0.45f * h, 0.25f * l}, kWood);
    Parapet(m, {-0.75f * r, 0.45f * h, -0.45f * l}, {0.75f * r, 0.62f * h, 0.25f * l}, 0.06f * r,
            kWood.Scaled(0.85f));
    for (int side = -1; side <= 1; side += 2) {
        m.Box({float(side) * 0.5f * r - 0.05f * r, 0.35f * h, 0.25f * l},
              {float(side) * 0.5f * r + 0.05f * r, 0.4f * h, 0.5f * l}, kWood.Scaled(0.8f));
    }
    // Each load adds a freshly drawn offset to its index and wraps at 3. Since the offset is drawn
    // per item, two loads can get the same colour.
    const Rgb goods[3] = {0xFF8F00, 0xC62828, 0x7CB342};
    for (int i = 0; i < 3; ++i) {
        m.Ico({-0.4f * r + float(i) * 0.4f * r, 0.6f * h, -0.1f * l}, {0.25f * r, 0.15f * h, 0.25f * r},
              goods[(i + rng.Below(3)) % 3], 0.1f, rng.Next());
    }
    m.Push({0, 0.62f * h, -0.1f * l}, 0, 0, 0);
    // Pole and canopy are measured from 0.62 h: 0.62 + 0.25 + 0.13 makes exactly h.
    m.Cylinder({0, 0, 0}, 0.04f * r, 0.25f * h, 4, kWood);
    m.Frustum({0, 0.25f * h, 0}, 0.7f * r, 0.05f * r, 0.13f * h, 8, 0xF3E5C0);
    m.Pop();
}

void Well(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Cylinder({0, 0, 0}, r, 0.45f * h, 10, 0x8E9AA0);
    // The water's top is at 0.46 h, 0.01 h above the stone cylinder it sits in; any lower and the
    // stone would cover it.
    m.Cylinder({0, 0.4f * h, 0}, 0.72f * r, 0.06f * h, 10, 0x2E5D78);
    // The rim spans 0.86 r - 0.14 r to 0.86 r + 0.14 r, that is from the water's edge at 0.72 r to
    // the outer wall at r.
    m.Torus({0, 0.45f * h, 0}, 0.86f * r, 0.14f * r, 10, 4, 0x78868C);
    for (int side = -1; side <= 1; side += 2) {
        m.Box({float(side) * 0.8f * r - 0.06f * r, 0.45f * h, -0.06f * r},
              {float(side) * 0.8f * r + 0.06f * r, 0.9f * h, 0.06f * r}, 0x5D4027);
    }
    m.Box({-0.85f * r, 0.85f * h, -0.05f * r}, {0.85f * r, 0.9f * h, 0.05f * r}, 0x5D4027);
    m.Gable({-0.5f * r, 0.9f * h, -0.6f * r}, {0.5f * r, h, 0.6f * r}, kTile);
    m.Cylinder({0, 0.6f * h, 0}, 0.12f * r, 0.12f * h, 6, kWood);
}

void Incense(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb bronze = 0x8C6A3A;
    for (int i = 0; i < 3; ++i) {
        // 2.094 radians is a third of a turn, which spaces the three feet evenly.
        const float a = 2.094f * float(i);
        m.Box({0.5f * r * std::sin(a) - 0.08f * r, 0, 0.5f * r * std::cos(a) - 0.08f * r},
              {0.5f * r * std::sin(a) + 0.08f * r, 0.25f * h, 0.5f * r * std::cos(a) + 0.08f * r},
              bronze.Scaled(0.8f));
    }
    m.Ellipsoid({0, 0.42f * h, 0}, {0.75f * r, 0.22f * h, 0.75f * r}, 10, 5, bronze);
    m.Cylinder({0, 0.55f * h, 0}, 0.6f * r, 0.06f * h, 10, bronze.Scaled(0.85f));
    for (int side = -1; side <= 1; side += 2) {
        m.Box({-0.06f * r, 0.5f * h, float(side) * r - 0.06f * r},
              {0.06f * r, 0.7f * h, float(side) * 0.7f * r}, bronze.Scaled(0.9f));
    }
    m.TaperBox({-0.5f * r, 0.62f * h, -0.5f * r}, {0.5f * r, 0.82f * h, 0.5f * r}, 0.3f, 0.3f,
               bronze.Scaled(1.1f));
    m.Sphere({0, 0.86f * h, 0}, 0.12f * r, kGold);
    for (int i = -1; i <= 1; ++i) {
        // The sticks start inside the lid, whose top is at 0.82 h, and end at h, above the gold
        // knob.
        m.Cylinder({0.15f * r * float(i), 0.8f * h, 0.2f * r}, 0.02f * r, 0.2f * h, 4, 0xC62828);
    }
}

// A tiled roof with an overhang and raised corners, over a footprint of half sizes hw, hd.
void ChineseRoof(Mesh& m, float y, float hw, float hd, float h, Rgb tile) {
    // The last two numbers scale the top face in x and z. The lower slope ends at 0.72 of the
    // footprint, which is where the upper part begins, so both values must stay equal for the
    // tiles to meet.
    m.TaperBox({-hw, y, -hd}, {hw, y + 0.35f * h, hd}, 0.72f, 0.72f, tile);
    // The top shrinks to a quarter in x but only to 0.6 in z, which leaves a ridge along z. The
    // ridge bar below fits it: 0.72 · 0.6 = 0.43 hd against its 0.45 hd.
    m.TaperBox({-hw * 0.72f, y + 0.35f * h, -hd * 0.72f}, {hw * 0.72f, y + h, hd * 0.72f}, 0.25f, 0.6f,
               tile.Scaled(0.9f));
    m.Box({-0.05f * hw, y + h * 0.96f, -hd * 0.45f}, {0.05f * hw, y + h, hd * 0.45f}, tile.Scaled(0.7f));
}

void Archway(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h, l = 2.5f * r;
    for (int i = 0; i < 4; ++i) {
        // The pillars stand at about -0.85, -0.28, 0.28 and 0.85 l. The step of 0.567 is two
        // thirds of 0.85, which keeps the row symmetric and the openings equal.
        const float z = -l * 0.85f + float(i) * l * 0.567f;
        m.Box({-0.35f * r, 0, z - 0.3f * r}, {0.35f * r, 0.08f * h, z + 0.3f * r}, kStone);
        m.Cylinder({0, 0.08f * h, z}, 0.15f * r, 0.62f * h, 8, kLacquer);
    }
    m.Box({-0.2f * r, 0.55f * h, -0.95f * l}, {0.2f * r, 0.62f * h, 0.95f * l}, kLacquer);
    // The sign panels grow thicker towards the front layer: 0.22 r for blue, 0.24 r for gold. The
    // gold therefore shows on both faces of the gate.
    m.Box({-0.22f * r, 0.62f * h, -0.4f * l}, {0.22f * r, 0.7f * h, 0.4f * l}, 0x1565C0);
    m.Box({-0.24f * r, 0.64f * h, -0.2f * l}, {0.24f * r, 0.68f * h, 0.2f * l}, kGold);
    m.Box({-0.2f * r, 0.7f * h, -0.95f * l}, {0.2f * r, 0.74f * h, 0.95f * l}, kLacquer);
    // The upper beam ends at 0.74 h and the roof takes the remaining 0.26 h.
    ChineseRoof(m, 0.74f * h, r, l, 0.26f * h, kTile);
}

void BellTower(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb brick = 0x8E8478;
    m.TaperBox({-r, 0, -r}, {r, 0.35f * h, r}, 0.92f, 0.92f, brick);
    m.Box({-0.25f * r, 0, 0.8f * r}, {0.25f * r, 0.2f * h, 0.95f * r}, 0x3E2723);
    m.Box({-0.95f * r, 0.35f * h, -0.95f * r}, {0.95f * r, 0.37f * h, 0.95f * r}, kStone);
    // Two storeys of red columns under double eaves.
    const float hw = 0.62f * r;
    for (int f = 0; f < 2; ++f) {
        // The second storey starts 0.27 h higher and is 12 percent narrower, 0.546 r against 0.62
        // r.
        const float y0 = 0.37f * h + float(f) * 0.27f * h, cw = hw * (1.0f - 0.12f * float(f));
        m.Box({-cw, y0, -cw}, {cw, y0 + 0.15f * h, cw}, 0xD7A86E);
        for (int i = 0; i < 4; ++i) {
            const float x = (i % 2 ? 1.0f : -1.0f) * cw, z = (i / 2 ? 1.0f : -1.0f) * cw;
            // The columns are centred on the wall corners, so three quarters of each stand outside
            // the wall and remain visible.
            m.Cylinder({x, y0, z}, 0.05f * r, 0.15f * h, 6, kLacquer);
        }
        ChineseRoof(m, y0 + 0.15f * h, cw * 1.45f, cw * 1.45f, f == 0 ? 0.1f * h : 0.34f * h, kTile);
    }
}

void Pagoda(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Cylinder({0, 0, 0}, r, 0.03f * h, 8, kStone);
    // y and tr carry the state from tier to tier: the height reached so far and the current wall
    // radius.
    float y = 0.03f * h, tr = 0.62f * r;
    const float tier = 0.12f * h;
    for (int i = 0; i < 7; ++i) {
        const float wall = tier * 0.62f;
        m.Cylinder({0, y, 0}, tr, wall, 8, i % 2 ? 0xEFE3C8 : 0xE6D5B0);
        // The red band is 2 percent wider than the wall, so that it isn't buried in it.
        m.Cylinder({0, y + wall * 0.3f, 0}, tr * 1.02f, wall * 0.35f, 8, kLacquer);
        m.Frustum({0, y + wall, 0}, tr * 1.45f, tr * 0.85f, tier * 0.28f, 8, kTile);
        // A tier adds 0.62 + 0.28 = 0.9 of its nominal 0.12 h, that is 0.108 h. Seven tiers and
        // the base come to 0.786 h.
        y += wall + tier * 0.28f;
        tr *= 0.86f;
        // An extra step in after the ground floor only: its radius of 0.62 r is followed by 0.507
        // r instead of 0.533 r.
        if (i == 0) tr *= 0.95f;
    }
    // The spire takes whatever height is left, here 0.214 h, so the pagoda ends at h even if the
    // tiers are changed, as long as they stay below h.
    m.Frustum({0, y, 0}, tr * 0.6f, 0.02f * r, h - y, 8, kGold);
}

// ---- 84xx christmas ------------------------------------------------------------------------

void Snowman(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    m.Sphere({0, 0.22f * h, 0}, r, kSnow);
    m.Sphere({0, 0.52f * h, 0}, 0.7f * r, kSnow);
    m.Sphere({0, 0.74f * h, 0}, 0.48f * r, kSnow);
    m.Cylinder({0, 0.62f * h, 0}, 0.52f * r, 0.05f * h, 10,
               rng.Pick(std::vector<Rgb>{0xE53935, 0x43A047, 0x1E88E5}));
    // The quarter turn points the cone towards +z. It starts at 0.4 r, inside the head's radius of
    // 0.48 r, and its tip is at 0.8 r.
    m.Push({0, 0.75f * h, 0.4f * r}, 0, 90, 0);
    m.Frustum({0, 0, 0}, 0.08f * r, 0, 0.4f * r, 6, 0xFF7F27);
    m.Pop();
    m.Cylinder({0, 0.84f * h, 0}, 0.5f * r, 0.02f * h, 10, 0x212121);
    m.Cylinder({0, 0.85f * h, 0}, 0.32f * r, 0.15f * h, 10, 0x212121);
    // The buttons sit at z = 0.68 r, just within the middle ball's 0.7 r, so they are half sunk in
    // the snow.
    for (int i = 0; i < 3; ++i) m.Bead({0, 0.42f * h + float(i) * 0.06f * h, 0.68f * r}, 0.06f * r, 0x212121);
}

void Gift(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    const Rgb paper = rng.Pick(std::vector<Rgb>{0xE53935, 0x1E88E5, 0x43A047, 0x8E24AA}), ribbon = kGold;
    m.Box({-r, 0, -r}, {r, 0.8f * h, r}, paper);
    // Each ribbon is a slab through the whole box that stands out by 0.01 at the sides and 0.01 h
    // on top. Faces in the same plane as the paper would flicker.
    m.Box({-r - 0.01f, 0, -0.15f * r}, {r + 0.01f, 0.81f * h, 0.15f * r}, ribbon);
    m.Box({-0.15f * r, 0, -r - 0.01f}, {0.15f * r, 0.81f * h, r + 0.01f}, ribbon);
    for (int side = -1; side <= 1; side += 2) {
        // One loop per side of the bow, tilted 45 degrees to opposite sides about the centre of
        // the lid.
        m.Push({0, 0.8f * h, 0}, 0, 0, float(side) * 45);
        m.Torus({0, 0.18f * h, 0}, 0.22f * r, 0.07f * r, 8, 4, ribbon);
        m.Pop();
    }
}

void SnowyPine(Mesh& m, const Size& s, Rng&) {
    // Pine takes the height before the radius. Passing a snow colour makes this the snowy version;
    // ChristmasTree passes a null pointer and its own green.
    Pine(m, s.h, s.r, &kSnow);
}

void CandyCane(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Ico({0, 0.0f, 0}, {r, 0.1f * h, r}, kSnow, 0.1f, 3);
    const float sr = 0.2f * r, stem = 0.72f * h;
    for (int i = 0; i < 6; ++i) {
        // The added 0.001 lets each segment overlap the next slightly, which closes the seams
        // between colours.
        m.Cylinder({0, stem * float(i) / 6, 0}, sr, stem / 6 + 0.001f, 8, i % 2 ? kWhite : kRed);
    }
    // The hook: short segments around a half circle towards +z.
    const float hr = 0.5f * r;
    for (int i = 0; i < 6; ++i) {
        const float a = 3.1416f * float(i) / 6;
        // The position follows a half circle of radius hr, and the tilt of 30 degrees per step is
        // the same angle as a, so each piece points along the curve. At i = 3 it is hr above the
        // stem, at z = hr, and lies flat.
        m.Push({0, stem + hr * std::sin(a), hr - hr * std::cos(a)}, 0, 30.0f * float(i), 0);
        // A step of 30 degrees covers 0.524 hr of arc; the length of 0.55 hr is a bit more, so the
        // bends stay closed.
        m.Cylinder({0, 0, 0}, sr, hr * 0.55f, 8, i % 2 ? kRed : kWhite);
        m.Pop();
    }
}

void Sleigh(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h, l = 2.2f * r;
    for (int side = -1; side <= 1; side += 2) {
        const float x = float(side) * 0.85f * r;
        m.Box({x - 0.06f * r, 0, -0.9f * l}, {x + 0.06f * r, 0.06f * h, 0.9f * l}, kGold);
        m.Torus({x, 0.2f * h, 0.9f * l}, 0.15f * h, 0.05f * r, 8, 3, kGold);
        m.Box({x - 0.05f * r, 0.06f * h, -0.5f * l}, {x + 0.05f * r, 0.22f * h, -0.4f * l}, kGold);
        m.Box({x - 0.05f * r, 0.06f * h, 0.4f * l}, {x + 0.05f * r, 0.22f * h, 0.5f * l}, kGold);
    }
    // Top scales above 1 make the body flare outwards. The separate box behind it raises the seat
    // back to 0.75 h.
    m.TaperBox({-0.8f * r, 0.22f * h, -0.8f * l}, {0.8f * r, 0.55f * h, 0.6f * l}, 1.05f, 1.1f, 0xC62828);
    m.Box({-0.8f * r, 0.22f * h, -0.8f * l}, {0.8f * r, 0.75f * h, -0.55f * l}, 0xC62828);
    m.Box({-0.7f * r, 0.45f * h, -0.5f * l}, {0.7f * r, 0.5f * h, 0.3f * l}, 0x5D4037);
    // The sack is centred at 0.72 h with a half height of 0.28 h, so it ends at h like the parcel
    // in front of it. Its seed is fixed at 11.
    m.Ico({0, 0.72f * h, -0.35f * l}, {0.55f * r, 0.28f * h, 0.4f * l}, 0x8D6E63, 0.1f, 11);
    m.Box({-0.25f * r, 0.7f * h, 0}, {0.25f * r, h, 0.35f * l}, 0x43A047);
}

void Reindeer(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h, l = 2.2f * r;
    const Rgb fur = 0x8D5A3B, antler = 0xD7C29A;
    Legs(m, 0.35f * r, 0.3f * l, 0.45f * h, 0.07f * r, fur.Scaled(0.8f));
    m.Ellipsoid({0, 0.52f * h, 0}, {0.4f * r, 0.12f * h, 0.45f * l}, 8, 4, fur);
    // The neck climbs 0.2 h · cos 30° = 0.17 h from 0.55 h and meets the head's centre at 0.72 h.
    m.Push({0, 0.55f * h, 0.35f * l}, 0, 30, 0);
    m.Cylinder({0, 0, 0}, 0.14f * r, 0.2f * h, 6, fur);
    m.Pop();
    m.Ellipsoid({0, 0.72f * h, 0.5f * l}, {0.18f * r, 0.07f * h, 0.18f * l}, 8, 4, fur);
    m.Sphere({0, 0.72f * h, 0.68f * l}, 0.09f * r, 0xE53935);
    for (int side = -1; side <= 1; side += 2) {
        m.Push({float(side) * 0.1f * r, 0.76f * h, 0.45f * l}, 0, -10, float(side) * 35);
        m.Cylinder({0, 0, 0}, 0.03f * r, 0.3f * h, 4, antler);
        // Opened inside the antler's frame, so the branch starts 0.18 h along the antler and leans
        // with it. The main beam's 0.3 h, after its two tilts, ends at about h.
        m.Push({0, 0.18f * h, 0}, 0, 50, 0);
        m.Cylinder({0, 0, 0}, 0.03f * r, 0.1f * h, 4, antler);
        m.Pop();
        m.Pop();
    }
    m.Sphere({0, 0.55f * h, -0.48f * l}, 0.08f * r, kWhite);
}

void ChristmasTree(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    m.Frustum({0, 0, 0}, 0.3f * r, 0.25f * r, 0.1f * h, 8, 0xC62828);
    // Lifts the tree so that its foot is inside the pot, which is 0.1 h high. The tip is then at
    // 0.06 h + 0.88 h = 0.94 h, where the star is placed.
    m.Push({0, 0.06f * h, 0});
    Pine(m, 0.88f * h, r, nullptr, 0x2E7D32);
    m.Pop();
    const Rgb balls[4] = {0xE53935, kGold, 0x1E88E5, 0xF4F4F0};
    for (int i = 0; i < 14; ++i) {
        // t is the height along the tree and a the direction around it. They are drawn in this
        // order for each bauble.
        const float t = rng.Range(0.15f, 0.8f), a = rng.Range(0, 6.283f);
        // The distance shrinks with height to follow the cone: t = 0.15 gives 0.72 r and t = 0.8
        // gives 0.17 r. The factor 0.85 keeps the baubles in from the widest branches.
        const float rr = r * (1.0f - t) * 0.85f;
        m.Bead({rr * std::sin(a), 0.06f * h + t * 0.85f * h, rr * std::cos(a)}, 0.06f * r, balls[i % 4]);
    }
    // Turns a flat five-sided disc upright so that it faces along z. It starts at -0.02 r and is
    // 0.04 r thick, so it is centred on the tip.
    m.Push({0, 0.94f * h, 0}, 0, 90, 0);
    m.Cylinder({0, -0.02f * r, 0}, 0.12f * r, 0.04f * r, 5, kGold);
    m.Pop();
    for (int i = 0; i < 3; ++i) {
        const float a = 2.1f * float(i) + 0.5f;
        // The parcels reuse the bauble colours starting at index 2, which gives blue, white and
        // red.
        m.Box({0.55f * r * std::sin(a) - 0.12f * r, 0, 0.55f * r * std::cos(a) - 0.12f * r},
              {0.55f * r * std::sin(a) + 0.12f * r, 0.05f * h, 0.55f * r * std::cos(a) + 0.12f * r},
              balls[(i + 2) % 4]);
    }
}

void LogCabin(Mesh& m, const Size& s, Rng&) {
    const Size plot = s;
    const float hw = plot.r, hd = 1.2f * plot.r, h = plot.h;
    const float wall = 0.5f * h;
    for (int i = 0; i < 6; ++i) {
        // The wall is six equal courses of 0.083 h in two browns; the changing colour is all that
        // marks the logs, since the boxes are flush.
        const float y0 = wall * float(i) / 6;
        m.Box({-0.9f * hw, y0, -0.9f * hd}, {0.9f * hw, y0 + wall / 6, 0.9f * hd},
              i % 2 ? 0x8D5A3B : 0x7A4A2E);
    }
    m.Box({-0.25f * hw, 0, 0.9f * hd}, {0.25f * hw, 0.38f * h, 0.93f * hd}, 0x4E342E);
    for (int side = -1; side <= 1; side += 2) {
        m.Box({float(side) * 0.6f * hw - 0.15f * hw, 0.2f * h, 0.9f * hd},
              {float(side) * 0.6f * hw + 0.15f * hw, 0.36f * h, 0.92f * hd}, 0xFFD54F);
    }
    // In the turned frame local x runs along the cabin's depth, so the gable's corners take hd in
    // x and hw in z. Swapping only the angle or only the sizes would lay the roof across the
    // walls.
    m.Push({0, 0, 0}, 90);
    m.Gable({-hd, wall, -hw}, {hd, 0.9f * h, hw}, kSnow);
    m.Pop();
    m.Box({0.4f * hw, 0.65f * h, -0.5f * hd}, {0.65f * hw, h, -0.25f * hd}, 0x8E8478);
    m.Box({0.38f * hw, 0.96f * h, -0.52f * hd}, {0.67f * hw, h, -0.23f * hd}, kSnow);
}

// A castle: curtain walls with corner towers and a tall keep; `roof` caps the towers.
void Castle(Mesh& m, const Size& s, Rgb wall, Rgb tower, Rgb roof, Rgb keep) {
    const float hw = s.r, hd = 1.15f * s.r, h = s.h;
    // tr is the tower radius and also the inset of the walls. The tower centres thus lie on the
    // wall corners, and their outer sides touch the footprint: hw - tr + tr = hw.
    const float wallH = 0.28f * h, tr = 0.22f * hw;
    Parapet(m, {-hw + tr, 0, -hd + tr}, {hw - tr, wallH, hd - tr}, 0.12f * hw, wall);
    for (int i = 0; i < 8; ++i) {
        // The half added to i centres each merlon in one of eight equal cells, so both ends of the
        // wall keep half a gap. With hw = 1 the centres run from -0.81 to 0.81 in steps of about
        // 0.23.
        const float z = -hd + tr + (2 * hd - 2 * tr) * (float(i) + 0.5f) / 8;
        m.Box({hw - tr - 0.02f * hw, wallH, z - 0.04f * hd},
              {hw - tr + 0.1f * hw, wallH + 0.03f * h, z + 0.04f * hd}, wall);
        // The mirror image of the box above. The offsets swap places as well as signs, so that the
        // first corner still holds the smaller x.
        m.Box({-hw + tr - 0.1f * hw, wallH, z - 0.04f * hd},
              {-hw + tr + 0.02f * hw, wallH + 0.03f * h, z + 0.04f * hd}, wall);
    }
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 ? 1.0f : -1.0f) * (hw - tr), z = (i / 2 ? 1.0f : -1.0f) * (hd - tr);
        m.Cylinder({x, 0, z}, tr, 0.42f * h, 8, tower);
        m.Frustum({x, 0.42f * h, z}, tr * 1.15f, 0, 0.2f * h, 8, roof);
    }
    // The keep, drum and roof are stacked at 0.55 h, 0.75 h and h. The corner towers end at 0.62
    // h, so the middle stays the highest part.
    m.Box({-0.45f * hw, 0, -0.4f * hd}, {0.45f * hw, 0.55f * h, 0.4f * hd}, keep);
    m.Box({-0.2f * hw, 0, hd - tr - 0.02f * hw}, {0.2f * hw, 0.2f * h, hd - tr + 0.14f * hw},
          keep.Scaled(0.85f));
    m.Cylinder({0, 0.55f * h, 0}, 0.3f * hw, 0.2f * h, 8, tower);
    m.Frustum({0, 0.75f * h, 0}, 0.36f * hw, 0, 0.25f * h, 8, roof);
}

void IceCastle(Mesh& m, const Size& s, Rng&) {
    // The four colours go in the order wall, tower, roof, keep. The shape is the same as the candy
    // castle's, so a change to Castle alters both.
    Castle(m, s, 0xD6F0FA, 0xBDE6F6, 0xF7FBFF, 0xA8DCF2);
}

// ---- 85xx candy world ----------------------------------------------------------------------

void Lollipop(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    const Rgb a = rng.Pick(std::vector<Rgb>{0xEC407A, 0x7E57C2, 0x26A69A}), b = kWhite;
    m.Cylinder({0, 0, 0}, r, 0.05f * h, 10, 0xF8BBD0);
    m.Cylinder({0, 0, 0}, 0.06f * r, 0.7f * h, 6, kWhite);
    m.Push({0, 0.7f * h + 0.9f * r * 0.0f, 0}, 0, 90, 0);
    for (int i = 0; i < 4; ++i) {
        // The radii are 1, 0.76, 0.52 and 0.28 r, in alternating colours, which makes rings from
        // plain discs.
        const float rr = r * (1.0f - 0.24f * float(i));
        // Each smaller disc starts 0.01 earlier and is 0.02 thicker, so it sticks out by 0.01 on
        // both faces. With equal thickness the inner discs would be hidden or flicker.
        m.Cylinder({0, -0.12f * r - 0.01f * float(i), -0.0f}, rr, 0.24f * r + 0.02f * float(i), 12,
                   i % 2 ? b : a);
    }
    m.Pop();
}

void Cupcake(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    const Rgb cup = rng.Pick(std::vector<Rgb>{0x4FC3F7, 0xFFB74D, 0xBA68C8});
    m.Frustum({0, 0, 0}, 0.75f * r, r, 0.4f * h, 12, cup, nullptr);
    const Rgb cupDark = cup.Scaled(0.85f);
    m.Frustum({0, 0, 0}, 0.76f * r, 1.01f * r, 0.4f * h, 12, cup, &cupDark);
    m.Torus({0, 0.48f * h, 0}, 0.7f * r, 0.28f * r, 10, 5, 0xF8BBD0);
    m.Torus({0, 0.62f * h, 0}, 0.45f * r, 0.22f * r, 10, 5, 0xF8BBD0);
    m.Dome({0, 0.66f * h, 0}, {0.4f * r, 0.2f * h, 0.4f * r}, 8, 2, 0xF48FB1);
    m.Sphere({0, 0.9f * h, 0}, 0.18f * r, 0xD32F2F);
    // The cherry's stem fills the last 0.04 h up to h.
    m.Cylinder({0, 0.96f * h, 0}, 0.02f * r, 0.04f * h, 4, 0x33691E);
}

void Donut(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    const Rgb dough = 0xE0A96D, glaze = 0x6D4C41;
    m.Torus({0, 0.45f * h, 0}, 0.62f * r, 0.38f * r, 12, 6, dough, &glaze);
    const Rgb sprinkles[4] = {0xF06292, 0xFFF176, 0x4FC3F7, 0xFFFFFF};
    for (int i = 0; i < 10; ++i) {
        // The distance stays between 0.45 r and 0.8 r, near the tube's centre line at 0.62 r,
        // where the top is almost level. Further in or out, a flat sprinkle would float above the
        // curve.
        const float a = rng.Range(0, 6.283f), d = rng.Range(0.45f, 0.8f) * r;
        // The tube's top is 0.38 r above its centre. Starting at 0.36 r with a thickness of 0.03
        // r, a sprinkle is partly sunk and still shows.
        m.Push({d * std::sin(a), 0.45f * h + 0.36f * r, d * std::cos(a)}, rng.Range(0, 180));
        m.Box({-0.02f * r, 0, -0.08f * r}, {0.02f * r, 0.03f * r, 0.08f * r}, sprinkles[i % 4]);
        m.Pop();
    }
}

void Sweet(Mesh& m, const Size& s, Rng& rng) {
    const float r = s.r, h = s.h;
    const Rgb c = rng.Pick(std::vector<Rgb>{0xFF5252, 0xFFD740, 0x69F0AE, 0x40C4FF});
    m.Ellipsoid({0, 0.5f * h, 0}, {r, 0.5f * h, 1.2f * r}, 10, 5, c);
    for (int side = -1; side <= 1; side += 2) {
        // Each wrapper end starts at 1.1 r, inside the sweet that reaches 1.2 r, and the sign
        // turns its cone outwards. It opens from 0.12 r to 0.55 h over a length of 0.7 r.
        m.Push({0, 0.5f * h, float(side) * 1.1f * r}, 0, float(side) * 90, 0);
        m.Frustum({0, 0, 0}, 0.12f * r, 0.55f * h, 0.7f * r, 6, c.Scaled(1.15f));
        m.Pop();
    }
}

void IceCream(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Frustum({0, 0, 0}, 0.04f * r, 0.62f * r, 0.45f * h, 8, 0xD9A55B);
    const Rgb scoops[3] = {0xF8BBD0, 0xB2DFDB, 0xFFF9C4};
    for (int i = 0; i < 3; ++i) {
        // The scoops are 0.17 h apart with a half height of 0.12 h, so neighbours overlap by 0.07
        // h. The lowest dips to 0.4 h, below the cone's rim at 0.45 h, and each is 0.12 r narrower
        // than the one under it.
        m.Ellipsoid({0, 0.52f * h + float(i) * 0.17f * h, 0},
                    {r * (1.0f - 0.12f * float(i)), 0.12f * h, r * (1.0f - 0.12f * float(i))}, 10, 5,
                    scoops[i]);
    }
    m.Sphere({0, 0.96f * h, 0}, 0.15f * r, 0xD32F2F);
}

void Gingerbread(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    const Rgb cookie = 0xB5733A, icing = kWhite;
    m.Cylinder({0, 0, 0}, r, 0.04f * h, 12, 0xFFFFFF);
    // Half the thickness of the figure. Limbs, body and head all use it, so their front faces are
    // on one plane and the buttons and eyes can start at z = t.
    const float t = 0.12f * r;
    for (int side = -1; side <= 1; side += 2) {
        m.Push({float(side) * 0.2f * r, 0.04f * h, 0}, 0, 0, float(side) * 15);
        // Tilted 15 degrees, the leg still reaches about 0.38 h, which is inside the body that
        // starts at 0.35 h.
        m.Box({-0.14f * r, 0, -t}, {0.14f * r, 0.35f * h, t}, cookie);
        m.Pop();
        m.Push({float(side) * 0.3f * r, 0.62f * h, 0}, 0, 0, float(side) * 60);
        m.Box({-0.12f * r, 0, -t}, {0.12f * r, 0.5f * r, t}, cookie);
        // The icing cuff is slightly larger than the arm on its visible sides, and it is drawn in
        // the arm's frame so that it follows the tilt.
        m.Box({-0.13f * r, 0.4f * r, -t - 0.01f}, {0.13f * r, 0.44f * r, t + 0.01f}, icing);
        m.Pop();
    }
    m.Box({-0.32f * r, 0.35f * h, -t}, {0.32f * r, 0.68f * h, t}, cookie);
    m.Push({0, 0.82f * h, 0}, 0, 90, 0);
    m.Cylinder({0, -t, 0}, 0.28f * r, 2 * t, 10, cookie);
    m.Pop();
    for (int i = 0; i < 3; ++i)
        m.Box({-0.05f * r, 0.4f * h + float(i) * 0.08f * h, t},
              {0.05f * r, 0.44f * h + float(i) * 0.08f * h, t + 0.02f}, 0xE53935);
    for (int side = -1; side <= 1; side += 2)
        m.Box({float(side) * 0.1f * r - 0.03f * r, 0.84f * h, t},
              {float(side) * 0.1f * r + 0.03f * r, 0.87f * h, t + 0.02f}, icing);
}

void LayerCake(Mesh& m, const Size& s, Rng&) {
    const float r = s.r, h = s.h;
    m.Cylinder({0, 0, 0}, r, 0.03f * h, 16, kWhite);
    const Rgb tiers[3] = {0xF8BBD0, 0xFFF3E0, 0x8D6E63};
    // y is the top of the stack so far and tr the radius of the next tier. Both are advanced at
    // the end of each pass, and the candles below use the final y.
    float y = 0.03f * h, tr = 0.92f * r;
    for (int i = 0; i < 3; ++i) {
        const float th = 0.25f * h;
        m.Cylinder({0, y, 0}, tr, th, 16, tiers[i]);
        m.Torus({0, y + th, 0}, tr * 0.95f, 0.06f * r, 12, 3, kWhite);
        y += th;
        // The radii are 0.92, 0.66 and 0.48 r, so each tier leaves a ledge around the next one.
        tr *= 0.72f;
    }
    for (int i = 0; i < 5; ++i) {
        // 1.2566 is a fifth of a turn. The circle of 0.25 r fits on the top tier of 0.48 r, and
        // the candles start at y = 0.03 h + 3 · 0.25 h = 0.78 h.
        const float a = 1.2566f * float(i);
        m.Cylinder({0.25f * r * std::sin(a), y, 0.25f * r * std::cos(a)}, 0.03f * r, 0.12f * h, 6,
                   i % 2 ? 0x4FC3F7 : 0xFFEB3B);
        m.Bead({0.25f * r * std::sin(a), y + 0.14f * h, 0.25f * r * std::cos(a)}, 0.03f * r, 0xFF9800);
    }
    for (int i = 0; i < 8; ++i) {
        const float a = 0.785f * float(i);
        // Cherries on the lowest ledge: its surface is at 0.28 h, and 0.82 r lies between the
        // second tier at 0.66 r and the edge at 0.92 r. New tier sizes need new numbers here.
        m.Bead({0.82f * r * std::sin(a), 0.3f * h, 0.82f * r * std::cos(a)}, 0.08f * r, 0xD32F2F);
    }
}

void CandyHouse(Mesh& m, const Size& s, Rng&) {
    const float hw = s.r, hd = 1.2f * s.r, h = s.h;
    const Rgb ginger = 0xB5733A, icing = kWhite, roof = 0xF48FB1;
    const float wall = 0.5f * h;
    m.Box({-0.9f * hw, 0, -0.9f * hd}, {0.9f * hw, wall, 0.9f * hd}, ginger);
    m.Box({-0.92f * hw, wall - 0.04f * h, -0.92f * hd}, {0.92f * hw, wall, 0.92f * hd}, icing);
    m.Box({-0.25f * hw, 0, 0.9f * hd}, {0.25f * hw, 0.32f * h, 0.94f * hd}, 0x5D4037);
    for (int side = -1; side <= 1; side += 2) {
        m.Box({float(side) * 0.6f * hw - 0.15f * hw, 0.2f * h, 0.9f * hd},
              {float(side) * 0.6f * hw + 0.15f * hw, 0.34f * h, 0.93f * hd}, 0xFFF59D);
        m.Push({float(side) * 0.98f * hw, 0, 0.9f * hd}, 0, 0, 0);
        m.Cylinder({0, 0, 0}, 0.02f * hw, 0.3f * h, 4, kWhite);
        // The second frame is set on the pole at 0.35 h and turned upright, so that the lollipop's
        // disc faces along z. Both frames are closed before the next side.
        m.Push({0, 0.35f * h, 0}, 0, 90, 0);
        m.Cylinder({0, -0.02f * hw, 0}, 0.1f * hw, 0.04f * hw, 10, side < 0 ? 0xE53935 : 0x7E57C2);
        m.Pop();
        m.Pop();
    }
    m.Push({0, 0, 0}, 90);
    // Turned by 90 degrees like the log cabin's roof, hence hd in x and hw in z.
    m.Gable({-hd, wall, -hw}, {hd, 0.92f * h, hw}, roof);
    m.Pop();
    const Rgb dots[3] = {0xFFEB3B, 0x4FC3F7, 0x81C784};
    for (int i = 0; i < 6; ++i) {
        const float z = -0.75f * hd + float(i) * 0.3f * hd;
        // The height comes from the roof's slope, which falls from 0.92 h at the ridge to 0.5 h at
        // hw: at 0.45 hw it is 0.92 - 0.45 · 0.42 = 0.73 h. Changing the roof moves this surface
        // away from the dots.
        m.Bead({0.45f * hw, 0.73f * h, z}, 0.06f * hw, dots[i % 3]);
        m.Bead({-0.45f * hw, 0.73f * h, z}, 0.06f * hw, dots[(i + 1) % 3]);
    }
    m.Box({0.3f * hw, 0.75f * h, -0.5f * hd}, {0.5f * hw, h, -0.3f * hd}, 0xF8BBD0);
}

void CandyCastle(Mesh& m, const Size& s, Rng&) {
    Castle(m, s, 0xF8BBD0, 0xB2DFDB, 0xCE93D8, 0xFFF59D);
}

}  // namespace

void AddThemeModels(Catalog& c) {
    // The keys are the table's four-digit codes as text. All builders share one signature, which
    // is why those that need no random choice still accept an Rng.
    c["8101"] = Palm;
    c["8102"] = BeachParasol;
    c["8103"] = DeckChair;
    c["8104"] = SandCastle;
    c["8105"] = LifeguardTower;
    c["8106"] = RowingBoat;
    c["8107"] = Speedboat;
    c["8108"] = Yacht;
    c["8109"] = Lighthouse;
    c["8201"] = Fern;
    c["8202"] = Rock;
    c["8203"] = Eggs;
    c["8204"] = Fossil;
    c["8205"] = Cycad;
    c["8206"] = Raptor;
    c["8207"] = Triceratops;
    c["8208"] = Trex;
    c["8209"] = LongNeck;
    c["8210"] = Volcano;
    c["8301"] = Lantern;
    c["8302"] = StoneLion;
    c["8303"] = Cart;
    c["8304"] = Well;
    c["8305"] = Incense;
    c["8306"] = Archway;
    c["8307"] = BellTower;
    c["8308"] = Pagoda;
    c["8401"] = Snowman;
    c["8402"] = Gift;
    c["8403"] = SnowyPine;
    c["8404"] = CandyCane;
    c["8405"] = Sleigh;
    c["8406"] = Reindeer;
    c["8407"] = ChristmasTree;
    c["8408"] = LogCabin;
    c["8409"] = IceCastle;
    c["8501"] = Lollipop;
    c["8502"] = Cupcake;
    c["8503"] = Donut;
    c["8504"] = Sweet;
    c["8505"] = IceCream;
    c["8506"] = Gingerbread;
    c["8507"] = LayerCake;
    c["8508"] = CandyHouse;
    c["8509"] = CandyCastle;
}

}  // namespace gulpan_models
