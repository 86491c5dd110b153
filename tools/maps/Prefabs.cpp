#include "tools/maps/Prefabs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace gulpan_maps {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Unit primitives are one unit across (they fit the unit cube), so a radius of r takes a scale
// of 2r.
Json Renderer(const std::string& primitive, const std::string& color, double innerRadius = -1) {
    Json r{{"type", "MeshRenderer"}, {"primitive", primitive}, {"color", color}};
    if (innerRadius >= 0) r["innerRadius"] = Round3(innerRadius);
    r["shadowCastingMode"] = "Off";
    r["receiveShadows"] = false;
    return r;
}

Json Shape(const std::string& name, const std::string& primitive, const std::string& color, Json position,
           Json scale, double innerRadius = -1) {
    return Json{{"name", name},
                {"position", std::move(position)},
                {"scale", std::move(scale)},
                {"components", Json::array({Renderer(primitive, color, innerRadius)})}};
}

std::string Hex(int r, int g, int b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", std::clamp(r, 0, 255), std::clamp(g, 0, 255),
                  std::clamp(b, 0, 255));
    return text;
}

// "#RRGGBB" of a table colour, and lighter or darker shades of it.
std::string Shade(const std::string& hex6, double f) {
    const long v = std::strtol(hex6.c_str(), nullptr, 16);
    int c[3] = {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
    for (int& k : c) k = f >= 1 ? int(std::lround(k + (255 - k) * (f - 1))) : int(std::lround(k * f));
    return Hex(c[0], c[1], c[2]);
}

// Under a parent without a rectangle the anchored position is the local position's x and y.
Json Rect(double w, double h, double x = 0, double y = 0) {
    return Json{{"anchoredPosition", Vec2(x, y)}, {"sizeDelta", Vec2(w, h)}};
}

// A dial or ring image: filled radially, a colour until pictures exist, no pointer target.
Json FilledImage(const std::string& color, double fill) {
    return Json{{"type", "Image"},           {"imageType", "Filled"}, {"color", color},
                {"fillMethod", "Radial360"}, {"fillAmount", fill},    {"raycastTarget", false}};
}

}  // namespace

Json HolePrefab(const std::string& name) {
    Json gulpan = Shape("Gulpan", "Disc", "#000000", Vec3(0, 0.01, 0), Vec3(2, 1, 2));
    // The mouth opens the ground: what has fallen in shows only through it, against the black
    // inside of the tube below.
    gulpan["components"][0]["cutOut"] = "Mouth";
    Json inside = Shape("Inside", "Cylinder", "#000000", Vec3(0, -4, 0), Vec3(2, 4, 2));
    inside["components"][0]["cutOut"] = "Tube";
    gulpan["children"] =
        Json::array({Shape("Rim", "Ring", "#1C1C22", Vec3(0, 0.002, 0), Vec3(1.06, 1, 1.06), 0.94)});
    Json trigger{{"name", "ColliderTrigger"},
                 {"components", Json::array({Json{{"type", "BoxCollider"},
                                                  {"isTrigger", true},
                                                  {"center", Vec3(0, 0.5, 0)},
                                                  {"size", Vec3(1.3, 1.0, 1.3)}}})}};
    // The tube under the mouth holds what falls in: from the ground down to -4.
    Json tube{{"name", "Tongzi"},
              {"components", Json::array({Json{{"type", "TubeCollider"},
                                               {"center", Vec3(0, -2, 0)},
                                               {"radius", 1},
                                               {"height", 4},
                                               {"thickness", 0.3},
                                               {"segments", 16}}})}};
    // The crown over the leading hole: a gold band with five points and a red jewel.
    Json crownParts =
        Json::array({Shape("Band", "Cylinder", "#F2C230", Vec3(0, 0, 0), Vec3(0.8, 0.22, 0.8))});
    for (int k = 0; k < 5; ++k) {
        const double a = 2 * kPi * k / 5;
        crownParts.push_back(Shape("Point_" + std::to_string(k + 1), "Cone", "#F2C230",
                                   Vec3(0.3 * std::sin(a), 0.22, 0.3 * std::cos(a)), Vec3(0.2, 0.32, 0.2)));
    }
    crownParts.push_back(Shape("Jewel", "Sphere", "#E03A3A", Vec3(0, 0.1, -0.4), Vec3(0.14, 0.14, 0.14)));
    Json crown{
        {"name", "Huangguan"}, {"active", false}, {"position", Vec3(0, 1.2, 0)}, {"children", crownParts}};
    // The player's countdown badge while the revival offer runs.
    Json dial{{"name", "DownTime"},
              {"rect", Rect(160, 160)},
              {"components", Json::array({FilledImage("#FFC53D", 1)})}};
    Json label{{"name", "DownTimeLabel"},
               {"rect", Rect(160, 100)},
               {"components", Json::array({Json{{"type", "Text"},
                                                {"text", "5"},
                                                {"fontSize", 72},
                                                {"color", "#FFFFFF"},
                                                {"alignment", "MiddleCenter"},
                                                {"bold", true}}})}};
    Json badge{{"name", "Resurrection"},
               {"active", false},
               {"position", Vec3(0, 1.5, 0)},
               {"rotation", Vec3(45, 0, 0)},
               {"scale", Vec3(0.01, 0.01, 0.01)},
               {"rect", Rect(200, 200, 0, 1.5)},
               {"components", Json::array({Json{{"type", "Canvas"}, {"renderMode", "WorldSpace"}}})},
               {"children", Json::array({dial, label})}};
    return Json{{"name", name}, {"children", Json::array({gulpan, trigger, tube, crown, badge, inside})}};
}

