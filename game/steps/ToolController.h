#pragma once
// One ingredient of the mixing screen: dragged onto the bowl, it glides in, empties with its
// pouring motion, shows its label, plays its sound and tells the mixing panel it is done.
// Dropped anywhere else it glides home in 0.5 s and the hint hand shows the way again.
//
// The ingredient's object carries a collider (trigger), a drag behaviour, a rotation, an alpha
// and a scale tween, and at least three position tweens in this order: the first is the one
// a plain "move to" uses (the way home), the second glides onto the bowl, the third is the
// pouring motion.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class ToolController : public engine::Behaviour<ToolController> {
public:
    static void describe(engine::Operations<ToolController>& ops);

    bool isCollided = false;  // the ingredient has reached the bowl
    // ---- scene settings ----
    bool isFloor = false, isMilk = false, isSalt = false;    // which effect sound plays when emptied
    bool isSugar = false, isButter = false, isEggs = false;  // the same, after the three above
    engine::Vec3 startPosition{};                            // resting local position
    engine::Ref<engine::SceneObject> colliderObj;            // the target that accepts it (the bowl)
    engine::Ref<engine::SceneObject> itemTxt;                // its label, shown when emptied
    engine::Ref<engine::SceneObject> objToNotify;            // receives "ToolItemsDone" (the mixing panel)
    engine::Ref<engine::SceneObject> hand;                   // the hint hand
    std::string pourPicture;  // optional: the picture shown while it empties (the tipped-over art)

    void DismissItem();

    void onTriggerEnter(engine::SceneObject& other) override;
    void onPress(bool isPress) override;

    static constexpr float kReturnSeconds = 0.5f;  // the glide home after a wrong drop
};

}  // namespace game
