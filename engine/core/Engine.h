#pragma once
// The engine is a context you pass and make anew in every test: scene, time, log, input,
// preference store, delayed calls, step routines, platform and engine-wide systems.
//
// The most recently constructed engine is the current one (Engine::current()); the static
// Instance accessors of the game reach their state through it, so nothing leaks from one
// engine into the next.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/DelayedCalls.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/PreferenceStore.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

struct EngineSettings {
    std::filesystem::path dataDir;    // database and downloads; empty: keep preferences in memory
    std::filesystem::path assetsDir;  // art and sounds by resource path
    double fixedStep = 1.0 / 60.0;    // frame length of runFrames/runSeconds
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();

    const EngineSettings& settings() const { return settings_; }
    Log& log() { return log_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Scene& scene() { return *scene_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    RoutineScheduler& routines() { return *routines_; }
    PreferenceStore& prefs();

    Platform& platform() { return *platform_; }
    void setPlatform(std::unique_ptr<Platform> platform);

    // Engine-wide state of type T (a system, or the shared state behind a static accessor),
    // made with its default constructor on first use and destroyed with the engine, in reverse
    // order of creation. A T that is also FrameHooks takes part in every frame.
    template <class T>
    T& get() {
        if (auto it = systems_.find(std::type_index(typeid(T))); it != systems_.end())
            return *static_cast<T*>(it->second.get());
        return install(std::make_unique<T>());
    }
    template <class T>
    T* find() {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Puts `system` in place of any T there was.
    template <class T>
    T& install(std::unique_ptr<T> system) {
        T& ref = *system;
        FrameHooks* hooks = nullptr;
        if constexpr (std::is_base_of_v<FrameHooks, T>) hooks = &ref;
        installErased(std::type_index(typeid(T)),
                      ErasedPtr(system.release(), [](void* p) { delete static_cast<T*>(p); }), hooks);
        return ref;
    }

    void addHooks(FrameHooks& hooks);
    void removeHooks(FrameHooks& hooks);

    // ---- frames ----
    // One frame of `dt` seconds (unscaled), in the order of FrameHooks.h.
    void tick(double dt);
    void runFrames(int frames);
    // Frames of the fixed step until `seconds` of unscaled time have passed.
    void runSeconds(double seconds);
    void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }

    // ---- scenes ----
    // Builds the scene (see Scene::load) and remembers the builder for reloads.
    void loadScene(std::function<void(Scene&)> builder);
    // At the end of this frame: destroy every object not marked to survive, build again.
    void reloadScene() { reloadPending_ = true; }

    // ---- application ----
    void quit();
    bool quitRequested() const { return quitRequested_; }
    void openURL(const std::string& url);
    // Sent by the platform when the application goes to or comes back from the background.
    void setApplicationPaused(bool paused);

private:
    using ErasedPtr = std::unique_ptr<void, void (*)(void*)>;
    void installErased(std::type_index type, ErasedPtr system, FrameHooks* hooks);
    template <class F>
    void forEachHook(F&& f) {
        auto hooks = hooks_;  // a hook may add or remove hooks
        for (auto* h : hooks)
            if (std::find(hooks_.begin(), hooks_.end(), h) != hooks_.end()) f(*h);
    }

    EngineSettings settings_;
    Engine* previous_;
    Log log_;
    Time time_;
    Input input_;
    DelayedCalls delayedCalls_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<Platform> platform_;
    std::unordered_map<std::type_index, ErasedPtr> systems_;
    std::vector<std::type_index> systemOrder_;
    std::unordered_map<std::type_index, FrameHooks*> systemHooks_;
    std::vector<FrameHooks*> hooks_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Scene> scene_;
    bool reloadPending_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
