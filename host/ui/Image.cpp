/*
 * Turns an image's settings into a triangle mesh with texture coordinates and one colour.
 * BuildMesh takes the rect, narrows it to the sprite's proportions if asked, then goes one of
 * three ways: nine slices, one whole quad, or a partial fill cut as a strip or a pie. Sizes and
 * borders come from the sprite frame, looked up by name and cached, with the image's own fields as
 * fallback or override. Texture coordinates run from 0 to 1 across the whole picture, so a partial
 * fill uncovers it without stretching it.
 */
#include "host/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/core/RectTransform.h"

namespace host {
namespace {

constexpr float kPi = 3.14159265358979f;

// The fraction f picks both the position in the rect and the matching texture coordinate; (0, 0)
// is the lower left.
UiVertex At(const Rect& r, Vector2 f, Color c, const Rect& uv = {0, 0, 1, 1}) {
    return {{r.x + r.width * f.x, r.y + r.height * f.y}, {uv.x + uv.width * f.x, uv.y + uv.height * f.y}, c};
}

void AddRect(UiMesh& m, const Rect& r, const Rect& uv, Color c) {
    m.AddQuad(At(r, {0, 0}, c, uv), At(r, {0, 1}, c, uv), At(r, {1, 1}, c, uv), At(r, {1, 0}, c, uv));
}

// A pie slice of the rect seen from centre: angles in radians clockwise from straight up,
// sweeping from startAngle. The fan runs through the rect's corners, so its area is exact.
void AddPie(UiMesh& m, const Rect& r, Vector2 centre, float startAngle, float sweep, bool clockwise,
            Color c) {
    if (sweep <= 0) return;
    auto edgePoint = [&](float angle) {
        // Sine for x and cosine for y make angle 0 point up and growing angles turn clockwise. The
        // nearest side met along d wins: from the middle of a 100 by 100 rect at pi / 4, both
        // sides are 70.7 away and the point is the corner. Nearly zero components are left out to
        // avoid dividing by them.
        const Vector2 d{std::sin(angle), std::cos(angle)};
        float t = INFINITY;
        if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.x - centre.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.y - centre.y) / d.y);
        return centre + d * (std::isfinite(t) ? std::max(t, 0.0f) : 0.0f);
    };
    auto vertex = [&](Vector2 p) {
        const Vector2 f{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
        return UiVertex{p, f, c};
    };
    // Offsets along the sweep: its ends and every corner it passes.
    std::vector<float> offsets{0, sweep};
    for (Vector2 corner : {r.min(), r.max(), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y)}) {
        const Vector2 d = corner - centre;
        // A corner that is the centre itself, as in a quarter-turn fill, has no direction to
        // measure.
        if (glm::length(d) < 1e-4f) continue;
        float rel = std::atan2(d.x, d.y) - startAngle;
        if (!clockwise) rel = -rel;
        // Brings the offset into 0 to 2 pi, measured in the direction of the sweep. Corners at
        // either end of the sweep are dropped, since the ends are already listed and would give
        // empty triangles.
        rel = std::fmod(rel, 2 * kPi);
        if (rel < 0) rel += 2 * kPi;
        if (rel > 1e-5f && rel < sweep - 1e-5f) offsets.push_back(rel);
    }
    std::sort(offsets.begin(), offsets.end());
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back(vertex(centre));
    for (float o : offsets) m.vertices.push_back(vertex(edgePoint(startAngle + (clockwise ? o : -o))));
    // Neighbouring edge points share the centre vertex at base, so n offsets give n - 1 triangles.
    // A square filled a full quarter turn from its lower left corner has offsets 0, pi / 4 and pi
    // / 2: two triangles.
    for (uint32_t i = 0; i + 1 < offsets.size(); ++i)
        m.indices.insert(m.indices.end(), {base, base + 1 + i, base + 2 + i});
}

}  // namespace

void UiMesh::AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br) {
    // Indices count from the vertices already present, so quads can be appended to one mesh: the
    // second quad gets 4, 5, 6 and 6, 7, 4.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {bl, tl, tr, br});
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
}

