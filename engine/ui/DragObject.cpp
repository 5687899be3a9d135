/*
 * Moves an object with the pointer by storing their offset at the press and adding it to each
 * later pointer position.
 */
#include "engine/ui/DragObject.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace ui {

void DragObject::awake() { engine().get<UiSystem>(); }

void DragObject::beginDrag(engine::Vec2 pointer) {
    if (!isActiveAndEnabled()) return;
    // Object x 100 and pointer x 90 store 10; a pointer at 150 then puts the object at 160.
    offset_ = object().worldPosition().xy() - pointer;
    dragging_ = true;
}

void DragObject::dragTo(engine::Vec2 pointer) {
    if (!dragging_ || !isActiveAndEnabled()) return;
    const engine::Vec3 now = object().worldPosition();
    const engine::Vec2 p = pointer + offset_;
    object().setWorldPosition({p.x, p.y, now.z});
}

}  // namespace ui
