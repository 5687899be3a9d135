#pragma once
// The oven screen: 4 s after it starts the On button takes touches (and pulses); On bakes
// (oven sound, baked tray, the clock counting the baking down) and 5 s later the Off button
// takes touches, with a pointer showing it; Off stops its pulse at normal size, hides the
// pointer, plays the window animation back at once and brings out Next.
#include "engine/core/Ref.h"
#include "game/shell/BasePanel.h"

namespace game {

class Oven : public engine::Behaviour<Oven, BasePanel> {
public:
    static void describe(engine::Operations<Oven>& ops);

    // ---- scene settings ----
    engine::Ref<engine::SceneObject> onBtn;   // collider and scale tween start disabled
    engine::Ref<engine::SceneObject> offBtn;  // hidden until the oven is on; collider and tween disabled
    engine::Ref<engine::SceneObject> nextBtn;
    engine::Ref<engine::SceneObject> window;  // the oven window; a scale tween
    engine::Ref<engine::SceneObject> tray;    // the unbaked tray; left as it is
    engine::Ref<engine::SceneObject> bakedTray;
    engine::Ref<engine::SceneObject> particles;
    engine::Ref<engine::SceneObject> clock;       // told "StartCounting" the baking time when On is pressed
    engine::Ref<engine::SceneObject> offPointer;  // shown while Off waits for its press

    static constexpr float kOnDelay = 4.0f;
    static constexpr float kBakeSeconds = 5.0f;

    Oven() { state = GameState::Oven; }

    void EnableOnBtn();
    void TurnOffOven();
    void OnBtnClicked();
    void OffBtnClicked();
    void NextBtnClicked();

    void start() override;
};

}  // namespace game
