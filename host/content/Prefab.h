// Prefabs: immutable object trees loaded once from content (see PrefabLoader.h for the file
// format) and copied into the scene by Instantiate. Copies keep the template's names exactly.
//
// A copy is built whole before anything runs: the tree is created inactive, every component
// gets its fields and references, and only then is the copy activated (restoring the template's
// own active flags), so Awake and OnEnable see a complete tree. A copy that cannot be built
// logs one line, leaves nothing behind and answers nullptr.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/content/Asset.h"
#include "host/core/Math.h"
#include "host/core/RectTransform.h"
#include "host/core/Ref.h"
#include "host/platform/Json.h"

namespace host {

class ComponentType;
class GameObject;
class Object;
class Transform;

struct PrefabComponent {
    const ComponentType* type = nullptr;
    bool enabled = true;
    // Checked field values; references are kept as tree positions ({"$node": i, "$component": j},
    // i counting objects depth first from the top, j the component's place on its object).
    OrderedJson fields = OrderedJson::object();
};

// What an object of a template says about itself, apart from its components and children.
struct PrefabObjectHeader {
    std::string name = "GameObject";
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    // Set for an object with a rect transform (a UI object).
    std::optional<RectLayout> rect;
};

struct PrefabObject : PrefabObjectHeader {
    std::vector<PrefabComponent> components;
    std::vector<PrefabObject> children;
};

class Prefab : public Asset {
  public:
    enum class Kind { Object, Scene };

    Prefab(Kind kind, std::string source, PrefabObject root, std::vector<Ref<Object>> externals = {},
           std::vector<std::shared_ptr<const Asset>> assets = {});

    // The file it came from (empty for a copy of a live object).
    const std::string& source() const { return source_; }
    // A prefab's root object; for a scene, a nameless top holding the scene's root objects.
    const PrefabObject& root() const { return root_; }
    const std::string& name() const { return root_.name; }
    bool isScene() const { return kind_ == Kind::Scene; }
    // Objects outside the template that its references name (copies of live objects only).
    const std::vector<Ref<Object>>& externals() const { return externals_; }
    // Assets its fields hold as themselves rather than by path (copies of live objects only).
    const std::vector<std::shared_ptr<const Asset>>& assets() const { return assets_; }

    // A template of a live object's tree: its registered components with their current fields;
    // references inside the tree follow the copy, references outside it keep their target.
    // Unregistered components are left out and listed in *skipped ("Type on 'Root/Child'").
    static std::shared_ptr<const Prefab> Capture(const GameObject& original,
                                                 std::vector<std::string>* skipped = nullptr);

  private:
    Kind kind_;
    std::string source_;
    PrefabObject root_;
    std::vector<Ref<Object>> externals_;
    std::vector<std::shared_ptr<const Asset>> assets_;
};

// A copy at the root of the active scene, or below parent with the template's local placement.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<const Prefab>& prefab, Transform* parent = nullptr);
// A copy of a live object and its children; unregistered components are left out (one line).
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

}  // namespace host
