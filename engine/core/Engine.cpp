/*
 * Owns the scene, clock, input, schedulers and systems, and drives them through one fixed sequence
 * per frame in tick. The engine being ticked or destroyed makes itself the current one for that
 * time, so static accessors reach the right state. Systems are kept type-erased by type, with raw
 * pointers to their hooks in a separate sorted list that must be kept in step with them. Requests
 * such as a reload or blanked input are only noted when made and settled late in the frame.
 */
#include "engine/core/Engine.h"

#include <cassert>
#include <cmath>

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine& Engine::current() {
    assert(g_current && "No engine exists: construct an engine::Engine first.");
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

Engine::Engine(EngineSettings settings)
    : settings_(std::move(settings)), previous_(g_current), platform_(std::make_unique<NullPlatform>()) {
    g_current = this;
    log_.setClock([this] { return time_.time; });
    routines_ = std::make_unique<RoutineScheduler>(log_, time_);
    scene_ = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
    Engine* outer = g_current;
    g_current = this;  // components going away may still look for their engine
    // The scene goes first, while systems, hooks and preferences still exist for components that
    // use them as they are destroyed.
    scene_.reset();
    routines_.reset();
    hooks_.clear();
    systemHooks_.clear();
    // Reverse order lets a system rely on older ones in its destructor. One whose constructor
    // calls get() for another is installed after it, and so is destroyed before it.
    for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it) systems_.erase(*it);
    prefs_.reset();
    // If another engine was current, it stays so; otherwise the one that was current when this
    // engine was built takes over.
    g_current = outer == this ? previous_ : outer;
}

PreferenceStore& Engine::prefs() {
    // Opened on first use, so an engine that never asks for preferences creates no store.
    if (!prefs_) {
        auto path =
            settings_.dataDir.empty() ? std::filesystem::path() : settings_.dataDir / PreferenceStore::kDatabaseName;
        prefs_ = std::make_unique<PreferenceStore>(path, log_);
    }
    return *prefs_;
}

void Engine::setPlatform(std::unique_ptr<Platform> platform) {
    // Null becomes a NullPlatform, so the other methods can use platform_ without a check.
    platform_ = platform ? std::move(platform) : std::make_unique<NullPlatform>();
    platform_->attached(*this);
}

void Engine::installErased(std::type_index type, ErasedPtr system, FrameHooks* hooks) {
    if (auto it = systems_.find(type); it != systems_.end()) {
        // The old hook pointer must leave the list before its system is deleted, or the next frame
        // would call into freed memory.
        if (auto old = systemHooks_.find(type); old != systemHooks_.end()) std::erase(hooks_, old->second);
        systemHooks_.erase(type);
        systems_.erase(it);
        std::erase(systemOrder_, type);
    }
    systems_.emplace(type, std::move(system));
    systemOrder_.push_back(type);
    if (hooks) {
        systemHooks_[type] = hooks;
        addHooks(*hooks);
    }
}

void Engine::addHooks(FrameHooks& hooks) {
    if (std::find(hooks_.begin(), hooks_.end(), &hooks) != hooks_.end()) return;
    const int order = hooks.hookOrder();
    // Inserting before the first higher order keeps ties in order of arrival: with -20, 0 and 5
    // present, a new 0 lands between the old 0 and the 5.
    auto at = std::find_if(hooks_.begin(), hooks_.end(), [order](FrameHooks* h) { return h->hookOrder() > order; });
    hooks_.insert(at, &hooks);
}

void Engine::blankInputForFrame() {
    // A second call in the same frame would save the blank input over the real one and lose it.
    if (inputBeforeBlank_) return;
    inputBeforeBlank_ = input_;
    Input blank;
    blank.setScreenSize(input_.screenWidth(), input_.screenHeight());
    blank.setMousePosition(input_.mousePosition());
    input_ = blank;
}

void Engine::removeHooks(FrameHooks& hooks) { std::erase(hooks_, &hooks); }

void Engine::tick(double dt) {
    Engine* outer = g_current;
    g_current = this;
    time_.advance(dt);
    input_.beginFrame();
    platform_->beginFrame(*this);
    forEachHook([](FrameHooks& h) { h.beforeUpdate(); });
    scene_->runStarts();
    scene_->runUpdates();
    delayedCalls_.run(time_.time, log_);
    routines_->resumeTimed();
    forEachHook([](FrameHooks& h) { h.afterUpdate(); });
    scene_->runLateUpdates();
    platform_->endFrame(*this);
    routines_->resumeEndOfFrame();
    // Late updates, rendering and end-of-frame routines have still seen the blank input; the hooks
    // below see the real one.
    if (inputBeforeBlank_) {
        input_ = std::move(*inputBeforeBlank_);
        inputBeforeBlank_.reset();
    }
    forEachHook([](FrameHooks& h) { h.endOfFrame(); });
    scene_->flushDestroyed();
    if (reloadPending_) {
        // Cleared before the reload, so a request made while the scene is being built is kept for
        // the next frame.
        reloadPending_ = false;
        scene_->reload();
    }
    ++time_.frameCount;
    g_current = outer ? outer : this;
}

void Engine::runFrames(int frames) {
    // A quit asked for during a frame lets that frame finish and stops the next from starting.
    for (int i = 0; i < frames && !quitRequested_; ++i) tick(settings_.fixedStep);
}

void Engine::runSeconds(double seconds) {
    // Rounds to the nearest whole frame, which absorbs the division's error: at a step of 1/60, 3
    // seconds gives 180 frames and 0.008 gives none.
    int frames = static_cast<int>(std::llround(seconds / settings_.fixedStep));
    runFrames(frames);
}

void Engine::loadScene(std::function<void(Scene&)> builder) { scene_->load(builder); }

void Engine::quit() {
    if (!quitRequested_) log_.info("Application quit requested.");
    quitRequested_ = true;
    platform_->quit();
}

void Engine::openURL(const std::string& url) {
    askGrownUp(
        url,
        [this, url] {
            if (platform_->openURL(url)) log_.info("Opened URL " + url);
        },
        [this, url] { log_.info("URL refused (the grown-ups' gate was not passed): " + url); });
}

void Engine::askGrownUp(std::string label, std::function<void()> passed, std::function<void()> refused) {
    if (!grownUpGate_) {
        log_.warning("No grown-ups' gate is installed: " + label + " goes ahead without asking");
        if (passed) passed();
        return;
    }
    // The gate may replace itself while it answers: call a copy.
    auto gate = grownUpGate_;
    gate(GrownUpAsk{std::move(label), std::move(passed), std::move(refused)});
}

void Engine::askGrownUp(std::string label, Component& owner, std::string operation, Arg argument) {
    Ref<Component> ref(owner);
    std::string what = label;
    // The answer may come many frames later, so the owner is held by a Ref and looked up again
    // then, instead of by a reference that could dangle.
    askGrownUp(std::move(label), [this, ref, operation = std::move(operation), argument = std::move(argument), what] {
        Component* target = ref.get();
        if (!target || target->isDestroyPending()) {
            log_.warning("The grown-ups' gate was passed for " + what +
                         ", but what asked for it is gone; nothing is done");
            return;
        }
        if (!target->call(operation, argument))
            log_.error("The grown-ups' gate was passed for " + what + ", but " + target->typeName() +
                       " has no operation " + operation);
    });
}

void Engine::setApplicationPaused(bool paused) { scene_->sendApplicationPause(paused); }

}  // namespace engine
