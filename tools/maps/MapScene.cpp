/*
 * Builds the JSON document of one map scene from its theme's layout. BuildScene finds the theme,
 * checks that its quotas and the map's boxes name the same kinds, runs the theme's layout function
 * and hands the result to SceneDocument. SceneDocument then nests ground, objects, points and
 * holders under a single root. The small helpers above it produce the repeated node shapes.
 */
#include "tools/maps/MapScene.h"

#include <cstdio>

namespace gulpan_maps {

namespace {

Json GroundPiece(const Visual& v) {
    Json renderer{{"type", "MeshRenderer"}, {"primitive", v.primitive}, {"color", v.color}};
    // Only a ring carries an inner radius; for other primitives the key is left out.
    if (v.primitive == "Ring") renderer["innerRadius"] = Round3(v.innerRadius);
    renderer["shadowCastingMode"] = "Off";
    // Drawn everywhere except through the holes' mouths.
    renderer["cutOut"] = "Ground";
    return Json{{"name", v.name},
                {"position", Vec3(v.x, v.y, v.z)},
                {"scale", Vec3(v.sx, v.sy, v.sz)},
                {"components", Json::array({renderer})}};
}

// Pads to at least four digits: 7 gives "_0007", while 12345 keeps all its digits as "_12345".
std::string Suffix(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "_%04d", n);
    return text;
}

// A node with no components, placed at height 0, which is also the top of the ground collider.
Json Empty(const std::string& name, double x, double z) {
    return Json{{"name", name}, {"position", Vec3(x, 0, z)}};
}

}  // namespace

// Every placement's code must be a key of boxes, since the lookup below throws std::out_of_range
// otherwise. BuildScene compares quotas with boxes before it calls this.
Json SceneDocument(const MapLayout& layout, const std::map<std::string, Box>& boxes) {
    // The collider is 2 thick and centred at y = -1, so it spans -2 to 0 and its top lies at
    // height 0, where the objects are placed.
    Json ground{{"name", "Ground"},
                {"layer", "Ground"},
                {"components",
                 Json::array({Json{{"type", "BoxCollider"}, {"center", Vec3(0, -1, 0)}, {"size", Vec3(260, 2, 260)}},
                              // Light haze towards the far edge of the match camera's view.
                              Json{{"type", "SceneLighting"},
                                   {"fog", true},
                                   {"fogColor", "#CFE0EE"},
                                   {"fogStart", 55},
                                   {"fogEnd", 170},
                                   {"ambientLight", "#8C8F99"}}})}};
    Json pieces = Json::array();
    for (const Visual& v : layout.ground) pieces.push_back(GroundPiece(v));
    // The pieces must be attached before ground is copied into the children list below; a later
    // change to ground would not reach the scene.
    ground["children"] = pieces;

    Json children = Json::array({ground});
    std::map<std::string, int> counts;
    for (const Placement& p : layout.objects) {
        const Box& box = boxes.at(p.code);
        // Numbering runs separately for each code and starts at 0, because a missing map entry
        // begins as zero: the first two placements of a code end in _0000 and _0001.
        Json object{{"name", p.code + Suffix(counts[p.code]++)},
                    {"layer", "Building"},
                    {"tag", "building"},
                    {"position", Vec3(p.x, 0, p.z)}};
        // An unturned object has no rotation key; a quarter of 3 is written as 270 degrees about
        // y.
        if (p.quarter != 0) object["rotation"] = Vec3(0, 90.0 * p.quarter, 0);
        // The collider is the model's box exactly; the sizes are written unrounded.
        object["components"] = Json::array({Json{{"type", "BoxCollider"},
                                                 {"center", Json::array({box.cx, box.cy, box.cz})},
                                                 {"size", Json::array({box.sx, box.sy, box.sz})}},
                                            Json{{"type", "MeshRenderer"}, {"model", "Models/" + p.code}}});
        children.push_back(object);
    }
    Json points = Json::array();
    for (std::size_t i = 0; i < layout.spawnOffsets.size(); ++i) {
        char name[32];
        // Point and node names count from 1, unlike the object suffixes, so index 0 becomes
        // Point_01 and Node_1.
        std::snprintf(name, sizeof name, "Point_%02d", int(i + 1));
        points.push_back(Empty(name, layout.spawnOffsets[i].x, layout.spawnOffsets[i].z));
    }
    children.push_back(Json{{"name", "CreatePlayerPosition"}, {"children", points}});
    Json nodes = Json::array();
    for (std::size_t i = 0; i < layout.nodes.size(); ++i)
        nodes.push_back(Empty("Node_" + std::to_string(i + 1), layout.nodes[i].x, layout.nodes[i].z));
    children.push_back(Json{{"name", "GenerateNodes"}, {"children", nodes}});
    // These names form the paths stored in TrRes1 and TrRes2 on the root below, so renaming a node
    // here means changing its path too.
    children.push_back(Json{{"name", "RestPoints"},
                            {"children", Json::array({Empty("Res1", layout.res1.x, layout.res1.z),
                                                      Empty("Res2", layout.res2.x, layout.res2.z)})}});
    children.push_back(Json{{"name", "building"}});

    Json root{{"name", "SceneTools"},
              {"components", Json::array({Json{{"type", "SceneTools"},
                                               {"TrRes1", "SceneTools/RestPoints/Res1"},
                                               {"TrRes2", "SceneTools/RestPoints/Res2"}}})},
              {"children", children}};
    return Json{{"objects", Json::array({root})}};
}

bool BuildScene(const MapRow& map, const std::map<std::string, Box>& boxes, Json& document,
                std::string& error) {
    const Theme* theme = FindTheme(map.theme);
    if (!theme) {
        error = map.scene + ": no layout for theme '" + map.theme + "'";
        return false;
    }
    for (const KindQuota& q : theme->quotas) {
        if (!boxes.count(q.code)) {
            error =
                map.scene + ": theme '" + theme->id + "' places " + q.code + ", which the map does not have";
            return false;
        }
    }
    // The reverse check: a kind that no quota lists would otherwise be missing from the scene
    // without any message.
    for (const auto& [code, box] : boxes) {
        bool listed = false;
        for (const KindQuota& q : theme->quotas) listed = listed || q.code == code;
        if (!listed) {
            error = map.scene + ": kind " + code + " has no place in theme '" + theme->id + "'";
            return false;
        }
    }
    MapLayout layout;
    // The layout function reports its own failure through error; document is assigned only after
    // it succeeds.
    if (!theme->layout(LayoutInput{map, boxes, theme->quotas}, layout, error)) return false;
    document = SceneDocument(layout, boxes);
    return true;
}

}  // namespace gulpan_maps
