/*
 * Turns an anchor and offset into a world point and stores it as the object's local x and y,
 * leaving z alone.
 */
#include "engine/ui/ScreenAnchor.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace ui {

void ScreenAnchor::place() {
    const UiSystem& region = engine().get<UiSystem>();
    // At width 1024, anchor.x 1 and offset.x -50 give 512 - 50 = 462.
    const engine::Vec3 world{anchor.x * region.width() / 2 + offset.x, anchor.y * region.height() / 2 + offset.y, 0};
    engine::SceneObject& o = object();
    const engine::Vec3 local = o.parent() ? o.parent()->worldToLocal(world) : world;
    o.transform.localPosition.x = local.x;
    o.transform.localPosition.y = local.y;
}

}  // namespace ui
