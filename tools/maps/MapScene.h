// A map scene as content: the "SceneTools" root with the ground, the swallowable objects, the
// spawn points and areas, the rest points and the building holder.
#pragma once

#include <map>
#include <string>

#include "tools/maps/JsonText.h"
#include "tools/maps/Themes.h"

namespace gulpan_maps {

// `boxes`: every kind of the map (the score rows whose maps list holds its id) with its model's box.
Json SceneDocument(const MapLayout& layout, const std::map<std::string, Box>& boxes);

// Lays out the map by its theme and writes the scene's document; fails for a theme without a
// layout, a theme table naming a kind the map does not have, or a map kind missing from it.
bool BuildScene(const MapRow& map, const std::map<std::string, Box>& boxes, Json& document,
                std::string& error);

}  // namespace gulpan_maps
