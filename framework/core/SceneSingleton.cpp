/*
 * Records singleton components without duplicates and, on Clear, destroys the game objects of
 * those still reachable.
 */
#include "framework/core/SceneSingleton.h"

#include <algorithm>

namespace NembraEngine {

void SceneSingletonBuffer::AddSingle(host::Component* single) {
    bool listed = std::any_of(SingleBuffer.begin(), SingleBuffer.end(),
                              [&](const host::Ref<host::Component>& r) { return r.Get() == single; });
    if (!listed) SingleBuffer.emplace_back(single);
    Log::Critical("single count:", SingleBuffer.size());
}

void SceneSingletonBuffer::Clear() {
    for (auto& ref : SingleBuffer) {
        if (host::Component* single = ref.Get()) {
            Log::Debug("single: ", single->name(), " (", single->TypeName(), ")");
            host::Destroy(single->gameObject());
        }
    }
    // Entries whose Ref yields null were skipped above; they are dropped here with the rest.
    SingleBuffer.clear();
}

}  // namespace NembraEngine