void Image::SetFillAmount(float amount) {
    // NaN is tested first because clamp would let it through.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

const SpriteFrame& Image::frame() const {
    const std::string& name = activeSprite();
    // The flag forces the first lookup even for an empty name, which would otherwise equal the
    // empty cached one. After that only a changed name looks the sprite up again. The reference
    // returned is to the cache, so a later call can change what it shows.
    if (!frameKnown_ || frameName_ != name) {
        frame_ = name.empty() ? SpriteFrame{} : ui::ResolveSprite(name);
        frameName_ = name;
        frameKnown_ = true;
    }
    return frame_;
}

Vector2 Image::nativeSize() const {
    const SpriteFrame& f = frame();
    if (f.size.x > 0 && f.size.y > 0) return f.size;
    return spriteSize;
}

Vector4 Image::sliceBorder() const {
    // One positive side is enough for the image's own border to replace all four of the sprite's;
    // the two are not mixed. The order is left, bottom, right, top.
    const bool own = border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0;
    return own ? border : frame().border;
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    const Vector2 size = nativeSize();
    if (!rt || !(size.x > 0) || !(size.y > 0)) return;
    // Brings the anchors together so that the size delta alone sets the size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(size);
}

UiMesh Image::BuildMesh() const {
    UiMesh mesh;
    const RectTransform* rt = rectTransform();
    if (!rt) return mesh;
    Rect r = rt->rect();
    const Color c = drawColor();
    const Vector2 size = nativeSize();
    if (preserveAspect && size.x > 0 && size.y > 0 && r.width > 0 && r.height > 0) {
        const float aspect = size.x / size.y;
        // The shorter fit is centred in the rect: a 200 by 100 sprite in a 100 by 100 rect becomes
        // 100 by 50, moved up by 25.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    if (type == ImageType::Sliced && size.x > 0 && size.y > 0) {
        // Borders keep their pixel size; they shrink together when the rect is smaller.
        Vector4 b = glm::max(sliceBorder(), Vector4(0));
        // Each axis shrinks on its own. Left and right borders of 20 in a width of 30 scale by
        // 0.75 to 15 each. The texture coordinates below use the unscaled borders, so the whole
        // border picture is still shown, only smaller.
        const float sx = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1;
        const float sy = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1;
        const float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
        const float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
        const float us[4] = {0, b.x / size.x, 1 - b.z / size.x, 1};
        const float vs[4] = {0, b.y / size.y, 1 - b.w / size.y, 1};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                // Skips cells without area, from a border of 0 or a middle squeezed out by the
                // borders.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                AddRect(mesh, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                        {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, c);
            }
        }
        return mesh;
    }
    // A sliced image without a known size also ends here, as one plain quad.
    if (type != ImageType::Filled || fillAmount_ >= 1) {
        AddRect(mesh, r, {0, 0, 1, 1}, c);
        return mesh;
    }
    const float f = fillAmount_;
    if (f <= 0) return mesh;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            Rect part = r, uv{0, 0, 1, 1};
            part.width *= f;
            uv.width = f;
            // The texture window moves with the strip, so the picture stays in place. At 0.25 of a
            // width of 100 the strip starts at 75 and shows 0.75 to 1. Any origin but 1 grows from
            // the left.
            if (fillOrigin == 1) {
                part.x = r.x + r.width - part.width;
                uv.x = 1 - f;
            }
            AddRect(mesh, part, uv, c);
            break;
        }
        case FillMethod::Vertical: {
            Rect part = r, uv{0, 0, 1, 1};
            part.height *= f;
            uv.height = f;
            if (fillOrigin == 1) {
                part.y = r.y + r.height - part.height;
                uv.y = 1 - f;
            }
            AddRect(mesh, part, uv, c);
            break;
        }
        case FillMethod::Radial360: {
            // Origins bottom, right, top, left: angles clockwise from straight up.
            const float starts[4] = {kPi, kPi / 2, 0, -kPi / 2};
            AddPie(mesh, r, r.center(), starts[std::clamp(fillOrigin, 0, 3)], 2 * kPi * f, fillClockwise, c);
            break;
        }
        case FillMethod::Radial180: {
            // From the middle of an edge, sweeping half a turn.
            const Vector2 centres[4] = {{r.center().x, r.y},
                                        {r.x + r.width, r.center().y},
                                        {r.center().x, r.y + r.height},
                                        {r.x, r.center().y}};
            const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
            const int o = std::clamp(fillOrigin, 0, 3);
            const float start = fillClockwise ? starts[o] : starts[o] + kPi;
            AddPie(mesh, r, centres[o], start, kPi * f, fillClockwise, c);
            break;
        }
        case FillMethod::Radial90: {
            const Vector2 corners[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
            const float starts[4] = {0, kPi / 2, kPi, 3 * kPi / 2};
            const int o = std::clamp(fillOrigin, 0, 3);
            // Counterclockwise starts at the other end of the same quarter. From the lower left at
            // half fill, clockwise covers 0 to pi / 4, counterclockwise pi / 2 back to pi / 4.
            const float start = fillClockwise ? starts[o] : starts[o] + kPi / 2;
            AddPie(mesh, r, corners[o], start, kPi / 2 * f, fillClockwise, c);
            break;
        }
    }
    return mesh;
}

void RawImage::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !(textureSize.x > 0) || !(textureSize.y > 0)) return;
    rt->SetAnchorMax(rt->anchorMin());
    // Only the part shown counts: a 256 wide texture with a uvRect width of 0.5 gives 128.
    rt->SetSizeDelta({textureSize.x * uvRect.width, textureSize.y * uvRect.height});
}

UiMesh RawImage::BuildMesh() const {
    UiMesh mesh;
    if (const RectTransform* rt = rectTransform()) AddRect(mesh, rt->rect(), uvRect, drawColor());
    return mesh;
}

}  // namespace host
