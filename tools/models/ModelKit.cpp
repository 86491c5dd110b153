/*
 * Assembles people, trees, cars and parts of buildings from the primitives of Mesh, and picks
 * palette colours through the caller's Rng. Each part is added to the mesh in whatever frame is
 * current, so a caller moves or turns it by pushing a frame first. Person and WheelX push frames
 * of their own and pop them again, leaving the stack as they found it. Dimensions are mostly
 * shares of the part's overall size, and pieces overlap on purpose so that no gaps show at the
 * joints.
 */
#include "tools/models/ModelKit.h"

#include <algorithm>
#include <cmath>

namespace gulpan_models::kit {

Rgb Pastel(Rng& rng) {
    // cream, salmon, mint, sky blue, butter yellow, lilac
    static const std::vector<Rgb> p{0xF3E5C0, 0xF4A68C, 0xA8E0C4, 0xA6D3F0, 0xF7E08A, 0xC9B3E6};
    return rng.Pick(p);
}

Rgb Bright(Rng& rng) {
    static const std::vector<Rgb> p{0xE53935, 0x1E88E5, 0x43A047, 0xFB8C00,
                                    0xF4F4F0, 0x8E24AA, 0x00ACC1, 0xFDD835};
    return rng.Pick(p);
}

Rgb Shirt(Rng& rng) {
    static const std::vector<Rgb> p{0xE53935, 0x43A047, 0xFB8C00, 0x8E24AA,
                                    0x00ACC1, 0xFDD835, 0xF06292, 0xF4F4F0};
    return rng.Pick(p);
}

Rgb Skin(Rng& rng) {
    static const std::vector<Rgb> p{0xF2C9A0, 0xE0AC7E, 0xC68B59, 0x8D5A3B};
    return rng.Pick(p);
}

Rgb Hair(Rng& rng) {
    static const std::vector<Rgb> p{0x2B1E16, 0x4A3020, 0x7A5230, 0xC9A45C, 0x1A1A1A};
    return rng.Pick(p);
}

Rgb Trim(Rgb body) {
    return body.Scaled(0.72f);
}

Rgb Windows(Rgb body) {
    return body.Mix(0x3E5F86, 0.62f);
}

void Person(Mesh& m, const PersonLook& look) {
    const float h = look.height;
    // The leg is a little shorter than the hip is high: at h = 1.8 the hip sits at 0.846 and the
    // leg is 0.81 long, so an unswung foot ends 0.036 above y = 0.
    const float hip = 0.47f * h, leg = 0.45f * h;
    const float headR = 0.09f * h * look.headScale;
    const float shoulder = hip + 0.27f * h;
    // Legs swing opposite to the arms.
    for (int side = -1; side <= 1; side += 2) {
        // The frame's origin is the hip joint and the leg hangs below it, so a positive pitch
        // carries the foot backwards. The arms take the opposite sign about the shoulder, which
        // brings the hand forward on the side whose foot is back.
        m.Push({float(side) * 0.055f * h, hip, 0}, 0, float(side) * look.swing, 0);
        m.Cylinder({0, -leg, 0}, 0.045f * h, leg, 6, look.legs);
        m.Box({-0.045f * h, -leg, -0.03f * h}, {0.045f * h, -leg + 0.04f * h, 0.08f * h}, 0x2A2A2E);
        m.Pop();
    }
    if (look.skirt) m.Frustum({0, hip - 0.14f * h, 0}, 0.15f * h, 0.1f * h, 0.18f * h, 8, look.legs);
    m.Capsule({0, hip - 0.04f * h, 0}, 0.105f * h, 0.34f * h, 8, look.shirt);
    for (int side = -1; side <= 1; side += 2) {
        m.Push({float(side) * 0.13f * h, shoulder, 0}, 0, -float(side) * look.swing, float(side) * 8);
        m.Frustum({0, -0.29f * h, 0}, 0.03f * h, 0.036f * h, 0.29f * h, 5, look.shirt);
        // A round shoulder, so that the arm's top never pokes out like a raised hand.
        m.Bead({0, 0, 0}, 0.045f * h, look.shirt);
        m.Box({-0.03f * h, -0.33f * h, -0.03f * h}, {0.03f * h, -0.28f * h, 0.03f * h}, look.skin);
        m.Pop();
    }
    // The head is placed down from the top, so a larger headScale grows it towards the shoulders
    // and the person stays about h tall.
    const float headY = h - headR * 1.05f;
    m.Ellipsoid({0, headY, 0}, {headR, headR, headR}, 8, 4, look.skin);
    m.Dome({0, headY + 0.01f * h, -0.012f * h}, {headR * 1.06f, headR * 1.02f, headR * 1.06f}, 8, 2,
           look.hair);
}

void Tree(Mesh& m, float height, float crownR, Rng& rng, Rgb leaf, Rgb leafDark) {
    const float trunkH = height - 1.6f * crownR;
    // The trunk runs on into the crown to hide its end. With height 6 and crownR 2 it stops at
    // 3.6, while the main ball reaches down to about 2.1. The height must exceed 1.2 * crownR, or
    // the trunk has no positive length.
    m.Frustum({0, 0, 0}, crownR * 0.16f, crownR * 0.11f, trunkH + crownR * 0.4f, 6, kTrunk);
    const float cy = height - crownR;
    // Each ball takes its own seed, in a separate statement, so the order of the draws is fixed;
    // reordering them changes the shape of the crown.
    m.Ico({0, cy, 0}, {crownR, crownR * 0.95f, crownR}, leaf, 0.12f, rng.Next());
    m.Ico({crownR * 0.45f, cy - crownR * 0.35f, crownR * 0.2f},
          {crownR * 0.6f, crownR * 0.55f, crownR * 0.6f}, leafDark, 0.15f, rng.Next());
    m.Ico({-crownR * 0.4f, cy - crownR * 0.3f, -crownR * 0.3f},
          {crownR * 0.55f, crownR * 0.5f, crownR * 0.55f}, leaf.Scaled(1.08f), 0.15f, rng.Next());
}

void Pine(Mesh& m, float height, float r, const Rgb* snow, Rgb leaf) {
    const float trunk = height * 0.15f;
    m.Cylinder({0, 0, 0}, r * 0.14f, trunk + 0.1f, 6, kTrunk);
    const int tiers = 3;
    float y = trunk;
    float tr = r;
    // Tiers start 0.6 of a step apart, so three of them span 0.6 + 0.6 + 1 = 2.2 steps. For height
    // 10 the trunk is 1.5, a step is about 3.86 and the tiers start at 1.5, 3.82 and 6.14. The
    // last one takes the exact remainder, so its tip lands on the height.
    const float step = (height - trunk) / 2.2f;
    for (int i = 0; i < tiers; ++i) {
        const float th = (i == tiers - 1) ? height - y : step;
        m.Frustum({0, y, 0}, tr, 0, th, 8, leaf);
        // At 0.55 of its height the green cone has narrowed to 0.45 of its radius. The snow starts
        // there at 0.47 and ends at 1.01 of the tier's height, so it lies just outside the leaf
        // surface all the way up.
        if (snow) m.Frustum({0, y + th * 0.55f, 0}, tr * 0.47f, 0, th * 0.46f, 8, *snow);
        y += step * 0.6f;
        tr *= 0.75f;
    }
}

void WheelX(Mesh& m, Vec3 centre, float r, float width, Rgb tyre, Rgb hub) {
    // A roll of 90 degrees lays the cylinder's y axis along x; starting at -width / 2 then centres
    // the wheel on the given point.
    m.Push(centre, 0, 0, 90);
    m.Cylinder({0, -width / 2, 0}, r, width, 10, tyre);
    // The hub is 0.01 longer at both ends, so its faces do not coincide with the tyre's.
    m.Cylinder({0, -width / 2 - 0.01f, 0}, r * 0.5f, width + 0.02f, 6, hub);
    m.Pop();
}

float Car(Mesh& m, const CarLook& c) {
    const float w = c.width, l = c.length, h = c.height;
    // The wheel radius is also the height of its centre, so the tyres touch y = 0.
    const float wheelR = 0.22f * h, hw = w / 2;
    for (int sx = -1; sx <= 1; sx += 2) {
        for (int sz = -1; sz <= 1; sz += 2) {
            WheelX(m, {float(sx) * (hw - 0.12f * w), wheelR, float(sz) * 0.31f * l}, wheelR, 0.22f * w);
        }
    }
    const float bodyLo = 0.12f * h, bodyHi = 0.52f * h;
    m.Box({-hw, bodyLo, -l / 2}, {hw, bodyHi, l / 2}, c.body);
    // Bumpers and lights.
    m.Box({-hw * 0.96f, bodyLo - 0.02f, l / 2}, {hw * 0.96f, bodyLo + 0.12f * h, l / 2 + 0.06f}, kDarkMetal);
    m.Box({-hw * 0.96f, bodyLo - 0.02f, -l / 2 - 0.06f}, {hw * 0.96f, bodyLo + 0.12f * h, -l / 2},
          kDarkMetal);
    for (int sx = -1; sx <= 1; sx += 2) {
        const float x = float(sx) * hw * 0.7f;
        m.Box({x - 0.12f * w, bodyHi - 0.14f * h, l / 2}, {x + 0.12f * w, bodyHi - 0.05f * h, l / 2 + 0.03f},
              kLamp);
        m.Box({x - 0.1f * w, bodyHi - 0.14f * h, -l / 2 - 0.03f}, {x + 0.1f * w, bodyHi - 0.05f * h, -l / 2},
              0xC62828);
    }
    const float roofLo = 0.9f * h;
    m.TaperBox({-hw * 0.88f, bodyHi, c.cabinBack * l}, {hw * 0.88f, roofLo, c.cabinFront * l}, 0.86f, 0.72f,
               c.glass);
    // The roof slab repeats the 0.72 by which the cabin's top is shortened, about the same middle,
    // so it covers the glass exactly in z. Change both factors together.
    const float depth = (c.cabinFront - c.cabinBack) * l * 0.72f;
    const float mid = (c.cabinFront + c.cabinBack) * l / 2;
    m.Box({-hw * 0.78f, roofLo, mid - depth / 2}, {hw * 0.78f, roofLo + 0.07f * h, mid + depth / 2}, c.body);
    return roofLo + 0.07f * h;
}

void Storeys(Mesh& m, Vec3 lo, Vec3 hi, Rgb wall, Rgb windows, float storey, float firstBand) {
    m.Box(lo, hi, wall);
    // A remainder of at least 0.8 of a storey earns another one, and the height is then shared
    // evenly. With storey 3, a 10 high wall gets 3 storeys of 3.33 and an 11.5 high wall gets 4 of
    // 2.875. The storey height must be above zero.
    const int n = std::max(1, int(std::floor((hi.y - lo.y) / storey + 0.2f)));
    const float s = (hi.y - lo.y) / float(n);
    const float e = std::min(hi.x - lo.x, hi.z - lo.z) * 0.015f + 0.02f;
    for (int i = 0; i < n; ++i) {
        const float y0 = lo.y + s * (float(i) + firstBand), y1 = lo.y + s * (float(i) + 0.78f);
        // Each band is a whole box through the block, of which only the rim shows, standing e
        // proud of all four walls. firstBand has to stay below 0.78, the band's upper edge.
        m.Box({lo.x - e, y0, lo.z - e}, {hi.x + e, y1, hi.z + e}, windows);
    }
}

void Parapet(Mesh& m, Vec3 lo, Vec3 hi, float t, Rgb c) {
    m.Box({lo.x, lo.y, lo.z}, {hi.x, hi.y, lo.z + t}, c);
    m.Box({lo.x, lo.y, hi.z - t}, {hi.x, hi.y, hi.z}, c);
    // These two walls stop short by t at either end, where the first two already fill the corners,
    // so no faces coincide there.
    m.Box({lo.x, lo.y, lo.z + t}, {lo.x + t, hi.y, hi.z - t}, c);
    m.Box({hi.x - t, lo.y, lo.z + t}, {hi.x, hi.y, hi.z - t}, c);
}

void WaterTank(Mesh& m, Vec3 base, float r, float h) {
    const float legs = h * 0.35f;
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the side in x and the next bit the side in z, giving the four
        // corners.
        const float x = (i % 2 ? 1.0f : -1.0f) * r * 0.6f, z = (i / 2 ? 1.0f : -1.0f) * r * 0.6f;
        m.Box({base.x + x - r * 0.08f, base.y, base.z + z - r * 0.08f},
              {base.x + x + r * 0.08f, base.y + legs, base.z + z + r * 0.08f}, kDarkMetal);
    }
    // Legs, barrel and lid take 0.35, 0.45 and 0.2 of h, which add up to the whole height.
    m.Cylinder({base.x, base.y + legs, base.z}, r, h * 0.45f, 8, 0x9C6B44);
    m.Frustum({base.x, base.y + legs + h * 0.45f, base.z}, r * 1.05f, 0, h * 0.2f, 8, 0x6E4A30);
}

void Antenna(Mesh& m, Vec3 base, float h) {
    m.Cylinder(base, h * 0.02f + 0.03f, h, 4, kDarkMetal);
    m.Box({base.x - h * 0.12f, base.y + h * 0.6f, base.z - 0.03f},
          {base.x + h * 0.12f, base.y + h * 0.63f, base.z + 0.03f}, kDarkMetal);
    // The ball is centred on the mast's tip, so the antenna ends above h: at 10.34 for h = 10.
    m.Sphere({base.x, base.y + h, base.z}, h * 0.03f + 0.04f, kRed);
}

void Door(Mesh& m, Vec3 f, float w, float h, Rgb c) {
    // f is the middle of the door's bottom edge on the wall plane. The box starts 0.02 behind that
    // plane, which leaves no gap at the wall.
    m.Box({f.x - w / 2, f.y, f.z - 0.02f}, {f.x + w / 2, f.y + h, f.z + 0.06f}, c);
}

}  // namespace gulpan_models::kit
