/*
 * Moves the player between screens by keeping a stack of states and showing the panel of its last
 * entry. Start-up fills the panel table, hides what is there and pushes the initial state. Each
 * push or pop then hides the old panel where needed, changes the stack, tells the listeners and
 * shows the new panel, in that order. Panels are looked up through panelFor, which may make one
 * from its template on the way, while showPanel and hidePanel absorb the difference between the
 * two modes.
 */
#include "game/shell/GameNavigationController.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "game/shell/SoundManager.h"

namespace game {

namespace {
struct NavigationInstance {
    engine::Ref<GameNavigationController> cached;
};
engine::Log& log() { return engine::Engine::current().log(); }
std::string stateName(GameState g) { return std::string(toString(g)); }
}  // namespace

void GameNavigationController::describe(engine::Operations<GameNavigationController>& ops) {
    ops.add("PopMenu", &GameNavigationController::PopMenu);
    ops.add("PurgeNavigationStack", &GameNavigationController::PurgeNavigationStack);
}

GameNavigationController* GameNavigationController::Instance() {
    auto& slot = engine::Engine::current().get<NavigationInstance>();
    // A cached reference that has gone null is looked up again, so a replaced controller is found
    // on the next call.
    if (!slot.cached) slot.cached = engine::Engine::current().scene().findObjectOfType<GameNavigationController>();
    return slot.cached.get();
}

void GameNavigationController::awake() {
    engine::Scene& scene = object().scene();
    if (scene.countWithTag("GameNavigationController") >= 2) scene.destroy(object());
    else scene.surviveLoads(object());

    panelsTable.clear();
    createdPanels.clear();
    unmade_.clear();
    for (auto& ref : panels) {
        BasePanel* panel = ref.get();
        if (!panel) {
            log().error("GameNavigationController: a panel of the list is missing; it is skipped.");
            continue;
        }
        log().info("Creating Menu " + stateName(panel->state));
        if (hasPanel(panel->state)) {
            log().error("GameNavigationController: two panels stand for " + stateName(panel->state) +
                        "; start-up stops here.");
            // Returning here leaves startedUp_ false and pushes no first screen.
            return;
        }
        panelsTable.emplace_back(panel->state, ref);
        settle(*panel);
    }
    for (auto& entry : panelTemplates) {
        if (!entry.make) {
            log().error("GameNavigationController: a panel template makes nothing; it is skipped.");
            continue;
        }
        log().info("Creating Menu " + stateName(entry.state));
        if (hasPanel(entry.state)) {
            log().error("GameNavigationController: two panels stand for " + stateName(entry.state) +
                        "; start-up stops here.");
            return;
        }
        unmade_.push_back(entry);
    }
    navigationStack.clear();
    // In Objects mode this runs the disappear hooks of each panel; in Prefabs mode createdPanels
    // was just cleared, so hidePanel finds no copy and returns.
    for (auto& [state, panel] : panelsTable)
        if (auto* p = panel.get()) hidePanel(*p);
    // Set before the push, so listeners and panel hooks run by the first screen already see
    // startedUp() as true.
    startedUp_ = true;
    PushPanel(initialState);
}

void GameNavigationController::update() {
    if (!engine().input().keyDown(engine::Key::Back)) return;
    // With one entry there is nothing to go back to, so the key quits instead of reaching
    // PopMenu's error.
    if (navigationStack.size() == 1) {
        engine().quit();
        return;
    }
    if (auto* sound = SoundManager::Instance()) sound->StopInGameLoop();
    PopMenu();
}

void GameNavigationController::settle(BasePanel& panel) {
    // Each panel is activated once and ends hidden, its own start-up left for when it shows.
    panel.object().setActive(true);
    panel.object().setActive(false);
}

// Looks at unmade templates as well, so a template clashing with a listed panel is caught at
// start-up without being made.
bool GameNavigationController::hasPanel(GameState g) const {
    for (auto& [state, panel] : panelsTable)
        if (state == g) return true;
    for (auto& entry : unmade_)
        if (entry.state == g) return true;
    return false;
}

// Not a plain lookup: the first request for a templated state makes its panel and moves it into
// panelsTable.
BasePanel* GameNavigationController::panelFor(GameState g) {
    for (auto& [state, panel] : panelsTable)
        if (state == g) return panel.get();
    return makeFromTemplate(g);
}

BasePanel* GameNavigationController::makeFromTemplate(GameState g) {
    const auto it = std::find_if(unmade_.begin(), unmade_.end(), [g](const PanelTemplate& e) { return e.state == g; });
    if (it == unmade_.end()) return nullptr;
    // The maker is taken out and its entry erased before the call, so it runs once at most. A make
    // that asks for its own state gets nullptr instead of recursing, and a failed one is not tried
    // again.
    const auto make = std::move(it->make);
    unmade_.erase(it);
    BasePanel* panel = make();
    if (!panel || panel->state != g) {
        log().error("GameNavigationController: the template of " + stateName(g) + " made no panel for it.");
        return nullptr;
    }
    panelsTable.emplace_back(g, engine::Ref<BasePanel>(panel));
    settle(*panel);
    return panel;
}

BasePanel* GameNavigationController::createdFor(GameState g) const {
    for (auto& [state, panel] : createdPanels)
        if (state == g) return panel.get();
    return nullptr;
}

void GameNavigationController::eraseCreated(GameState g) {
    std::erase_if(createdPanels, [g](auto& entry) { return entry.first == g; });
}

BasePanel* GameNavigationController::shownPanel(GameState g) const {
    if (mode == Mode::Prefabs) return createdFor(g);
    // In Objects mode the panel itself is what is shown, so its active flag decides.
    for (auto& [state, panel] : panelsTable)
        if (state == g) return panel && panel->object().activeSelf() ? panel.get() : nullptr;
    return nullptr;  // a panel not made yet was never shown
}

// Called before anything is hidden or pushed; since it goes through panelFor, a template that
// fails is found out while the current screen is still up.
bool GameNavigationController::requirePanel(GameState g, const char* operation) {
    if (panelFor(g)) return true;
    log().error(std::string("GameNavigationController: ") + operation + " " + stateName(g) +
                " has no panel; nothing changes.");
    return false;
}

void GameNavigationController::showPanel(BasePanel& panel) {
    if (mode == Mode::Objects) {
        panel.MenuWillAppear();
        panel.object().setActive(true);
        panel.MenuDidAppear();
        return;
    }
    // A copy that still exists is shown again rather than doubled, as when a popup above it is
    // popped.
    if (BasePanel* copy = createdFor(panel.state)) {
        copy->MenuWillAppear();
        copy->object().setActive(true);
        copy->MenuDidAppear();
        return;
    }
    engine::Scene& scene = object().scene();
    engine::SceneObject& copyObject = scene.instantiate(panel.object());
    if (engine::SceneObject* camera = scene.findWithTag("Camera")) {
        copyObject.setParent(camera, true);
    } else {
        log().error("GameNavigationController: no object tagged \"Camera\"; the panel copy stays at the root.");
    }
    copyObject.transform.localScale = engine::Vec3::one();
    BasePanel* copy = copyObject.getComponent<BasePanel>();
    if (!copy) return;
    // The hooks and the activation may destroy the copy, so it is checked through a reference
    // afterwards. It is recorded last: until then shownPanel does not report it.
    engine::Ref<BasePanel> copyRef(copy);
    copy->MenuWillAppear();
    copyObject.setActive(true);
    if (copyRef) copyRef->MenuDidAppear();
    if (copyRef) createdPanels.emplace_back(panel.state, copyRef);
}

void GameNavigationController::hidePanel(BasePanel& panel) {
    if (mode == Mode::Objects) {
        panel.MenuWillDisappear();
        panel.object().setActive(false);
        panel.MenuDidDisappear();
        return;
    }
    // `panel` is the template here; the hooks and the destruction apply to its copy, and without a
    // copy there is nothing to hide.
    BasePanel* copy = createdFor(panel.state);
    if (!copy) return;
    copy->MenuWillDisappear();
    copy->object().setActive(false);
    copy->MenuDidDisappear();
    eraseCreated(panel.state);
    object().scene().destroy(copy->object());
}

void GameNavigationController::PushPanel(GameState g) {
    if (!requirePanel(g, "PushPanel")) return;
    BasePanel* panel = panelFor(g);
    // Hiding the old top and calling listeners may destroy the new panel, so it is held by
    // reference and checked before showing.
    engine::Ref<BasePanel> keep(panel);
    if (!panel->isPopup && !navigationStack.empty())
        if (BasePanel* top = panelFor(navigationStack.back())) hidePanel(*top);
    navigationStack.push_back(g);
    // Listeners run between the stack change and the showing: NavigationStackPeek already gives
    // the new state.
    ChangeGameStateTo(g);
    if (keep) showPanel(*keep);
}

void GameNavigationController::PopMenu() {
    if (navigationStack.size() < 2) {
        log().error("GameNavigationController: PopMenu on the last screen; the stack is kept.");
        return;
    }
    // With MainMenu, Mixing, Flavors on the stack, this hides Flavors, announces Mixing and shows
    // Mixing.
    if (BasePanel* top = panelFor(navigationStack.back())) hidePanel(*top);
    navigationStack.pop_back();
    GameState s = navigationStack.back();
    ChangeGameStateTo(s);
    if (BasePanel* panel = panelFor(s)) showPanel(*panel);
}

// From MainMenu, Mixing, Flavors, going to MainMenu hides Flavors, drops two entries and announces
// once, for MainMenu. The search up front guarantees that the dropping loop ends before the stack
// is empty; if the state occurs twice, the entry nearest the top is kept.
void GameNavigationController::PopMenuToState(GameState g) {
    if (std::find(navigationStack.begin(), navigationStack.end(), g) == navigationStack.end()) {
        log().error("GameNavigationController: PopMenuToState " + stateName(g) +
                    " is not on the stack; nothing changes.");
        return;
    }
    if (BasePanel* top = panelFor(navigationStack.back())) hidePanel(*top);
    while (navigationStack.back() != g) navigationStack.pop_back();
    ChangeGameStateTo(g);
    if (BasePanel* panel = panelFor(g)) showPanel(*panel);
}

GameState GameNavigationController::NavigationStackPeek() const {
    if (navigationStack.empty()) {
        log().error("GameNavigationController: NavigationStackPeek on an empty stack.");
        return initialState;
    }
    return navigationStack.back();
}

// Only notifies; the stack is the caller's business. As the round runs over a copy, a listener
// removed during it is still called this time, and one added waits for the next change.
void GameNavigationController::ChangeGameStateTo(GameState g) {
    auto listeners = GameStateChanged;  // a listener may add or remove listeners
    for (auto& [id, listener] : listeners) listener(g);
}

int GameNavigationController::AddGameStateChangedListener(OnGameStateChange listener) {
    GameStateChanged.emplace_back(nextListenerId_, std::move(listener));
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
    return nextListenerId_++;
}

void GameNavigationController::RemoveGameStateChangedListener(int id) {
    std::erase_if(GameStateChanged, [id](auto& l) { return l.first == id; });
}

}  // namespace game
