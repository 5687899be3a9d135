#pragma once
// Owns every screen panel and shows exactly the one on top of a stack of screen states: push
// to go forward, pop to go back, pop to a state to go home. The back key steps back one screen,
// or quits on the first one.
//
// Modes: `Prefabs` — panels are templates; showing makes a fresh copy under the object tagged
// "Camera" and hiding destroys it, so every visit starts over. `Objects` — panels live in the
// scene and showing only sets their active flag.
//
// A panel may also come as a template made on demand (`panelTemplates`): it stands in the
// table from start-up like the others, and is made the first time its screen is shown, so a
// start builds only the screens a player reaches.
//
// Misuse gets a logged error and no change: a state with no panel, a pop of the last entry, a
// pop to a state not on the stack, a template whose making gives no panel for its state.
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

    // A panel made when its state is first shown: `make` returns the panel (a template in
    // Prefabs mode, left inactive), or nullptr when it cannot be made.
    struct PanelTemplate {
        GameState state;
        std::function<BasePanel*()> make;
    };

    // ---- scene settings ----
    std::vector<engine::Ref<BasePanel>> panels;
    std::vector<PanelTemplate> panelTemplates;  // in the table after `panels`, in this order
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
    BasePanel* panelFor(GameState g);
    bool hasPanel(GameState g) const;
    // Makes the panel of `g`'s template (once); nullptr when it gives none (logged).
    BasePanel* makeFromTemplate(GameState g);
    void settle(BasePanel& panel);
    void showPanel(BasePanel& panel);
    void hidePanel(BasePanel& panel);
    BasePanel* createdFor(GameState g) const;
    void eraseCreated(GameState g);
    bool requirePanel(GameState g, const char* operation);

    std::vector<std::pair<GameState, engine::Ref<BasePanel>>> panelsTable;    // insertion order
    std::vector<PanelTemplate> unmade_;                                       // templates whose panel is not made yet
    std::vector<std::pair<GameState, engine::Ref<BasePanel>>> createdPanels;  // Prefabs mode copies
    std::vector<GameState> navigationStack;                                   // back is the top
    std::vector<std::pair<int, OnGameStateChange>> GameStateChanged;
    int nextListenerId_ = 1;
    bool startedUp_ = false;
};

}  // namespace game
