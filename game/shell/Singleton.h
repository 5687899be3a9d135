#pragma once
// Base of the game-wide components reached through a static Instance(): the first use finds
// the component in the scene or creates an object for it that survives scene loads.
//
// The cached instance, its lock and the quitting flag live in the current engine (one set per
// type), so each engine — each test — starts clean.
#include <mutex>

#include "engine/core/Engine.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
public:
    // The single T, or nullptr once its object was destroyed at shutdown (see file comment).
    static T* Instance();

    void onDestroy() override { state().applicationIsQuitting = true; }

protected:
    struct State {
        engine::Ref<T> instance;
        std::recursive_mutex lock;  // the derived type's awake may ask for Instance() again
        bool applicationIsQuitting = false;
    };
    static State& state() { return engine::Engine::current().template get<State>(); }
};

template <class T>
T* Singleton<T>::Instance() {
    State& s = state();
    engine::Engine& e = engine::Engine::current();
    const std::string& typeName = engine::typeName<T>();
    if (s.applicationIsQuitting) {
        e.log().warning("[Singleton] Instance '" + typeName +
                        "' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.instance) {
        engine::Scene& scene = e.scene();
        s.instance = scene.findObjectOfType<T>();
        if (scene.countComponents<T>() > 1) {
            e.log().error(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                "Reopenning the scene might fix it.");
            return s.instance.get();
        }
        if (!s.instance) {
            auto& object = scene.createObject("(singleton) " + typeName);
            scene.surviveLoads(object);
            T& created = object.addComponent<T>();
            s.instance = &created;
            e.log().info("[Singleton] An instance of " + typeName + " is needed in the scene, so '" + object.name +
                         "' was created to survive scene loads.");
        } else {
            e.log().info("[Singleton] Using instance already created: " + s.instance->object().name);
        }
    }
    return s.instance.get();
}

}  // namespace game
