// What a renderer draws for an object: a model file or a unit primitive scaled by the
// transform, in a colour (times its material's), with or without shadows, and its part in the
// ground's cut-out. Drawing belongs to the renderer (Renderer.h); content and game code set
// these fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

class Material;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// Unit shapes centred on the object, base at y = 0 for the standing ones (box, cylinder, cone);
// discs, rings and planes lie flat in the xz plane.
enum class PrimitiveShape { None, Box, Cylinder, Cone, Sphere, Disc, Ring, Plane };

// How a renderer takes part in the ground's cut-out: what lies below the ground shows only
// through the holes' mouths. A mouth is drawn pure black and opens the ground where it lies;
// a tube is the black inside below a mouth, seen only through it; the ground is drawn
// everywhere except through the mouths.
enum class CutOut { None, Ground, Mouth, Tube };

class MeshRenderer : public Component {
  public:
    std::string model;  // a resource path ("Models/3011"); empty when a primitive is drawn
    PrimitiveShape primitive = PrimitiveShape::None;
    float innerRadius = 0.8f;  // of a ring, as a share of its outer radius
    Color color{1, 1, 1, 1};
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    CutOut cutOut = CutOut::None;

    // The material this renderer draws with; until it is given one, the shared default.
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its shared material, made on first use; changing it leaves
    // the shared one and every other renderer alone.
    const std::shared_ptr<Material>& material();
    bool hasOwnMaterial() const { return ownMaterial_; }

    // Whether some camera saw it in the last rendered frame.
    bool isVisible() const { return visible_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Renderer;
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
    bool visible_ = false;
    int32_t slot_ = -1;  // the renderer's index of it while enabled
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

template <>
struct host::EnumNames<host::CutOut> {
    static constexpr EnumName<CutOut> names[] = {
        {"None", CutOut::None}, {"Ground", CutOut::Ground}, {"Mouth", CutOut::Mouth}, {"Tube", CutOut::Tube}};
};
