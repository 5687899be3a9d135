/*
 * Forwards a panel's back control to the navigation controller's PopMenu, when one exists.
 */
#include "game/shell/BasePanel.h"

#include "game/shell/GameNavigationController.h"

namespace game {

void BasePanel::BackBtnPressed() {
    if (auto* nav = GameNavigationController::Instance()) nav->PopMenu();
}

}  // namespace game
