#pragma once
// Spring movement: moves the object's local position towards `target`, frame by frame on game
// time, covering the fraction 1 - exp(-strength * dt) of the remaining way each frame. When
// it is within 0.5 UI units it snaps onto the
// target, disables itself and calls onFinished. When the object carries a ScrollView, the
// clip offset moves against it, so the content scrolls inside a window that stays put.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Binding.h"

namespace ui {

class SpringMove : public engine::Behaviour<SpringMove> {
public:
    engine::Vec3 target{};
    float strength = 8.0f;
    std::vector<Binding> onFinished;

    // Starts (or retargets) the object's SpringMove, added on first use, with no onFinished
    // bindings (add them after this call).
    static SpringMove& Begin(engine::SceneObject& object, engine::Vec3 target, float strength);

    bool hasArrived() const { return arrived_; }
    // Advances by `dt` seconds; true when it arrived in this step.
    bool step(float dt);
    void update() override;

private:
    bool arrived_ = false;
};

}  // namespace ui
