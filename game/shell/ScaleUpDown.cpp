/*
 * Runs the pulse as a loop of tween requests with no update of its own: each request names a
 * completion operation, and that operation starts the opposite move.
 */
#include "game/shell/ScaleUpDown.h"

#include <string>

namespace game {

// scaleTo passes the two Done names as strings, so they must match the ones registered here.
void ScaleUpDown::describe(engine::Operations<ScaleUpDown>& ops) {
    ops.add("ToBig", &ScaleUpDown::ToBig);
    ops.add("ToBigDone", &ScaleUpDown::ToBigDone);
    ops.add("ToNormal", &ScaleUpDown::ToNormal);
    ops.add("ToNormalDone", &ScaleUpDown::ToNormalDone);
}

void ScaleUpDown::onEnable() {
    ht = ui::TweenArgs{};
    ToBig();
}

void ScaleUpDown::ToBig() { scaleTo(bigScale, "ToBigDone"); }

void ScaleUpDown::ToNormal() { scaleTo(normalScale, "ToNormalDone"); }

void ScaleUpDown::scaleTo(engine::Vec3 scale, const char* onComplete) {
    ht.clear();
    ht["scale"] = scale;
    ht["time"] = 0.5f;
    ht["oncomplete"] = std::string(onComplete);
    ht["easetype"] = ui::Ease::Linear;
    ui::ScaleTo::start(object(), ht);
}

}  // namespace game
