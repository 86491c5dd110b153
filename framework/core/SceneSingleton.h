// Managers that live as a behaviour on a scene object of their own: found or created on
// first use as "[ClassName]", kept across scene loads, recorded in SceneSingletonBuffer.
// Plain Singleton<T> objects are created with their default constructor on first use.
#pragma once

#include <memory>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "framework/core/Log.h"
#include "host/core/Ref.h"
#include "host/core/TypeName.h"

namespace NembraEngine {

class SceneSingletonBuffer {
  public:
    static inline std::vector<host::Ref<host::Component>> SingleBuffer;

    static void AddSingle(host::Component* single);
    // Destroys every recorded singleton's object and forgets them.
    static void Clear();
};

template <class T>
class SceneSingleton : public BaseBehaviour {
  public:
    static T* Instance() {
        if (instance.IsUsable()) return instance.Get();
        if (T* found = host::FindObjectOfType<T>()) {
            if (!found->IsDestroying()) {
                instance = found;
                return found;
            }
        }
        host::GameObject* object = host::GameObject::Create("[" + host::TypeName<T>() + "]");
        if (!object) return nullptr;
        // The creation hook runs at once and records the new instance.
        T* created = object->AddComponent<T>();
        if (!instance.IsUsable()) instance = created;
        return instance.Get();
    }

    // The live instance without creating one.
    static T* Existing() { return instance.IsUsable() ? instance.Get() : nullptr; }

    void Awake() override {
        Log::Critical(host::TypeName<T>(), " Awake...");
        host::DontDestroyOnLoad(gameObject());
        if (!instance.IsUsable()) {
            instance = static_cast<T*>(this);
        } else if (instance.Get() != this) {
            // A second copy never lives past this frame.
            host::Destroy(gameObject());
        }
        SceneSingletonBuffer::AddSingle(this);
    }

    void OnDestroy() override {}

  protected:
    static inline host::Ref<T> instance;
};

template <class T>
class Singleton {
  public:
    static T* Instance() {
        if (!s_instance) s_instance = std::make_unique<T>();
        return s_instance.get();
    }

  protected:
    static inline std::unique_ptr<T> s_instance;
};

// The shared object on which framework routines that need a running behaviour run.
class CommonSingleton : public SceneSingleton<CommonSingleton> {};
// Kept for completeness of the framework; nothing uses it.
class STimerSingle : public SceneSingleton<STimerSingle> {};

}  // namespace NembraEngine
