/*
 * Holds one process-wide set of layer names, tags, layer collisions and quality levels, read from
 * three JSON files on first use. The accessors that need this state fetch it through Current(),
 * which loads the content root's folder once; Load fills the same state from a given folder, and
 * Reset returns it to the built-in defaults. Each file has a reader that checks everything in
 * local copies and commits at the end, so a bad file costs only its own part. Layer names must be
 * read before collisions, whose rows refer to them. A separate counter tells callers when the
 * collision matrix has changed.
 */
#include "host/content/ProjectSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "host/content/ContentErrors.h"
#include "host/content/Resources.h"
#include "host/core/HostLog.h"
#include "host/platform/Json.h"

namespace host {
namespace {

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct Settings {
    // Set by a load even when a file was bad, so a broken file is reported once and not again at
    // every access.
    bool loaded = false;
    std::array<std::string, 32> layers;
    std::vector<std::string> tags;
    // Kept symmetric: whoever changes bit b of row a must also change bit a of row b, since
    // lookups read a single row.
    std::array<uint32_t, 32> collides{};  // bit b of row a: layer a collides with layer b
    std::vector<std::string> quality;
    int qualityLevel = 0;
};

// Slots not named here stay empty, which means unnamed. Level 2 is "Medium", counting from 0.
// `loaded` stays false, so settings reset to these values read the files again at the next access.
Settings Defaults() {
    Settings s;
    s.layers[0] = "Default";
    s.layers[1] = "TransparentFX";
    s.layers[2] = "Ignore Raycast";
    s.layers[4] = "Water";
    s.layers[5] = "UI";
    s.tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    s.collides.fill(kAllLayers);
    s.quality = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    s.qualityLevel = 2;
    return s;
}

// Gives the state without triggering a load; Load and Reset use it so that they don't first read
// the default folder only to discard it.
Settings& Raw() {
    static Settings settings = Defaults();
    return settings;
}

// Kept apart from the settings so that a reset never takes it back.
uint64_t& CollisionVersion() {
    static uint64_t version = 0;
    return version;
}

// Replaces the settings, counting a change of the collision matrix.
void Replace(Settings& into, Settings next) {
    // Must compare before the move below empties or overwrites either side. Reloading an identical
    // matrix leaves the count alone.
    if (next.collides != into.collides) ++CollisionVersion();
    into = std::move(next);
}

int FindLayer(const std::array<std::string, 32>& layers, std::string_view name) {
    // Unnamed slots are stored as empty strings, so an empty name would otherwise match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i) {
        if (layers[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

// Each reader fills only its own part of `into` and leaves it untouched on failure.
using Reader = bool (*)(const OrderedJson&, Settings&, std::string*);

using content::CheckKeys;
using content::Fail;

bool ReadTagManager(const OrderedJson& doc, Settings& into, std::string* error) {
    if (!CheckKeys(doc, {"layers", "tags"}, error)) return false;
    // Works on a copy: an absent key keeps the present names, and a failure halfway leaves `into`
    // as it was.
    std::array<std::string, 32> layers = into.layers;
    if (doc.contains("layers")) {
        const OrderedJson& list = doc["layers"];
        if (!list.is_array() || list.size() != 32)
            return Fail(error, "'layers' must be an array of 32 names (\"\" for an unnamed slot)");
        // Cleared so that the duplicate check sees only this file's names; otherwise "UI" would
        // clash with the default in slot 5. Repeated empty names pass, because FindLayer never
        // finds them.
        layers = {};
        for (size_t i = 0; i < 32; ++i) {
            if (!list[i].is_string()) return Fail(error, fmt::format("layer {} is not a string", i));
            std::string name = list[i].get<std::string>();
            if (FindLayer(layers, name) >= 0)
                return Fail(error, fmt::format("layer name '{}' is used twice", name));
            layers[i] = std::move(name);
        }
    }
    std::vector<std::string> tags = into.tags;
    if (doc.contains("tags")) {
        const OrderedJson& list = doc["tags"];
        if (!list.is_array()) return Fail(error, "'tags' must be an array of names");
        tags.clear();
        for (auto& tag : list) {
            if (!tag.is_string() || tag.get<std::string>().empty())
                return Fail(error, "every tag must be a non-empty string");
            std::string name = tag.get<std::string>();
            if (std::find(tags.begin(), tags.end(), name) != tags.end())
                return Fail(error, fmt::format("tag '{}' is listed twice", name));
            tags.push_back(std::move(name));
        }
        // Added in front only when the list omits it; a listed "Untagged" keeps its place.
        if (std::find(tags.begin(), tags.end(), "Untagged") == tags.end())
            tags.insert(tags.begin(), "Untagged");
    }
    into.layers = std::move(layers);
    into.tags = std::move(tags);
    return true;
}

// Accepts a layer number, a name or a number as text. Names win over digits: if slot 12 is named
// "7", the text "7" gives 12.
std::optional<int> LayerOf(const OrderedJson& value, const Settings& s) {
    if (value.is_number_integer()) {
        auto n = value.get<int64_t>();
        // The range is tested in 64 bits before narrowing, so 4294967296 is refused rather than
        // cut down to layer 0.
        if (n >= 0 && n < 32) return static_cast<int>(n);
        return std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    int named = FindLayer(s.layers, text);
    if (named >= 0) return named;
    // Object keys are always text: "12" names layer 12.
    if (!text.empty() && text.size() <= 2 &&
        std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) {
        // At most two digits get here, so stoi can neither throw nor overflow. "07" gives 7; "32"
        // to "99" name no layer.
        int n = std::stoi(text);
        if (n < 32) return n;
    }
    return std::nullopt;
}

bool ReadPhysics(const OrderedJson& doc, Settings& into, std::string* error) {
    if (!CheckKeys(doc, {"collisions"}, error)) return false;
    if (!doc.contains("collisions")) return true;
    const OrderedJson& rows = doc["collisions"];
    if (!rows.is_object()) return Fail(error, "'collisions' must be an object of layer rows");
    // A given table starts from no collisions at all, so unlisted pairs ignore each other; without
    // the key the matrix stays as it was.
    std::array<uint32_t, 32> collides{};
    for (auto& [key, list] : rows.items()) {
        auto row = LayerOf(OrderedJson(key), into);
        if (!row) return Fail(error, fmt::format("row '{}' names no layer", key));
        if (!list.is_array()) return Fail(error, fmt::format("row '{}' must be an array of layers", key));
        for (auto& entry : list) {
            auto other = LayerOf(entry, into);
            if (!other)
                return Fail(error, fmt::format("row '{}' lists {}, which names no layer", key, entry.dump()));
            // One listing is enough for both directions: {"Default": ["Water"]} gives row 0 the
            // value 0x10 and row 4 the value 0x1, and Default doesn't collide with itself.
            collides[static_cast<size_t>(*row)] |= 1u << *other;
            collides[static_cast<size_t>(*other)] |= 1u << *row;
        }
    }
    into.collides = collides;
    return true;
}

bool ReadQuality(const OrderedJson& doc, Settings& into, std::string* error) {
    if (!CheckKeys(doc, {"levels", "default"}, error)) return false;
    std::vector<std::string> levels = into.quality;
    if (doc.contains("levels")) {
        const OrderedJson& list = doc["levels"];
        if (!list.is_array() || list.empty())
            return Fail(error, "'levels' must be a non-empty array of names");
        levels.clear();
        for (auto& level : list) {
            if (!level.is_string()) return Fail(error, "every quality level must be a string");
            levels.push_back(level.get<std::string>());
        }
    }
    // Keeps the level within a shorter list: level 2 with two names becomes 1. The list is never
    // empty here, so the result is at least 0.
    int current = std::min(into.qualityLevel, static_cast<int>(levels.size()) - 1);
    if (doc.contains("default")) {
        const OrderedJson& value = doc["default"];
        // A string is matched only as a name, with end() standing for no match; an index must be a
        // JSON integer, so "1" is not taken as level 1.
        auto named = value.is_string() ? std::find(levels.begin(), levels.end(), value.get<std::string>())
                                       : levels.end();
        if (named != levels.end()) {
            current = static_cast<int>(named - levels.begin());
        } else if (value.is_number_integer() && value.get<int64_t>() >= 0 &&
                   value.get<int64_t>() < static_cast<int64_t>(levels.size())) {
            current = static_cast<int>(value.get<int64_t>());
        } else {
            return Fail(error, fmt::format("'default' {} is not one of the levels", value.dump()));
        }
    }
    into.quality = std::move(levels);
    into.qualityLevel = current;
    return true;
}

// A missing file is not an error: the defaults stand in for it.
bool ReadFile(const std::filesystem::path& file, Reader reader, Settings& into) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    std::string problem;
    auto text = Resources::ReadFile(file, &problem);
    if (!text) {
        problem = "cannot be read: " + problem;
    } else if (auto doc = ParseJson(*text, &problem)) {
        // On failure the reader has already filled `problem`, and control falls through to the log
        // line.
        if (reader(*doc, into, &problem)) return true;
    } else {
        problem = "malformed JSON: " + problem;
    }
    HostLog::Error(fmt::format("[content] {}: {}; keeping the defaults", file.string(), problem));
    return false;
}

bool LoadInto(const std::filesystem::path& folder, Settings& into) {
    // Starts from the defaults, not from `into`, so nothing from an earlier folder survives.
    Settings s = Defaults();
    s.loaded = true;
    bool ok = ReadFile(folder / "TagManager.json", ReadTagManager, s);
    // `&& ok` comes last so that this file is read even when the one before it failed.
    ok = ReadFile(folder / "Physics.json", ReadPhysics, s) && ok;
    ok = ReadFile(folder / "Quality.json", ReadQuality, s) && ok;
    Replace(into, std::move(s));
    return ok;
}

// The result of the load is dropped because failures are already logged and the defaults fill the
// gaps.
Settings& Current() {
    Settings& s = Raw();
    if (!s.loaded) LoadInto(Resources::ContentRoot() / "ProjectSettings", s);
    return s;
}

bool CheckLayer(int layer, const char* what) {
    if (ValidLayer(layer)) return true;
    HostLog::Error(fmt::format("[content] {}: layer {} is outside 0..31", what, layer));
    return false;
}

}  // namespace

// Also marks the settings as loaded, so later accessors don't replace them with the content
// root's. False means at least one file was rejected; the others still apply.
bool ProjectSettings::Load(const std::filesystem::path& folder) {
    return LoadInto(folder, Raw());
}

void ProjectSettings::Reset() {
    Replace(Raw(), Defaults());
}

int LayerMask::NameToLayer(std::string_view name) {
    return FindLayer(Current().layers, name);
}

std::string LayerMask::LayerToName(int layer) {
    return ValidLayer(layer) ? Current().layers[static_cast<size_t>(layer)] : std::string();
}

// Unknown names are skipped silently. {"Water", "UI"} gives 16 + 32 = 48 with the default layers;
// a mask with layer 31 comes out negative as an int.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (const std::string& name : names) {
        int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

const std::vector<std::string>& Tags::All() {
    return Current().tags;
}

bool Tags::IsDefined(std::string_view tag) {
    if (tag == "Untagged") return true;
    const auto& tags = Current().tags;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool PhysicsSettings::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!CheckLayer(layerA, "GetIgnoreLayerCollision") || !CheckLayer(layerB, "GetIgnoreLayerCollision"))
        return false;
    // The matrix stores what collides, so the bit is inverted: with row 0 at 0x10, layer 4 is not
    // ignored and layer 5 is.
    return ((Current().collides[static_cast<size_t>(layerA)] >> layerB) & 1u) == 0;
}

void PhysicsSettings::SetIgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!CheckLayer(layerA, "SetIgnoreLayerCollision") || !CheckLayer(layerB, "SetIgnoreLayerCollision"))
        return;
    auto& rows = Current().collides;
    const auto before = rows;
    auto set = [ignore](uint32_t& row, int bit) {
        if (ignore) {
            row &= ~(1u << bit);
        } else {
            row |= 1u << bit;
        }
    };
    set(rows[static_cast<size_t>(layerA)], layerB);
    set(rows[static_cast<size_t>(layerB)], layerA);
    // Setting a pair to the state it already has doesn't count as a change.
    if (rows != before) ++CollisionVersion();
}

uint64_t PhysicsSettings::collisionVersion() {
    Current();  // a first read of the files is a change too
    return CollisionVersion();
}

// A layer outside 0..31 gives an empty mask without logging, unlike the pair functions above.
uint32_t PhysicsSettings::GetCollisionMask(int layer) {
    return ValidLayer(layer) ? Current().collides[static_cast<size_t>(layer)] : 0u;
}

const std::vector<std::string>& QualitySettings::names() {
    return Current().quality;
}

int QualitySettings::GetQualityLevel() {
    return Current().qualityLevel;
}

// An index outside the list is logged and the current level stays.
void QualitySettings::SetQualityLevel(int level) {
    Settings& s = Current();
    if (level < 0 || level >= static_cast<int>(s.quality.size())) {
        HostLog::Error(
            fmt::format("[content] quality level {} is outside 0..{}", level, s.quality.size() - 1));
        return;
    }
    s.qualityLevel = level;
}

void QualitySettings::SetShadowDistance(float distance) {
    // clamp would let NaN through, since every comparison with it is false. Infinity becomes 10000
    // and negatives become 0.
    if (std::isnan(distance)) return;
    shadowDistance_ = std::clamp(distance, 0.0f, 10000.0f);
}

}  // namespace host
