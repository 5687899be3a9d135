#pragma once
// Owns every screen panel and shows exactly the one on top of a stack of screen states: push
// to go forward, pop to go back, pop to a state to go home. The back key steps back one screen,
// or quits on the first one.
//
// Modes: `Prefabs` — panels are templates; showing makes a fresh copy under the object tagged
// "Camera" and hiding destroys it, so every visit starts over. `Objects` — panels live in the
// scene and showing only sets their active flag.
//
// Misuse gets a logged error and no change: a state with no panel, a pop of the last entry, a
// pop to a state not on the stack.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/shell/BasePanel.h"
#include "game/shell/GameState.h"

namespace game {

class GameNavigationController : public engine::Behaviour<GameNavigationController> {
public:
    enum class Mode { Prefabs = 0, Objects = 1 };
    using OnGameStateChange = std::function<void(GameState)>;

    static void describe(engine::Operations<GameNavigationController>& ops);

    // The controller: found in the scene on first use, cached afterwards.
    static GameNavigationController* Instance();

    // ---- scene settings ----
    std::vector<engine::Ref<BasePanel>> panels;
    Mode mode = Mode::Prefabs;
    GameState initialState = GameState::MainMenu;

    void PushPanel(GameState g);
    void PopMenu();
    void PopMenuToState(GameState g);
    GameState NavigationStackPeek() const;
    void PurgeNavigationStack() { navigationStack.clear(); }
    void ChangeGameStateTo(GameState g);

    int AddGameStateChangedListener(OnGameStateChange listener);
    void RemoveGameStateChangedListener(int id);

    const std::vector<GameState>& stack() const { return navigationStack; }
    // The panel shown for `g` (the copy in Prefabs mode), or nullptr.
    BasePanel* shownPanel(GameState g) const;
    bool startedUp() const { return startedUp_; }

    void awake() override;
    void update() override;

private:
    BasePanel* panelFor(GameState g) const;
    void showPanel(BasePanel& panel);
    void hidePanel(BasePanel& panel);
    BasePanel* createdFor(GameState g) const;
    void eraseCreated(GameState g);
    bool requirePanel(GameState g, const char* operation) const;

    std::vector<std::pair<GameState, engine::Ref<BasePanel>>> panelsTable;    // insertion order
    std::vector<std::pair<GameState, engine::Ref<BasePanel>>> createdPanels;  // Prefabs mode copies
    std::vector<GameState> navigationStack;                                   // back is the top
    std::vector<std::pair<int, OnGameStateChange>> GameStateChanged;
    int nextListenerId_ = 1;
    bool startedUp_ = false;
};

}  // namespace game
