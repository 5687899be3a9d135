#pragma once
// The mixing screen: six ingredients go into the bowl one after another (flour, milk, sugar,
// butter, eggs, salt); each one emptied brings out the next. One second after the salt the
// whisk stirs for 6.5 s, then the Next button, the celebration and the cross-promotion show.
#include <string>

#include "engine/core/Ref.h"
#include "game/shell/BasePanel.h"

namespace game {

class Mixing : public engine::Behaviour<Mixing, BasePanel> {
public:
    static void describe(engine::Operations<Mixing>& ops);

    // ---- scene settings ----
    engine::Ref<engine::SceneObject> flourItem, butterItem, sugerItem, milkItem, eggsItem, saltItem;
    engine::Ref<engine::SceneObject> whisk;    // the whisk animation, shown while mixing
    engine::Ref<engine::SceneObject> mixture;  // the mixed batter, shown when the whisk starts
    engine::Ref<engine::SceneObject> butterTxt, eggsTxt, FlourTxt, milkTxt;  // hidden when the whisk starts
    engine::Ref<engine::SceneObject> nextBtn;
    engine::Ref<engine::SceneObject> particles;  // the celebration when mixing is done

    static constexpr float kWhiskDelay = 1.0f;  // after the salt
    static constexpr float kWhiskSeconds = 6.5f;

    Mixing() { state = GameState::Mixing; }

    void ToolItemsDone(const std::string& itemName);
    void ShowWhisk();
    void StopAnimation();
    void NextBtnClicked();

    void start() override;
};

}  // namespace game
