// Parts that several models share: palettes, people, trees, wheels, cars and the pieces of a
// building (storeys with window bands, parapets, roof kit). All stand on y = 0 facing +z.
#pragma once

#include <vector>

#include "tools/models/Mesh.h"
#include "tools/models/Rng.h"

namespace gulpan_models::kit {

// Colours of the toy town.
inline constexpr Rgb kAsphalt = 0x3C3F44;
inline constexpr Rgb kTyre = 0x26272B;
inline constexpr Rgb kMetal = 0x8A9099;
inline constexpr Rgb kDarkMetal = 0x4A5059;
inline constexpr Rgb kWhite = 0xF4F4F0;
inline constexpr Rgb kGlass = 0x7FA6C9;
inline constexpr Rgb kDarkGlass = 0x45607E;
inline constexpr Rgb kLeaf = 0x5DAE4B;
inline constexpr Rgb kLeafDark = 0x3E8A3A;
inline constexpr Rgb kTrunk = 0x8A5A34;
inline constexpr Rgb kConcrete = 0xC9C5BC;
inline constexpr Rgb kStone = 0xA9A59C;
inline constexpr Rgb kWood = 0xA8713F;
inline constexpr Rgb kRed = 0xD9463B;
inline constexpr Rgb kYellow = 0xF5C73B;
inline constexpr Rgb kLamp = 0xFFF2B0;
inline constexpr Rgb kGold = 0xE0B43C;

Rgb Pastel(Rng& rng);
Rgb Bright(Rng& rng);  // car paints
Rgb Shirt(Rng& rng);
Rgb Skin(Rng& rng);
Rgb Hair(Rng& rng);
Rgb Trim(Rgb body);     // darker edge colour
Rgb Windows(Rgb body);  // darker and bluer than the wall

struct PersonLook {
    float height = 1.8f;
    Rgb shirt, legs, skin, hair;
    float swing = 25;  // arm and leg swing, degrees
    bool skirt = false;
    float headScale = 1;
};
void Person(Mesh& m, const PersonLook& look);

// Round crown of jittered icospheres over a trunk.
void Tree(Mesh& m, float height, float crownR, Rng& rng, Rgb leaf = kLeaf, Rgb leafDark = kLeafDark);
// Cone tiers; `snow` caps each tier.
void Pine(Mesh& m, float height, float r, const Rgb* snow, Rgb leaf = 0x2F7A44);

// A wheel with its axle along x.
void WheelX(Mesh& m, Vec3 centre, float r, float width, Rgb tyre = kTyre, Rgb hub = kMetal);

struct CarLook {
    float width = 2, length = 4.2f, height = 1.5f;
    Rgb body, glass = kGlass;
    float cabinFront = 0.15f, cabinBack = -0.32f;  // share of the length from the centre
};
// Body, cabin, four wheels, lights; returns the cabin roof height.
float Car(Mesh& m, const CarLook& look);

// A storeyed block: walls from lo to hi with a darker window band on every storey.
void Storeys(Mesh& m, Vec3 lo, Vec3 hi, Rgb wall, Rgb windows, float storey, float firstBand = 0.3f);
// A low wall around the top edge of a box footprint.
void Parapet(Mesh& m, Vec3 lo, Vec3 hi, float thickness, Rgb c);
void WaterTank(Mesh& m, Vec3 base, float r, float h);
void Antenna(Mesh& m, Vec3 base, float h);
void Door(Mesh& m, Vec3 frontCentre, float w, float h, Rgb c = 0x6B4A35);

}  // namespace gulpan_models::kit
