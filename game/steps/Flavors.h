#pragma once
// The flavour screen: tapping a flavour shows only its picture and label, each with its
// appear animation (played again on every tap), and brings out the Next button. The choice is
// kept in the game manager for this game: the batter, the cups in the oven and the cakes of
// the decoration screen take its colour (game::FlavoredPicture).
#include <vector>

#include "engine/core/Ref.h"
#include "game/shell/BasePanel.h"

namespace game {

class Flavors : public engine::Behaviour<Flavors, BasePanel> {
public:
    static void describe(engine::Operations<Flavors>& ops);

    // ---- scene settings ----
    std::vector<engine::Ref<engine::SceneObject>> flavorTxt;  // one label per flavour (alpha tween)
    std::vector<engine::Ref<engine::SceneObject>> flavors;    // one picture per flavour (scale, rotation, alpha tweens)
    engine::Ref<engine::SceneObject> nextBtn;                 // hidden until the first choice

    Flavors() { state = GameState::Flavors; }

    // Bound to each flavour button, which passes its own object; flavours are matched by name.
    void FlavorItemClicked(engine::SceneObject& item);
    void NextBtnClicked();

    void start() override;
};

}  // namespace game
