/*
 * Runs the mixing step as a chain of events: each emptied ingredient is reported by name to
 * ToolItemsDone(), which reveals the following one, and the last report starts two timed calls,
 * ShowWhisk() and then StopAnimation(). The names given to invoke() are those registered in
 * describe(), so the two must be renamed together.
 */
#include "game/steps/Mixing.h"

#include "engine/core/SceneObject.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/Services.h"
#include "game/steps/StepHelpers.h"

namespace game {

using steps::setShown;

void Mixing::describe(engine::Operations<Mixing>& ops) {
    BasePanel::describe(ops);
    ops.add("ToolItemsDone", &Mixing::ToolItemsDone);
    ops.add("ShowWhisk", &Mixing::ShowWhisk);
    ops.add("StopAnimation", &Mixing::StopAnimation);
    ops.add("NextBtnClicked", &Mixing::NextBtnClicked);
}

void Mixing::start() {
    publisher::logScreen("Screen_Mixing");
    publisher::hideCrossPromo();
    // A new cake: no flavour until one is chosen again.
    if (GameManager* manager = GameManager::Instance()) manager->chosenFlavor.clear();
}

void Mixing::ToolItemsDone(const std::string& itemName) {
    // The string names the item just emptied, the field the one to bring out: "eggs" shows
    // saltItem. Spellings such as "sugerBag" must match the sender's exactly, as an unknown name
    // does nothing.
    if (itemName == "flourBox") setShown(milkItem, true);
    else if (itemName == "milkBottle") setShown(sugerItem, true);
    else if (itemName == "sugerBag") setShown(butterItem, true);
    else if (itemName == "butterPack") setShown(eggsItem, true);
    else if (itemName == "eggs") setShown(saltItem, true);
    else if (itemName == "saltBottle") invoke("ShowWhisk", kWhiskDelay);
}

void Mixing::ShowWhisk() {
    if (auto* s = steps::sound()) s->PlayBlenderSound();
    setShown(butterTxt, false);
    setShown(eggsTxt, false);
    setShown(FlourTxt, false);
    setShown(milkTxt, false);
    setShown(mixture, true);
    setShown(whisk, true);
    // Timed from the whisk's appearance, so mixing ends 1 + 6.5 = 7.5 s after the salt is
    // reported.
    invoke("StopAnimation", kWhiskSeconds);
}

void Mixing::StopAnimation() {
    publisher::showCrossPromo();
    setShown(whisk, false);
    setShown(nextBtn, true);
    setShown(particles, true);
}

void Mixing::NextBtnClicked() {
    steps::playClick();
    if (auto* nav = GameNavigationController::Instance()) nav->PushPanel(GameState::Flavors);
}

}  // namespace game