Json SkinPrefab(const SkinRow& skin) {
    const std::string color = Shade(skin.color, 1.0);
    const std::string light = Shade(skin.color, 1.45);
    const std::string dark = Shade(skin.color, 0.7);
    Json parts = Json::array();
    // Every skin has a rim in its colour; the style adds pieces around it.
    parts.push_back(Shape("Rim", "Ring", color, Vec3(0, 0.005, 0), Vec3(2.3, 1, 2.3), 0.87));
    const int style = skin.id % 6;
    const int extra = 2 * (skin.grade - 1);
    auto around = [&](const std::string& stem, int n, double r, double y, const std::string& primitive,
                      const std::string& c, Json scale) {
        for (int k = 0; k < n; ++k) {
            const double a = 2 * kPi * k / n;
            parts.push_back(Shape(stem + std::to_string(k + 1), primitive, c,
                                  Vec3(r * std::sin(a), y, r * std::cos(a)), scale));
        }
    };
    switch (style) {
        case 0:
            parts.push_back(Shape("Halo", "Ring", light, Vec3(0, 0.006, 0), Vec3(2.5, 1, 2.5), 0.95));
            break;
        case 1:
            around("Spike_", 8 + extra, 1.13, 0, "Cone", light, Vec3(0.14, 0.3, 0.14));
            break;
        case 2:
            around("Orb_", 6 + extra, 1.16, 0.08, "Sphere", light, Vec3(0.18, 0.18, 0.18));
            break;
        case 3:
            parts.push_back(Shape("Outer", "Ring", dark, Vec3(0, 0.004, 0), Vec3(2.6, 1, 2.6), 0.9));
            around("Dot_", 12 + extra, 1.22, 0.01, "Disc", light, Vec3(0.08, 1, 0.08));
            break;
        case 4:
            around("Stud_", 10 + extra, 1.12, 0, "Box", dark, Vec3(0.12, 0.1, 0.12));
            break;
        default:
            around("Petal_", 8 + extra, 1.2, 0.01, "Sphere", light, Vec3(0.22, 0.05, 0.22));
            break;
    }
    if (skin.grade >= 3)
        parts.push_back(Shape("Glow", "Ring", "#FFFFFF", Vec3(0, 0.007, 0), Vec3(2.18, 1, 2.18), 0.96));
    // The arrow points along the holder's +x, which the game turns to the heading: a flat cone
    // laid on its side (a turn of -90 degrees about z takes its tip from +y to +x).
    Json arrow{{"name", "Tr_Jiantou"},
               {"position", Vec3(1.5, 0.03, 0)},
               {"rotation", Vec3(0, 0, -90)},
               {"scale", Vec3(0.06, 0.5, 0.42)},
               {"components", Json::array({Renderer("Cone", color)})}};
    parts.push_back(arrow);
    Json rotate{{"name", "Tr_Rotate"}, {"children", parts}};
    // The experience ring lies flat round the mouth and fills towards the next level.
    Json ring{{"name", "CurExpImage"},           {"position", Vec3(0, 0.02, 0)},
              {"rotation", Vec3(90, 0, 0)},      {"scale", Vec3(0.01, 0.01, 0.01)},
              {"rect", Rect(250, 250, 0, 0.02)}, {"components", Json::array({FilledImage(color, 0)})}};
    ring["components"][0]["sprite"] = "Atlas/GulpanAtlas#ExpRing";
    return Json{{"name", skin.decoration}, {"children", Json::array({rotate, ring})}};
}

int TierCount(const std::vector<ExpRow>& levels) {
    int tiers = 0;
    for (const ExpRow& row : levels) tiers = std::max(tiers, BadgeOf(row.level).tier);
    return tiers;
}

