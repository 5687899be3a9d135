#pragma once
// Which pixels of the screen a group of pictures covers: the shape of what is drawn (a cupcake
// with its icing and toppings) apart from what lies behind it.
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ScreenMapping.h"

namespace ui {

// One byte per pixel of a mapping.pixelWidth x mapping.pixelHeight screen, row 0 at the
// bottom: 1 where a visible SVG picture of `root` or below it is at least half opaque, else
// 0. Pictures are taken unturned (a rotation is ignored) and pictures showing a texture are
// left out; a missing asset covers nothing.
std::vector<std::uint8_t> coveredPixels(engine::Engine& engine, const engine::SceneObject& root,
                                        const ScreenMapping& mapping);

}  // namespace ui
