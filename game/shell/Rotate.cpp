/*
 * Scales each turn by deltaTime, so the spin does not depend on frame rate.
 */
#include "game/shell/Rotate.h"

#include "engine/core/Engine.h"

namespace game {

void Rotate::update() { object().transform.localRotation += speed * engine().time().deltaTime; }

}  // namespace game
