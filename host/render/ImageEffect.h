// Full-screen effects of a camera: a component on the camera's object that also derives from
// ImageEffect is asked, after the camera drew its scene, for the material to draw the picture
// through. Components run in their order on the object; disabled ones are skipped.
#pragma once

namespace host {

class Material;

class ImageEffect {
  public:
    virtual ~ImageEffect() = default;
    // The material the camera's picture is drawn through (its shader reads the picture as its
    // main texture), or nullptr to leave the picture as it is.
    virtual const Material* ImageEffectMaterial() = 0;
};

}  // namespace host
