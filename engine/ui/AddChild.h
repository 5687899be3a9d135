#pragma once
// Adds a child from a template: a copy of `original` (instantiate: children, components, the
// handles inside re-pointed) under `parent`, with its local transform reset (position 0,
// rotation 0, scale 1) and made active.
#include "engine/core/SceneObject.h"

namespace ui {

engine::SceneObject& addChild(engine::SceneObject& parent, const engine::SceneObject& original);

}  // namespace ui
