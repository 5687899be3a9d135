#pragma once
// The oven's clock: a label on the oven that counts the baking down in whole seconds ("0:05",
// "0:04", ... "0:00") from the moment the oven is switched on, and reads "0:00" otherwise.
#include <string>

#include "engine/core/Component.h"

namespace game {

class OvenClock : public engine::Behaviour<OvenClock> {
public:
    static void describe(engine::Operations<OvenClock>& ops);

    // Counts `seconds` of game time down from now.
    void StartCounting(float seconds);

    float secondsLeft() const { return left_; }
    // What the clock reads with `seconds` left: whole seconds rounded up, "m:ss".
    static std::string reading(float seconds);

    void start() override { show(); }
    void update() override;

private:
    void show();
    float left_ = 0;
};

}  // namespace game
