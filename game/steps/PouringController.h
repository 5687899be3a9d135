#pragma once
// The bowl of batter on the pouring screen: dragged onto the six cups in turn, it glides to
// each cup's pouring spot, tilts, pours for 5 s, fills the cup, tilts back and comes home in
// 0.5 s; the hint arrow then points at the next cup. After the sixth pour it sends
// "ShowNextBtn" to the pouring panel. A drop anywhere but on the cup now due only sends the
// bowl home, and the arrow shows the way again.
//
// The bowl's object carries a collider (trigger), a drag behaviour, one rotation tween (the
// tilt: forward tilts, reverse tilts back) and at least seven position tweens in this order:
// the first is the one a plain "move to" uses (the way home), tween k (1..6) glides the bowl
// to the pouring spot of cup k.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class PouringController : public engine::Behaviour<PouringController> {
public:
    static void describe(engine::Operations<PouringController>& ops);

    int index = 0;                              // the cup now due, 0..5; 6 when all are filled
    bool isCollided = false;                    // a pour is under way
    engine::Ref<engine::SceneObject> cloneObj;  // the particle effect of the latest pour
    // ---- scene settings ----
    engine::Vec3 startPosition{};                                // the bowl's resting local position
    std::vector<engine::Ref<engine::SceneObject>> colliderObjs;  // the six cups, in pouring order
    engine::Ref<engine::SceneObject> objToNotify;                // receives "ShowNextBtn" (the pouring panel)
    std::vector<engine::Ref<engine::SceneObject>> itemTxts;      // each cup's fill picture (alpha, scale tween)
    engine::Ref<engine::SceneObject> mixture;                    // the batter in the bowl (alpha tween)
    engine::Ref<engine::SceneObject> arrow;                      // the hint arrow: position tween k points at cup k
    engine::Ref<engine::SceneObject> particles;                  // template of the pouring effect
    engine::Vec3 particlePos{};                                  // where the effect sits on the bowl

    static constexpr int kTargets = 6;
    static constexpr float kPourSeconds = 5.0f;
    static constexpr float kReturnSeconds = 0.5f;

    void DismissItem();
    void StartPouring();
    void StopPouring();
    void EnableBowl();
    void ShowArrow();

    void onTriggerEnter(engine::SceneObject& other) override;
    void onPress(bool isPress) override;
};

}  // namespace game
