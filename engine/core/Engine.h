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
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/GrownUpGate.h"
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

    // Adds `hooks` at its place by hookOrder() (see FrameHooks.h); adding it again changes nothing.
    void addHooks(FrameHooks& hooks);
    void removeHooks(FrameHooks& hooks);

    // For the rest of this frame whatever reads input() sees no key, click or touch (the pointer
    // position and the screen size stay). An overlay that takes the input from the game under it
    // calls this from a hook that runs after the UI system's, so its own controls still hear the
    // touches. The real input is back before the end-of-frame hooks, so the next frame's presses
    // and releases follow from it; several overlays may call it in one frame.
    void blankInputForFrame();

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
    // The one way out of the game: asks the grown-ups' gate, and only once it is passed hands
    // `url` to the platform (which may still refuse a scheme, see the platform). A URL the
    // gate does not pass is logged and never opened.
    void openURL(const std::string& url);

    // ---- the grown-ups' gate ----
    // Installs the gate that every ask goes through; an empty one removes it.
    void setGrownUpGate(GrownUpGate gate) { grownUpGate_ = std::move(gate); }
    // Runs `passed` once the gate has been passed, `refused` (when given) when it was not.
    // With no gate installed (a program without the game's shell: a test of one service, say)
    // nothing could ask, so `passed` runs at once and a warning says so; the game installs its
    // gate when its scene is built.
    void askGrownUp(std::string label, std::function<void()> passed, std::function<void()> refused = {});
    // The same for a component's named operation: once the gate is passed, `operation` of
    // `owner` is called with `argument`; an owner gone by then is logged and nothing is done.
    void askGrownUp(std::string label, Component& owner, std::string operation, Arg argument = {});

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
    GrownUpGate grownUpGate_;
    std::optional<Input> inputBeforeBlank_;  // the real input while it is blanked for this frame
};

}  // namespace engine
