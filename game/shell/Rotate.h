#pragma once
// A constant spin: turns its object about its own z axis by `speed` degrees per second of game
// time, every frame while enabled.
#include "engine/core/Component.h"

namespace game {

class Rotate : public engine::Behaviour<Rotate> {
public:
    float speed = 0.0f;  // scene setting: degrees per second (negative turns clockwise)

    void update() override;
};

}  // namespace game
