// The prefabs of a hole and what the game hangs on it: the hole model, the skin decorations,
// the name label with the rank badge, the scene canvas and the speed-up effect. All built from
// primitives; the child names are the ones the game looks up.
#pragma once

#include <string>
#include <vector>

#include "tools/maps/JsonText.h"
#include "tools/maps/MapTables.h"

namespace gulpan_maps {

Json HolePrefab(const std::string& name);
Json SkinPrefab(const SkinRow& skin);
// Tiers enough for every level of the experience table.
Json PlayerInfoPrefab(const std::vector<ExpRow>& levels);
int TierCount(const std::vector<ExpRow>& levels);
Json SceneCanvasPrefab();
Json ArrowPrefab();
Json TrailItemPrefab();
Json SpeedEffectPrefab(const std::string& name);

}  // namespace gulpan_maps