Json PlayerInfoPrefab(const std::vector<ExpRow>& levels) {
    static const char* const kTierColors[] = {"#C08457", "#B8C2CC", "#F2C94C", "#56CCF2", "#BB6BD9",
                                              "#FF6B6B", "#2ED573", "#1E90FF", "#FFA502"};
    Json tiers = Json::array();
    const int count = TierCount(levels);
    for (int t = 1; t <= count; ++t) {
        Json stars = Json::array();
        for (int s = 1; s <= 5; ++s) {
            Json star{{"name", "Star_" + std::to_string(s)},
                      {"rect", Rect(18, 18, (s - 3) * 19.0, -33)},
                      {"components", Json::array({Json{{"type", "Image"}}})}};
            star["components"][0]["sprite"] = "Atlas/GulpanAtlas#Star";
            star["components"][0]["color"] = "#FFFFFF";
            star["components"][0]["raycastTarget"] = false;
            stars.push_back(star);
        }
        // The tier's own picture is the tier object's image; its children are the stars only,
        // which the badge shows from the first.
        Json tier{{"name", std::to_string(t)},
                  {"active", t == 1},
                  {"rect", Rect(44, 44)},
                  {"components", Json::array({Json{{"type", "Image"}}})},
                  {"children", stars}};
        tier["components"][0]["sprite"] = "Atlas/GulpanAtlas#Circle";
        tier["components"][0]["color"] = kTierColors[(t - 1) % 9];
        tier["components"][0]["raycastTarget"] = false;
        tiers.push_back(tier);
    }
    Json name{{"name", "PlayerName"},
              {"rect", Rect(600, 70, 0, 250)},
              {"components", Json::array({Json{{"type", "Text"},
                                               {"text", "Player"},
                                               {"fontSize", 44},
                                               {"color", "#FFFFFF"},
                                               {"alignment", "MiddleCenter"},
                                               {"bold", true}},
                                          // Dark edge: names stay readable on light roofs.
                                          Json{{"type", "Outline"},
                                               {"effectColor", "#1E1E28B4"},
                                               {"effectDistance", Json::array({3, -3})}}})}};
    Json badge{{"name", "Tr_Bedge"}, {"rect", Rect(44, 44, 0, 330)}, {"children", tiers}};
    // The label leans back like the match camera, so that it faces the player.
    return Json{{"name", "PlayerInfo"},
                {"rotation", Vec3(45, 0, 0)},
                {"scale", Vec3(0.01, 0.01, 0.01)},
                {"rect", Rect(400, 400)},
                {"components", Json::array({Json{{"type", "Canvas"}, {"renderMode", "WorldSpace"}}})},
                {"children", Json::array({name, badge})}};
}

Json SceneCanvasPrefab() {
    return Json{{"name", "SceneCanvas"},
                {"components", Json::array({Json{{"type", "Canvas"}, {"renderMode", "WorldSpace"}}})}};
}

Json ArrowPrefab() {
    // A rival's pointer on the screen's edge: the pivot is the tip, which the game puts on the
    // edge and turns towards the rival; "Img" takes the rival's skin colour over a dark edge.
    auto triangle = [](const char* name, double w, double h, const char* color) {
        return Json{{"name", name},
                    {"rotation", Vec3(0, 0, 180)},
                    {"rect", Rect(w, h)},
                    {"components", Json::array({Json{{"type", "Image"},
                                                     {"sprite", "Atlas/GulpanAtlas#TriangleDown"},
                                                     {"color", color},
                                                     {"raycastTarget", false}}})}};
    };
    Json rect = Rect(64, 64);
    rect["pivot"] = Vec2(0.5, 1);
    return Json{{"name", "Arrow"},
                {"rect", rect},
                {"children",
                 Json::array({triangle("Back", 84, 84, "#1E1E28B4"), triangle("Img", 64, 64, "#FFFFFF")})}};
}

Json TrailItemPrefab() {
    // One dot of a skin's trail: a round image lying flat; the game sets its size and colour.
    return Json{{"name", "TrailItem"},
                {"rotation", Vec3(90, 0, 0)},
                {"rect", Rect(100, 100)},
                {"components", Json::array({Json{{"type", "Image"},
                                                 {"sprite", "Textures/Dot"},
                                                 {"color", "#000000"},
                                                 {"raycastTarget", false}}})}};
}

Json SpeedEffectPrefab(const std::string& name) {
    // The game scales every child of the first child uniformly to the hole's level, so each
    // streak or spark is a holder at the centre whose own child carries the shape.
    Json pieces = Json::array();
    for (int k = 0; k < 8; ++k) {
        Json streak{{"name", "Streak_" + std::to_string(k + 1)},
                    {"rotation", Vec3(0, 45.0 * k, 0)},
                    {"children", Json::array({Shape("Shape", "Box", k % 2 ? "#9BE7FF" : "#E6FAFF",
                                                    Vec3(0, 0.02, 1.05), Vec3(0.07, 0.03, 0.55))})}};
        pieces.push_back(streak);
    }
    for (int k = 0; k < 6; ++k) {
        Json spark{
            {"name", "Spark_" + std::to_string(k + 1)},
            {"rotation", Vec3(0, 60.0 * k + 30, 0)},
            {"children", Json::array({Shape("Shape", "Sphere", "#FFE066", Vec3(0, 0.25 + 0.1 * (k % 3), 0.85),
                                            Vec3(0.09, 0.09, 0.09))})}};
        pieces.push_back(spark);
    }
    return Json{{"name", name}, {"children", Json::array({Json{{"name", "Tx"}, {"children", pieces}}})}};
}

}  // namespace gulpan_maps
