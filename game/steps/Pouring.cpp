/*
 * Reveals the way on to the oven once pouring is finished; until then the panel only reports its
 * screen and keeps the cross-promotion hidden.
 */
#include "game/steps/Pouring.h"

#include "game/shell/GameNavigationController.h"
#include "game/shell/Services.h"
#include "game/steps/StepHelpers.h"

namespace game {

void Pouring::describe(engine::Operations<Pouring>& ops) {
    BasePanel::describe(ops);
    ops.add("ShowNextBtn", &Pouring::ShowNextBtn);
    ops.add("NextBtnClicked", &Pouring::NextBtnClicked);
}

void Pouring::start() {
    publisher::logScreen("Screen_Pouring");
    publisher::hideCrossPromo();
}

// PouringController::EnableBowl() sends this as a message by name, so both spellings must agree.
void Pouring::ShowNextBtn() {
    publisher::showCrossPromo();
    steps::setShown(nextBtn, true);
    steps::setShown(particles, true);
}

void Pouring::NextBtnClicked() {
    steps::playClick();
    if (auto* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::Oven);
}

}  // namespace game
