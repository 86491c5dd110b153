// A small deterministic rasteriser for the generated pictures: shapes are signed distance
// functions in pixels, painted anti-aliased over a premultiplied float canvas and read out
// as straight-alpha RGBA bytes. Relies on nothing but the standard library.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gulpan_pictures {

struct Vec {
    float x = 0, y = 0;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    // 0xRRGGBB with an alpha of 0..1.
    static Color Hex(uint32_t rgb, float a = 1.f);
    Color WithAlpha(float a) const { return {r, g, b, a}; }
    Color Mix(const Color& o, float t) const;
};

// Negative inside, positive outside, in pixels.
using Shape = std::function<float(Vec)>;
// The colour at a point, for gradients.
using Paint = std::function<Color(Vec)>;

namespace sdf {
Shape Circle(Vec centre, float radius);
Shape Ring(Vec centre, float radius, float halfWidth);
Shape RoundBox(Vec centre, Vec half, float radius);
Shape Segment(Vec a, Vec b, float halfWidth);
Shape Polygon(std::vector<Vec> points);  // any simple polygon, either winding
Shape Star(Vec centre, float outer, float inner, int points, float turn = 0);
Shape HalfPlaneBelow(float y);  // inside where the point lies below y (larger y)
Shape HalfPlaneAbove(float y);
Shape HalfPlaneRightOf(float x);
Shape Union(std::vector<Shape> parts);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Grow(Shape a, float by);  // rounds corners too when by > 0
Shape Moved(Shape a, Vec by);
Shape Rotated(Shape a, Vec centre, float radians);
}  // namespace sdf

Paint Solid(Color c);
Paint Vertical(Color top, float yTop, Color bottom, float yBottom);

class Canvas {
  public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, Color c) { Fill(shape, Solid(c)); }
    // A soft shadow: the shape's coverage smeared over blur pixels each side.
    void Shadow(const Shape& shape, Vec offset, float blur, Color c);
    // Straight alpha, rows top first; transparent pixels are black.
    std::vector<uint8_t> Rgba() const;

  private:
    int width_, height_;
    std::vector<float> px_;  // premultiplied
};

}  // namespace gulpan_pictures
