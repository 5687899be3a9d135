#pragma once
// The base of every screen panel: the screen it stands for and whether it is a popup. The
// navigation controller calls the four hooks around showing and hiding it.
#include "engine/core/Component.h"
#include "game/shell/GameState.h"

namespace game {

class BasePanel : public engine::Behaviour<BasePanel> {
public:
    // A panel type that lists operations of its own adds these too: BasePanel::describe(ops).
    template <class D>
    static void describe(engine::Operations<D>& ops) {
        ops.add("BackBtnPressed", &BasePanel::BackBtnPressed);
    }

    GameState state = GameState::MainMenu;  // scene setting
    bool isPopup = false;                   // scene setting: pushing it leaves the screen under it shown

    // Goes back one screen; for an on-screen back control.
    virtual void BackBtnPressed();

    void MenuWillAppear() {}
    void MenuDidAppear() {}
    void MenuWillDisappear() {}
    void MenuDidDisappear() {}
};

}  // namespace game
