// Project settings kept as content in <content>/ProjectSettings: layer names and tags
// (TagManager.json), the layer collision matrix (Physics.json) and quality levels (Quality.json).
// Read on first use from the current content root; a missing file keeps the built-in defaults,
// a malformed one logs one line and keeps them too.
//
// TagManager.json  { "layers": [32 names, "" for an unnamed slot], "tags": ["Untagged", ...] }
// Physics.json     { "collisions": { "Building": ["Ground", "Trigger"], ... } }
//                  Each row lists (by name or number) the layers its layer collides with; a pair
//                  collides when either row lists the other. Without the file every pair collides.
// Quality.json     { "levels": ["Low", "Medium", ...], "default": "Medium" or an index }
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class ProjectSettings {
  public:
    // Reads the three files from a folder now; false when any of them was malformed.
    static bool Load(const std::filesystem::path& folder);
    // Back to the built-in defaults; the files of the content root are read again on next use.
    static void Reset();
};

// A set of layers as bits (layer n is bit n), and the layer names.
struct LayerMask {
    int value = 0;

    LayerMask() = default;
    LayerMask(int mask) : value(mask) {}
    operator int() const { return value; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1); }

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed slot or a number outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
};

class Tags {
  public:
    static const std::vector<std::string>& All();
    // "Untagged" is always defined.
    static bool IsDefined(std::string_view tag);
};

class PhysicsSettings {
  public:
    // Layers outside 0..31 log one line and answer false.
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void SetIgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    // The layers a layer collides with, as a mask (0 for a layer outside 0..31).
    static uint32_t GetCollisionMask(int layer);
    // Grows whenever the collision matrix changes (a setter above, a load or a reset of the
    // settings), so a physics world can notice that its pair filter is stale.
    static uint64_t collisionVersion();
};

class QualitySettings {
  public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Levels outside the list are ignored with one log line.
    static void SetQualityLevel(int level);
    // How far from the camera shadows are drawn.
    static float shadowDistance() { return shadowDistance_; }
    // Clamped to 0..10000; NaN keeps the old value.
    static void SetShadowDistance(float distance);

  private:
    static inline float shadowDistance_ = 100;
};

}  // namespace host
