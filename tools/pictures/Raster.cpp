/*
 * Turns signed distance functions into anti-aliased pixels. The shape builders return closures
 * that give a point's distance to an edge, and the combinators wrap those closures in new ones, so
 * no distance is worked out until Canvas::Fill samples the final shape at pixel centres. Fill
 * blends over a premultiplied float buffer, so later calls land on top of earlier ones, and Shadow
 * goes through Fill with a remapped distance. Rgba divides the alpha back out into a new byte
 * buffer and leaves the canvas as it was.
 */
#include "tools/pictures/Raster.h"

#include <algorithm>
#include <cmath>

namespace gulpan_pictures {

namespace {

float Clamp01(float v) {
    return std::min(1.f, std::max(0.f, v));
}
float Length(Vec v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
Vec Sub(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
float Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}

}  // namespace

Color Color::Hex(uint32_t rgb, float a) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
            static_cast<float>(rgb & 0xff) / 255.f, a};
}

Color Color::Mix(const Color& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

namespace sdf {

Shape Circle(Vec c, float radius) {
    return [=](Vec p) { return Length(Sub(p, c)) - radius; };
}

Shape Ring(Vec c, float radius, float halfWidth) {
    return [=](Vec p) { return std::fabs(Length(Sub(p, c)) - radius) - halfWidth; };
}

// The corner circles' centres are pulled in by radius, then radius is taken off the distance. With
// half {10, 6} and radius 2, a point 13 right of the centre has qx 5 and qy -4, giving 5 + 0 - 2 =
// 3 pixels outside; the centre itself gives 0 - 4 - 2 = -6.
Shape RoundBox(Vec c, Vec half, float radius) {
    return [=](Vec p) {
        const float qx = std::fabs(p.x - c.x) - half.x + radius;
        const float qy = std::fabs(p.y - c.y) - half.y + radius;
        const float outside = Length({std::max(qx, 0.f), std::max(qy, 0.f)});
        return outside + std::min(std::max(qx, qy), 0.f) - radius;
    };
}

Shape Segment(Vec a, Vec b, float halfWidth) {
    return [=](Vec p) {
        const Vec pa = Sub(p, a), ba = Sub(b, a);
        const float len2 = Dot(ba, ba);
        // When both ends coincide the length is zero; h = 0 then avoids the division and draws a
        // round dot.
        const float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.f;
        return Length({pa.x - ba.x * h, pa.y - ba.y * h}) - halfWidth;
    };
}

// Keeps the smallest squared distance to an edge and takes one square root at the end. Needs at
// least one point, and neighbouring points must differ because each edge's squared length is a
// divisor.
Shape Polygon(std::vector<Vec> v) {
    return [v = std::move(v)](Vec p) {
        const size_t n = v.size();
        float d = Dot(Sub(p, v[0]), Sub(p, v[0]));
        bool inside = false;
        // j trails i by one and starts at the last point, so the closing edge is covered too.
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            const Vec e = Sub(v[j], v[i]), w = Sub(p, v[i]);
            const float h = Clamp01(Dot(w, e) / Dot(e, e));
            const Vec b = {w.x - e.x * h, w.y - e.y * h};
            d = std::min(d, Dot(b, b));
            // Even-odd crossing test for the sign.
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        return (inside ? -1.f : 1.f) * std::sqrt(d);
    };
}

Shape Star(Vec c, float outer, float inner, int points, float turn) {
    std::vector<Vec> v;
    const float pi = 3.14159265358979f;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        // y grows downwards, so -pi / 2 puts the first outer tip straight up when turn is 0. Five
        // points make ten vertices, 36 degrees apart.
        const float a = turn - pi / 2 + static_cast<float>(i) * pi / static_cast<float>(points);
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(std::move(v));
}

Shape HalfPlaneBelow(float y) {
    return [=](Vec p) { return y - p.y; };
}
Shape HalfPlaneAbove(float y) {
    return [=](Vec p) { return p.y - y; };
}
Shape HalfPlaneRightOf(float x) {
    return [=](Vec p) { return x - p.x; };
}

Shape Union(std::vector<Shape> parts) {
    return [parts = std::move(parts)](Vec p) {
        // An empty list keeps this huge distance, so it counts as outside everywhere and paints
        // nothing.
        float d = 1e9f;
        for (const Shape& s : parts) d = std::min(d, s(p));
        return d;
    };
}

Shape Intersect(Shape a, Shape b) {
    return [=](Vec p) { return std::max(a(p), b(p)); };
}

Shape Subtract(Shape a, Shape b) {
    return [=](Vec p) { return std::max(a(p), -b(p)); };
}

Shape Grow(Shape a, float by) {
    return [=](Vec p) { return a(p) - by; };
}

Shape Moved(Shape a, Vec by) {
    return [=](Vec p) { return a({p.x - by.x, p.y - by.y}); };
}

// The sample point is turned the opposite way about c, which turns the shape itself by radians,
// clockwise on screen because y points down.
Shape Rotated(Shape a, Vec c, float radians) {
    const float cs = std::cos(radians), sn = std::sin(radians);
    return [=](Vec p) {
        const Vec d = Sub(p, c);
        return a({c.x + d.x * cs + d.y * sn, c.y - d.x * sn + d.y * cs});
    };
}

}  // namespace sdf

Paint Solid(Color c) {
    return [=](Vec) { return c; };
}

// Clamping holds the end colours beyond the two heights. yTop and yBottom must differ, since their
// difference is the divisor.
Paint Vertical(Color top, float yTop, Color bottom, float yBottom) {
    return [=](Vec p) { return top.Mix(bottom, Clamp01((p.y - yTop) / (yBottom - yTop))); };
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      px_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.f) {}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Vec p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Coverage ramps over one pixel around the edge: a distance of -0.5 or less is full, 0
            // is half, 0.25 gives 0.25, and 0.5 or more paints nothing.
            const float cover = Clamp01(0.5f - shape(p));
            if (cover <= 0) continue;
            const Color c = paint(p);
            const float a = Clamp01(c.a) * cover;
            float* d =
                &px_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
            // The paint's colour is straight, so it is multiplied by a here to match the
            // premultiplied buffer.
            d[0] = c.r * a + d[0] * (1 - a);
            d[1] = c.g * a + d[1] * (1 - a);
            d[2] = c.b * a + d[2] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
}

// blur must be above zero, as it is a divisor.
void Canvas::Shadow(const Shape& shape, Vec offset, float blur, Color c) {
    const Shape moved = sdf::Moved(shape, offset);
    Fill(
        [&](Vec p) {
            // Smoothstep from blur outside to blur inside, mapped back to a distance Fill reads.
            const float t = Clamp01((blur - moved(p)) / (2 * blur));
            const float s = t * t * (3 - 2 * t);
            // Fill computes 0.5 minus this value, so its coverage comes out as exactly s. On the
            // shape's edge t and s are 0.5; half a blur outside, t is 0.25 and s about 0.16.
            return 0.5f - s;
        },
        c);
}

std::vector<uint8_t> Canvas::Rgba() const {
    std::vector<uint8_t> out(px_.size(), 0);
    for (size_t i = 0; i < px_.size(); i += 4) {
        const float a = Clamp01(px_[i + 3]);
        const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); };
        out[i + 3] = byte(a);
        // Skipping alpha that rounds to zero avoids dividing by zero and leaves the colour bytes
        // black.
        if (out[i + 3] == 0) continue;
        for (size_t k = 0; k < 3; ++k) out[i + k] = byte(px_[i + k] / a);
    }
    return out;
}

}  // namespace gulpan_pictures
