// What a renderer draws for an object: a model file or a unit primitive scaled by the
// transform, in a colour, with or without shadows. Drawing belongs to the renderer; content
// and game code set these fields.
#pragma once

#include <string>

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// Unit shapes centred on the object, base at y = 0 for the standing ones (box, cylinder, cone);
// discs, rings and planes lie flat in the xz plane.
enum class PrimitiveShape { None, Box, Cylinder, Cone, Sphere, Disc, Ring, Plane };

class MeshRenderer : public Component {
  public:
    std::string model;  // a resource path ("Models/3011"); empty when a primitive is drawn
    PrimitiveShape primitive = PrimitiveShape::None;
    float innerRadius = 0.8f;  // of a ring, as a share of its outer radius
    Color color{1, 1, 1, 1};
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
};

}  // namespace host

template <>
struct host::EnumNames<host::ShadowCastingMode> {
    static constexpr EnumName<ShadowCastingMode> names[] = {{"Off", ShadowCastingMode::Off},
                                                            {"On", ShadowCastingMode::On},
                                                            {"TwoSided", ShadowCastingMode::TwoSided},
                                                            {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}};
};

template <>
struct host::EnumNames<host::PrimitiveShape> {
    static constexpr EnumName<PrimitiveShape> names[] = {
        {"None", PrimitiveShape::None},         {"Box", PrimitiveShape::Box},
        {"Cylinder", PrimitiveShape::Cylinder}, {"Cone", PrimitiveShape::Cone},
        {"Sphere", PrimitiveShape::Sphere},     {"Disc", PrimitiveShape::Disc},
        {"Ring", PrimitiveShape::Ring},         {"Plane", PrimitiveShape::Plane}};
};
