#pragma once
// The pouring screen's panel: reports the screen, and when the bowl has filled all six cups
// ("ShowNextBtn") shows the Next button, the celebration and the cross-promotion.
#include "engine/core/Ref.h"
#include "game/shell/BasePanel.h"

namespace game {

class Pouring : public engine::Behaviour<Pouring, BasePanel> {
public:
    static void describe(engine::Operations<Pouring>& ops);

    // ---- scene settings ----
    engine::Ref<engine::SceneObject> nextBtn;    // hidden until the six pours are done
    engine::Ref<engine::SceneObject> particles;  // the celebration

    Pouring() { state = GameState::Pouring; }

    void ShowNextBtn();
    void NextBtnClicked();

    void start() override;
};

}  // namespace game
